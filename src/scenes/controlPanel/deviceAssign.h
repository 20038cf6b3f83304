#pragma once

#include "platform/scene.h"

#include <QPointer>

namespace plat {
class Group;
class RectItem;
} // namespace plat

// The bump-bar page: the built-in key layouts for a horizontally or
// vertically mounted bump bar, the choice of direct or tens entry for the
// number keys, and the key table, where a tapped row takes the next key
// pressed. While it is shown every key only shows what it would do. It is
// destroyed when it is left; when its set-up was changed, every order is
// deleted and the screens are rebuilt, ending on the control panel.
class DeviceAssignScene : public plat::Scene {
public:
    // A white background, the heading with its back icon, and the page
    // built from the key file.
    void create(const QVariantMap &params) override;
    // "will" shows the settings pages' toolbar buttons; "did" reports
    // "DIDSHOW", which opens the input gate.
    void show(Phase phase, const QVariantMap &params) override;
    void hide(Phase phase, const QVariantMap &params) override;
    // Ends an open wait for a key and, after a change, schedules the rebuild.
    void destroy() override;

private:
    plat::RectItem *m_background = nullptr; // owned by the view
    QPointer<plat::Group> m_page;
};
