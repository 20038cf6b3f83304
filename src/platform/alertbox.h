#pragma once

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace plat {

// Receives the 1-based position of the button that was pressed, or 0 when
// the box went away without a press (dismissed by the program or closed by
// the window system). It is called exactly once, after the box has gone.
using AlertHandler = std::function<void(int index)>;

// The system's own kind of message box, for the few failures that are shown
// outside the program's dialogs. It never waits: it is a window of its own
// beside the stage's window, and the program runs on while it is open. Every
// text is shown as written, never as markup.
class AlertBox : public QWidget {
    Q_OBJECT
public:
    QString title() const { return m_title; }
    QString message() const { return m_message; }
    QStringList buttonLabels() const { return m_labels; }
    QLabel *messageLabel() const { return m_messageLabel; }
    QList<QPushButton *> buttons() const { return m_buttons; }

    // Acts as a press of the button at `index` (1-based); an index without a
    // button does nothing. The box deletes itself afterwards.
    void press(int index);
    // Takes the box away without a press; the handler receives 0.
    void dismiss();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    friend AlertBox *showNativeAlert(const QString &, const QString &, const QStringList &, AlertHandler);
    AlertBox(const QString &title, const QString &message, const QStringList &labels, AlertHandler handler,
             QWidget *parent);
    void finish(int index);

    QString m_title;
    QString m_message;
    QStringList m_labels;
    AlertHandler m_handler;
    QLabel *m_messageLabel = nullptr;
    QList<QPushButton *> m_buttons;
    bool m_finished = false;
};

// Shows a box with a title, a message and buttons side by side (one "OK"
// button when `buttons` is empty) and returns at once. The pointer is valid
// until the box closes; hold it in a QPointer.
AlertBox *showNativeAlert(const QString &title, const QString &message, const QStringList &buttons,
                          AlertHandler handler = {});
// The boxes now open, oldest first.
QList<AlertBox *> openAlertBoxes();

// A busy indicator over the whole window: a turning ring on a dimmed screen
// that takes every touch while it is shown.
void showBusyIndicator();
void hideBusyIndicator();
bool busyIndicatorShown();

} // namespace plat
