/*
 * Puts up two kinds of window over the stage: message boxes that report one button position to a
 * handler, and a busy overlay with a turning ring. A press, a dismissal and the window system's
 * close button all meet in finish, which takes the box off the shared list of open boxes before it
 * calls the handler. The list and the overlay slot hold QPointers, so a widget destroyed along
 * with its parent window reads as null. The overlay turns on the program's clock, so showing and
 * hiding it also arm and cancel a timer.
 */
#include "platform/alertbox.h"

#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/stage.h"

#include <QCloseEvent>
#include <QEvent>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace plat {

namespace {

QList<QPointer<AlertBox>> &openList()
{
    static QList<QPointer<AlertBox>> boxes;
    return boxes;
}

// Button texts treat "&" as a shortcut mark; doubling it shows it as written.
QString literalButtonText(const QString &label)
{
    QString t = label;
    t.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return t;
}

} // namespace

AlertBox::AlertBox(const QString &title, const QString &message, const QStringList &labels, AlertHandler handler,
                   QWidget *parent)
    : QWidget(parent, Qt::Dialog), m_title(title), m_message(message), m_labels(labels), m_handler(std::move(handler))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::NonModal);
    setWindowTitle(title);

    auto *layout = new QVBoxLayout(this);
    auto *heading = new QLabel(this);
    // Left to itself, a QLabel guesses whether its text is rich text, and a title that looks like
    // markup would lose its tags.
    heading->setTextFormat(Qt::PlainText);
    heading->setText(title);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    layout->addWidget(heading);

    m_messageLabel = new QLabel(this);
    m_messageLabel->setTextFormat(Qt::PlainText);
    m_messageLabel->setTextInteractionFlags(Qt::NoTextInteraction);
    m_messageLabel->setWordWrap(true);
    m_messageLabel->setMinimumWidth(280);
    m_messageLabel->setText(message);
    layout->addWidget(m_messageLabel);

    auto *row = new QHBoxLayout;
    row->addStretch(1);
    for (int i = 0; i < m_labels.size(); ++i) {
        auto *b = new QPushButton(literalButtonText(m_labels[i]), this);
        b->setAutoDefault(false);
        // Each lambda keeps its own copy, since i has moved on by the time of a click. The first
        // button gets 1, which leaves 0 for a dismissal.
        const int index = i + 1;
        connect(b, &QPushButton::clicked, this, [this, index] { press(index); });
        row->addWidget(b);
        m_buttons.append(b);
    }
    layout->addLayout(row);
}

void AlertBox::press(int index)
{
    if (index < 1 || index > m_buttons.size())
        return;
    finish(index);
}

void AlertBox::dismiss()
{
    finish(0);
}

void AlertBox::closeEvent(QCloseEvent *e)
{
    // The window system's close button counts as a dismissal.
    if (!m_finished) {
        // The event is refused because finish itself hides the box and queues its deletion.
        e->ignore();
        finish(0);
        return;
    }
    QWidget::closeEvent(e);
}

void AlertBox::finish(int index)
{
    if (m_finished)
        return;
    // Set first, so that a call coming back in through hide or the handler returns at once and the
    // handler cannot run twice.
    m_finished = true;
    openList().removeAll(QPointer<AlertBox>(this));
    hide();
    AlertHandler handler = std::move(m_handler);
    m_handler = nullptr;
    // Deletion waits for the event loop, because finish may be running inside the clicked signal
    // of one of the box's own buttons.
    deleteLater();
    if (handler)
        runGuarded("alert", [&] { handler(index); });
}

