#pragma once

// The program's own modal dialogs: an alert with a row of buttons and a
// number pad. Nothing waits for a dialog: the call returns at once and the
// answer arrives later through the caller's function. A dialog is removed
// before that function is called, so the function may open the next one.

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

namespace plat {
class Group;
}

namespace dlgs {

struct AlertEvent {
    QString action; // "clicked"
    int index = 0;  // the button's place in the list, 1 for the first
};
using AlertHandler = std::function<void(const AlertEvent &)>;

// What showAlert is given; missing fields take the title "Error", the
// message "UNDEFINED", the one button "OK" and a handler that does nothing.
struct AlertParams {
    std::optional<QString> title;
    std::optional<QString> msg;
    QStringList buttons;
    AlertHandler handler;
};

// Fills the defaults, logs "ALERTED USER: " and the title, and shows Alert.
plat::Group *showAlert(AlertParams params = {});

// A box with a title, a message and its buttons side by side across the
// bottom. "OK", "Cancel" and "Email Logs" show their language texts. A
// released button removes the dialog, then calls the handler.
plat::Group *Alert(AlertHandler handler, const QString &title, const QString &message, const QStringList &buttons);

// Where the number pad's answer goes: functionToCall(answer, Arg1, Arg2).
struct ReturnDetails {
    std::function<void(const QVariant &answer, const QVariant &arg1, const QVariant &arg2)> functionToCall;
    QVariant Arg1;
    QVariant Arg2;
};

struct NumberRequest {
    ReturnDetails returnDetails;
    QString titleString;
    QString intialValue;       // the entry's starting digits
    bool allowedNil = false;   // an empty entry answers with no value instead of 0
    int maxLength = 8;         // most digits in the entry
    std::optional<double> minValue = 0.0; // smallest answer; none: no minimum
    bool isPassword = false;   // one "*" per digit, and the answer is the digits as typed
    QVariant returnOnAbort = -1;
};

// A modal number pad. OK answers the entry as a number (or, for a pass code,
// as the text of the digits, so "0042" and "42" differ); ESC empties a
// non-empty entry and on an empty one answers returnOnAbort. At most one pad
// is open: opening another closes the first without an answer.
void GetNumber(const NumberRequest &request);

// Sizes the dialogs from the visible screen and the header text size. Runs
// at the start of every dialog.
void calcSizes();

// The open number pad, or nullptr.
plat::Group *openNumberPad();

} // namespace dlgs
