/*
 * Shows a summary of the open orders under a fixed heading. create() makes the background and
 * heading, and each show draws the summary again from the current orders before the screen
 * appears. The summary is held by a QPointer, which turns null if the item is deleted elsewhere.
 */
#include "scenes/orderSummary.h"

#include "globals.h"
#include "modules/logging.h"
#include "modules/orderLib/summary.h"
#include "scenes/sceneManager.h"

void OrderSummaryScene::create(const QVariantMap &)
{
    m_background = sceneMan::newBackground();
    plat::setObjectName(m_background, QStringLiteral("Scene Background for ") + name());
    m_background->setParentItem(view());
    m_heading = sceneMan::newPageHeading(QStringLiteral("Order Summary For This Device"));
    m_heading->setParentItem(view());
    G.state.thisScene = name();
}

void OrderSummaryScene::show(Phase phase, const QVariantMap &)
{
    if (phase == Phase::Will) {
        // Null at the first show; at a repeated one the old summary must go first, or both would
        // be drawn over each other.
        if (m_summary)
            plat::destroyItem(m_summary.data());
        m_summary = oLib::consolidateAll();
        m_summary->setParentItem(view());
        return;
    }
    G.state.thisScene = name();
    sceneMan::callBack(name(), QStringLiteral("DIDSHOW"));
}

void OrderSummaryScene::hide(Phase phase, const QVariantMap &)
{
    if (phase == Phase::Did)
        G.state.lastScene = name();
}

void OrderSummaryScene::destroy()
{
    lprint(QStringLiteral("WARNING: Destroyed orderSummary!"));
    if (m_summary)
        plat::destroyItem(m_summary.data());
    m_summary = nullptr;
    if (m_background)
        plat::destroyItem(m_background);
    m_background = nullptr;
    // The heading goes with the view.
    m_heading = nullptr;
}
