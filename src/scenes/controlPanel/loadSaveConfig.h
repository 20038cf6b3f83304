#pragma once

#include "platform/scene.h"

#include <QPointer>

namespace plat {
class Group;
class RectItem;
} // namespace plat

// "scenes.loadSaveConfig": the export of the settings to the till, their
// import from it and their reset. The explanation and the buttons are built
// again at every show, so they carry the language texts of that moment; the
// page itself saves nothing.
class LoadSaveConfigScene : public plat::Scene {
public:
    void create(const QVariantMap &params) override;
    // "will" builds the content and shows the settings pages' toolbar
    // buttons; "did" reports "DIDSHOW".
    void show(Phase phase, const QVariantMap &params) override;
    void hide(Phase phase, const QVariantMap &params) override;
    void destroy() override;

private:
    plat::RectItem *m_background = nullptr; // owned by the view
    QPointer<plat::Group> m_content;
};
