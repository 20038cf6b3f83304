#pragma once

#include "platform/scene.h"

namespace plat {
class RectItem;
class TextItem;
namespace kit {
class ScrollView;
}
} // namespace plat

// "scenes.appInfo": the program's name and version, two paragraphs about
// it, what the device says about itself, the display's own address and the
// button that mails the debug log. Built once, when created, so it shows the
// values of that moment until the control panel removes it (a log-out, lock
// edit mode, a rebuild).
class AppInfoScene : public plat::Scene {
public:
    void create(const QVariantMap &params) override;
    // "will" shows the settings pages' toolbar buttons; "did" reports
    // "DIDSHOW".
    void show(Phase phase, const QVariantMap &params) override;
    void hide(Phase phase, const QVariantMap &params) override;
    void destroy() override;

private:
    plat::RectItem *m_background = nullptr; // owned by the view
};
