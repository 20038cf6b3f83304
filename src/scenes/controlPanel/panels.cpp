/*
 * Draws the control panel's pages, which differ only in the Kind given to the shared PanelScene.
 * Create builds the background, heading and icon buttons, and later shows reuse them. A panel
 * therefore has to be destroyed and created again before its sections are read anew.
 */
#include "scenes/controlPanel/panels.h"

#include "app/startup.h"
#include "globals.h"
#include "modules/flib.h"
#include "modules/language.h"
#include "scenes/sceneManager.h"

void PanelScene::create(const QVariantMap &)
{
    G.state.thisScene = name();
    m_background = sceneMan::newBackground({.colour = {}, .strokeColor = {}, .strokeWidth = 0});
    plat::setObjectName(m_background, QStringLiteral("Scene Background for ") + name());
    m_background->setParentItem(view());
    m_heading = sceneMan::newPageHeading(language::text(m_kind.title), sceneMan::BackIcon::Show, name());
    m_heading->setParentItem(view());
    std::vector<cpanel::MenuSection> sections = m_kind.sections();
    m_buttons = cpanel::createMenuButtons(sections);
    m_buttons->setParentItem(view());
}

void PanelScene::show(Phase phase, const QVariantMap &)
{
    if (phase == Phase::Will) {
        sceneMan::showToolbarButtons(name());
        return;
    }
    G.state.thisScene = name();
    // Armed only once the page is fully shown and recorded as the current scene, and before
    // "DIDSHOW" is reported.
    if (m_kind.armsHandshake)
        armInitPokeWhenReady();
    sceneMan::callBack(name(), QStringLiteral("DIDSHOW"));
}

void PanelScene::hide(Phase phase, const QVariantMap &)
{
    if (phase == Phase::Will) {
        // Saved at "will", before this page is recorded as the last scene at "did".
        if (m_kind.savesOnHide)
            fLib::saveConfig();
        return;
    }
    G.state.lastScene = name();
}

void PanelScene::destroy()
{
    // The view goes with its children; only the handles are forgotten here.
    m_background = nullptr;
    m_heading = nullptr;
    m_buttons = nullptr;
}

// The two flags are armsHandshake and savesOnHide, in that order. The main panel arms the
// handshake without saving, the layout panel does both, and the themes and ticket panels only
// save.
MainPanelScene::MainPanelScene() : PanelScene({258, cpanel::mainPanelSections, true, false}) {}
LayoutPanelScene::LayoutPanelScene() : PanelScene({151, cpanel::layoutPanelSections, true, true}) {}
ThemesPanelScene::ThemesPanelScene() : PanelScene({24, cpanel::themesPanelSections, false, true}) {}
TicketPanelScene::TicketPanelScene() : PanelScene({71, cpanel::ticketPanelSections, false, true}) {}