AlertBox *showNativeAlert(const QString &title, const QString &message, const QStringList &buttons,
                          AlertHandler handler)
{
    const QStringList labels = buttons.isEmpty() ? QStringList{QStringLiteral("OK")} : buttons;
    QWidget *window = stage().view();
    auto *box = new AlertBox(title, message, labels, std::move(handler), window);
    // The box needs its final size before it is centred below.
    box->adjustSize();
    QRect area = window->isVisible() ? window->geometry() : QRect();
    if (area.isEmpty() && box->screen())
        area = box->screen()->availableGeometry();
    // Centre minus half the box gives the top left corner: for an area of 800 by 600 at the origin
    // and a box of 300 by 120, (399, 299) - (149, 59) = (250, 240).
    if (!area.isEmpty())
        box->move(area.center() - box->rect().center());
    openList().append(box);
    box->show();
    return box;
}

QList<AlertBox *> openAlertBoxes()
{
    QList<AlertBox *> result;
    for (const QPointer<AlertBox> &b : openList())
        if (b)
            result.append(b.data());
    return result;
}

namespace {

class BusyOverlay : public QWidget {
public:
    explicit BusyOverlay(QWidget *window) : QWidget(window)
    {
        setAttribute(Qt::WA_NoSystemBackground);
        window->installEventFilter(this);
        setGeometry(window->rect());
    }
    // The timer's callback holds a bare pointer to this widget, so it has to be cancelled before
    // the widget goes.
    ~BusyOverlay() override { stopTurning(); }

    void start()
    {
        setGeometry(parentWidget()->rect());
        show();
        raise();
        // A second start while the ring turns keeps the running timer. At 30 degrees every 80 ms a
        // full turn takes 12 ticks, or 960 ms.
        if (!m_timer) {
            m_clock = &clock();
            m_timer = m_clock->repeat(80, [this](TimerId) {
                m_angle = (m_angle + 30) % 360;
                update();
            });
        }
    }
    void stop()
    {
        stopTurning();
        hide();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (watched == parentWidget() && e->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        return false;
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(rect(), QColor(0, 0, 0, 110));
        // A tenth of the shorter side, but at least 24: in a window of 800 by 600 the ring is 60
        // across and its pen 7.5 wide.
        const int d = qMax(24, qMin(width(), height()) / 10);
        const QRectF ring(width() / 2.0 - d / 2.0, height() / 2.0 - d / 2.0, d, d);
        QPen pen(QColor(255, 255, 255, 70), d / 8.0);
        p.setPen(pen);
        p.drawEllipse(ring);
        pen.setColor(Qt::white);
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        // Qt counts arcs in sixteenths of a degree, counter-clockwise. The minus sign makes the
        // quarter arc turn clockwise: an angle of 30 starts at -480.
        p.drawArc(ring, -m_angle * 16, 90 * 16);
    }
    // Touches under the indicator go nowhere while it is shown.
    void mousePressEvent(QMouseEvent *) override {}
    // An empty override leaves the event accepted, whereas QWidget's own handler ignores it and
    // would let it travel on to the window.
    void mouseReleaseEvent(QMouseEvent *) override {}

private:
    void stopTurning()
    {
        // Only the clock that armed the timer knows its id.
        if (m_timer && m_clock == &clock())
            m_clock->cancel(m_timer);
        m_timer = 0;
        m_clock = nullptr;
    }
    Clock *m_clock = nullptr;
    TimerId m_timer = 0;
    int m_angle = 0;
};

QPointer<BusyOverlay> &busySlot()
{
    static QPointer<BusyOverlay> overlay;
    return overlay;
}

} // namespace

void showBusyIndicator()
{
    QPointer<BusyOverlay> &o = busySlot();
    QWidget *window = stage().view();
    // An overlay belongs to one window. Deleting it clears the QPointer, which makes the next test
    // build a new one.
    if (o && o->parentWidget() != window)
        delete o.data();
    if (!o)
        o = new BusyOverlay(window);
    o->start();
}

void hideBusyIndicator()
{
    if (QPointer<BusyOverlay> &o = busySlot())
        o->stop();
}

bool busyIndicatorShown()
{
    const QPointer<BusyOverlay> &o = busySlot();
    // Asks isHidden, not isVisible, which would also be false while the window around the overlay
    // is not on screen.
    return o && !o->isHidden();
}

} // namespace plat
