#pragma once

// A settings page built from a list of option rows: the background, the
// heading with its back icon and the option view, made once when the page
// is created and kept across visits. A page of the control panel is one
// small class:
//
//   class ClockPage : public OptionPageScene {
//   public:
//       ClockPage() : OptionPageScene({42, &clockItems}) {}
//   };
//
// with `clockItems` returning the page's OptionItem list, and one row in
// the screen table.

#include "modules/menuConfigs.h"
#include "platform/scene.h"
#include "scenes/sceneManager.h"

#include <QPointer>

#include <vector>

namespace plat {
class RectItem;
}

class OptionPageScene : public plat::Scene {
public:
    struct Kind {
        int title = 0;                                    // language text of the heading
        std::vector<menus::OptionItem> (*items)() = nullptr; // the rows, made at create
        bool scrollable = true;
        bool savesOnHide = true; // the settings file is written as the page starts to hide
        sceneMan::BackgroundOptions background = {};
    };
    explicit OptionPageScene(Kind kind) : m_kind(kind) {}

    void create(const QVariantMap &params) override;
    // "will" shows the settings pages' toolbar buttons; "did" reports
    // "DIDSHOW", which opens the input gate.
    void show(Phase phase, const QVariantMap &params) override;
    // "will" saves the settings (unless the page keeps nothing) and calls
    // leaving(); "did" records the page as the last screen.
    void hide(Phase phase, const QVariantMap &params) override;
    void destroy() override;

    menus::OptionView *optionView() const { return m_view.data(); }

protected:
    // Builds the option view again from the page's rows, as at create: for a
    // page whose rows follow a table that may change while the page stays
    // built.
    void rebuildRows();
    // After the rows are built: a page adds what goes under them (a column
    // of large buttons from contentHeight() down), then remeasures.
    virtual void extend(menus::OptionView *view) { Q_UNUSED(view); }
    // The usual extension: a column of large buttons, not scrolling on its
    // own, `gap` under the rows.
    static void addButtonsUnder(menus::OptionView *view, const std::vector<menus::MenuEntry> &entries, double gap = 0);
    // As the page starts to hide, after the save: a page whose changes need
    // the screens rebuilt asks for it here.
    virtual void leaving() {}

private:
    void buildRows();
    Kind m_kind;
    plat::RectItem *m_background = nullptr; // owned by the view
    QPointer<menus::OptionView> m_view;
};
