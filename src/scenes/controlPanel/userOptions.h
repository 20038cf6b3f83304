#pragma once

#include "platform/scene.h"

namespace plat {
class Group;
class RectItem;
}
namespace sceneMan {
class PageHeading;
}

// "scenes.cpUserOptions", the users page: pass codes, lock editing, log-out
// and the reset of the Manager. Its heading and buttons are drawn as each
// show starts and removed when the hide is done, so they always follow the
// role unlocked; only the background stays from one show to the next. It
// leaves the toolbar as it is.
class UserOptionsScene : public plat::Scene {
public:
    void create(const QVariantMap &params) override;
    void show(Phase phase, const QVariantMap &params) override;
    void hide(Phase phase, const QVariantMap &params) override;
    void destroy() override;

private:
    void removeButtons();
    plat::RectItem *m_background = nullptr; // owned by the view
    sceneMan::PageHeading *m_heading = nullptr;
    plat::Group *m_buttons = nullptr;
};
