#pragma once

// The settings pages as staff meet them: a portrait content area in a
// window of the given size, with the toolbar and the orders screen, where a
// page is opened, its rows are touched and its text entries typed on the
// on-screen keyboard. Each helper looks its target up afresh and fails the
// test when it is not there.

#include "support/fixture.h"

#include <QJsonObject>
#include <QSize>
#include <QString>
#include <QStringList>

class OptionPageScene;
class TextEntryOverlay;
namespace menus {
class OptionRow;
class OptionView;
} // namespace menus

namespace plvtest {

struct ScreenSize {
    const char *edge;
    QSize window;
};
// The monitors the pages are looked at on.
inline const ScreenSize kPageScreens[] = {{"hd1920x1080", {1920, 1080}}, {"sxga1280x1024", {1280, 1024}}};

class OptionPageTest : public PlatformTest {
protected:
    explicit OptionPageTest(QSize window = {1920, 1080}, Needs needs = Needs());
    void SetUp() override;
    void TearDown() override;

    // Shows the page at once; the page shown afterwards.
    OptionPageScene *open(const QString &scene);
    static OptionPageScene *page();
    static menus::OptionView *view();
    // The row bound to `field`, scrolled near the top of the view as a
    // person would before touching it; null when the page has none.
    static menus::OptionRow *row(const QString &field);
    // The caption and the value text of the row as they read now.
    static QString valueText(const QString &field);

    // A tap on the row's switch, or on its stepper's plus or minus half.
    void tapSwitch(const QString &field);
    void tapStepper(const QString &field, int direction);
    // Drags the row's slider past its right end (direction 1) or its left.
    void slideToEnd(const QString &field, int direction);
    // Taps the row's Edit button; the entry it opens.
    TextEntryOverlay *edit(const QString &field);
    static TextEntryOverlay *entry();
    // Taps keys of the open entry's keyboard by their labels.
    void type(const QStringList &labels);
    // Taps one of the entry's own buttons: "clear", "save" or "cancel".
    void pressEntryButton(const QString &id);
    // Edit, clear, the keys one by one, then OK.
    void typeInto(const QString &field, const QStringList &keys);

    // Leaves the page for the control panel (a stand-in).
    void leave();

    static QJsonObject savedSettings();
    static bool settingsSaved();
    int logCount(const QString &text) const;
    bool logged(const QString &text) const { return logCount(text) > 0; }
    QString consoleText() const { return console.join(QLatin1Char('\n')); }

    // Rows that reach beyond the menu area beside the toolbar, rows that
    // overlap one another, and captions that run into their own controls,
    // as readable lines; empty when the page is legible.
    static QStringList layoutFaults();
    // Renders the stage at the window's size and saves it as `name`.
    QString shoot(const QString &name) const;

    QStringList console;

private:
    QSize m_window;
};

} // namespace plvtest
