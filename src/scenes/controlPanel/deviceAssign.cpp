/*
 * Wraps the key assignment page of inputDevices in a scene. The scene owns the background, the
 * heading and the scene bookkeeping, while the table and the key handling stay in that module.
 * What inputDevices::init() starts at create is ended by leaveAssignPage() at destroy, so the two
 * calls belong together.
 */
#include "scenes/controlPanel/deviceAssign.h"

#include "globals.h"
#include "modules/inputDevice.h"
#include "modules/language.h"
#include "scenes/sceneManager.h"

void DeviceAssignScene::create(const QVariantMap &)
{
    sceneMan::BackgroundOptions white;
    white.colour = plat::rgbF(1, 1, 1);
    m_background = sceneMan::newBackground(white);
    plat::setObjectName(m_background, QStringLiteral("Scene Background for ") + name());
    m_background->setParentItem(view());
    sceneMan::newPageHeading(language::text(22))->setParentItem(view());
    m_page = inputDevices::init();
    m_page->setParentItem(view());
}

void DeviceAssignScene::show(Phase phase, const QVariantMap &)
{
    if (phase == Phase::Will) {
        sceneMan::showToolbarButtons(name());
        return;
    }
    G.state.thisScene = name();
    sceneMan::callBack(name(), QStringLiteral("DIDSHOW"));
}

void DeviceAssignScene::hide(Phase phase, const QVariantMap &)
{
    if (phase == Phase::Did)
        G.state.lastScene = name();
}

void DeviceAssignScene::destroy()
{
    // The QPointer turns null by itself if the page was deleted earlier, so it is not destroyed
    // twice.
    if (m_page)
        plat::destroyItem(m_page.data());
    m_page = nullptr;
    if (m_background)
        plat::destroyItem(m_background);
    m_background = nullptr;
    inputDevices::leaveAssignPage();
}
