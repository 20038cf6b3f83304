#pragma once

// A settings page as staff reach it: the orders screen, SETUP, then panel
// buttons; touches on the page's controls by the key they write, leaving by
// the back icon, and the rebuild that may follow run to its end.

#include "modules/menuConfigs.h"
#include "support/panel.h"

#include <QJsonObject>
#include <QSize>
#include <QSizeF>

class TextEntryOverlay;

namespace plvtest {

// One way a page is seen: its content in units, letterboxed into a window.
struct PageView {
    const char *edge;
    QSize window;
    QSizeF content;
};
// Portrait content on the two monitors the program runs on, and landscape
// content.
extern const PageView kPageViews[3];
void PrintTo(const PageView &view, std::ostream *os);
std::string pageViewName(const ::testing::TestParamInfo<PageView> &info);

class SettingsPageTest : public PanelTest, public ::testing::WithParamInterface<PageView> {
protected:
    SettingsPageTest() : PanelTest(GetParam().window, GetParam().content) {}

    // SETUP, then each panel button in turn; true when the last one's page
    // is shown with the input gate open.
    bool openByTouch(const QStringList &buttons);
    // Lets the clock run until no start-up or rebuild is in progress and the
    // input gate is open; false when the watchdog ends it first.
    bool settle();
    // The back icon, then settle().
    bool leaveByBack();

    // The option view of the page shown; null on another screen.
    static menus::OptionView *pageView();
    // The row of a key on the page shown, scrolled into view.
    static menus::OptionRow *shownRow(const QString &key);
    // Touches on the control of a key; false when the page has no such row.
    bool tapControl(const QString &key);
    bool tapStepper(const QString &key, int direction); // +1 the plus half, -1 the minus half
    bool slideTo(const QString &key, double fraction);  // 0 the left end, 1 the right end
    bool tapSegment(const QString &key, int number);     // from 1
    // The row's Edit button, the entry's clear button, then each key of `keys` on the keyboard, then
    // the entry's save button; false when a key or button is not there.
    bool typeEntry(const QString &key, const QStringList &keys);

    // The value text of a key's row on the page shown, as it reads now.
    static QString valueText(const QString &key);
    // The text entry open over the page; null when none is.
    static TextEntryOverlay *textEntry();
    // Keys of the open entry's keyboard, by their labels, and the entry's
    // own buttons ("clear", "save", "cancel"); false when one is not there.
    bool typeKeys(const QStringList &labels);
    bool pressEntryButton(const QString &id);

    // Renders the page, saves the image as `name` and the view's edge, and
    // checks that every row lies in the menu area beside the toolbar and
    // that no two rows overlap.
    void expectLegible(const QString &name);
    // The settings file as it is saved.
    static QJsonObject savedSettings();
    QString shot(const QString &name) const { return name + QLatin1Char('-') + QLatin1String(GetParam().edge); }
};

} // namespace plvtest
