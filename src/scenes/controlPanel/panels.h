#pragma once

// The pages of the control panel: the main page and its three sub-panels.
// Each draws its background, its heading and its bands of icon buttons once,
// when it is created, and keeps them across visits; the control panel
// removes a page when the unlocked role or the lock edit mode changes, so
// that its padlocks are drawn afresh at the next visit.

#include "modules/controlPanel.h"
#include "platform/scene.h"

namespace plat {
class RectItem;
}
namespace sceneMan {
class PageHeading;
}

class PanelScene : public plat::Scene {
public:
    struct Kind {
        int title = 0;                                   // language text of the heading
        std::vector<cpanel::MenuSection> (*sections)() = nullptr;
        bool armsHandshake = false;                      // a start-up or rebuild may wait for its show
        bool savesOnHide = false;                        // saves the settings as it starts to hide
    };
    explicit PanelScene(Kind kind) : m_kind(kind) {}

    void create(const QVariantMap &params) override;
    // "will" shows the page's toolbar buttons; "did" reports "DIDSHOW".
    void show(Phase phase, const QVariantMap &params) override;
    void hide(Phase phase, const QVariantMap &params) override;
    void destroy() override;

private:
    Kind m_kind;
    plat::RectItem *m_background = nullptr;     // owned by the view
    sceneMan::PageHeading *m_heading = nullptr; // owned by the view
    plat::Group *m_buttons = nullptr;           // owned by the view
};

// "scenes.newSetup", the way into every settings page.
class MainPanelScene : public PanelScene {
public:
    MainPanelScene();
};
// "scenes.cpLayoutMenu".
class LayoutPanelScene : public PanelScene {
public:
    LayoutPanelScene();
};
// "scenes.cpThemes".
class ThemesPanelScene : public PanelScene {
public:
    ThemesPanelScene();
};
// "scenes.cpTicketVisualMenu".
class TicketPanelScene : public PanelScene {
public:
    TicketPanelScene();
};
