#include "scenes/null.h"

#include "globals.h"
#include "scenes/sceneManager.h"

void NullScene::create(const QVariantMap &)
{
    m_background = sceneMan::newBackground({.colour = {}, .strokeColor = {}, .strokeWidth = 0});
    plat::setObjectName(m_background, QStringLiteral("Scene Background for ") + name());
    m_background->setParentItem(view());
    G.state.thisScene = name();
}

void NullScene::show(Phase phase, const QVariantMap &)
{
    if (phase == Phase::Did)
        G.state.thisScene = name();
}

void NullScene::destroy()
{
    // The view goes with its children; only the handle is forgotten here.
    m_background = nullptr;
}
