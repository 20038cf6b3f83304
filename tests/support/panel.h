#pragma once

// The control panel as staff meet it: a fixture that starts on the orders
// screen with a toolbar, and touches on panel buttons, the number pad and
// alerts. Each touch looks its target up afresh on the stage and answers
// false when it is not there.

#include "support/fixture.h"

#include <QSize>
#include <QString>
#include <QStringList>

namespace plvtest {

bool panelButtonShown(const QString &name);
// Taps the centre of the panel button.
bool tapPanelButton(const QString &name);
// Taps the edit padlock of the button.
bool tapEditPadlock(const QString &name);
// Types the digits on the open number pad, then OK.
bool typeOnPad(const QString &digits);
// ESC on the open pad: it empties the entry, then answers "no code".
bool escapePad();
// Taps the alert button with that label.
bool tapAlertButton(const QString &label);
// Taps the back icon of the page heading shown.
bool tapBackIcon();

// A stage of `content` units (480 by 320 unless given) in a window of
// `window` pixels, with a toolbar, on the orders screen; every console line
// is kept in `console`.
class PanelTest : public PlatformTest {
protected:
    explicit PanelTest(QSize window, QSizeF content = QSizeF(480, 320));
    void SetUp() override;

    void pressSetup();
    void pressOrders();
    // A panel button; its handler sees the end of the touch once the touch
    // has returned, one virtual millisecond later.
    bool press(const QString &button);
    void back();
    static QString current();
    int logCount(const QString &text) const;
    bool logged(const QString &text) const { return logCount(text) > 0; }

    QStringList console;
};

} // namespace plvtest
