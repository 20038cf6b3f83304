#include "modules/orderLib/timers.h"

#include "globals.h"
#include "modules/flib.h"
#include "modules/logging.h"
#include "modules/orderLib/inView.h"
#include "modules/orderLib/orderLib.h"
#include "modules/orderLib/pegging.h"
#include "modules/orderLib/ticket.h"
#include "modules/toolbar/toolbar.h"
#include "platform/kit/scrollview.h"

#include <cstdlib>
#include <utility>

namespace oLib {

namespace {

// Writes the value on the face's timer text. The first negative value of a
// timer record moves the text left by the width of the "-", so that the
// digits stay where they were; a face out of view then makes the move when
// it is next drawn.
void drawValue(const TimerFace &face, qint64 value)
{
    const bool withHours = G.config.boolean(QStringLiteral("displayHours"));
    if (face.state->shiftDue) {
        const QString digits = timerClockText(std::abs(value), withHours);
        face.timertxt->setText(digits);
        const double before = face.timertxt->width();
        face.timertxt->setText(QStringLiteral("-") + digits);
        face.timertxt->moveBy(-(face.timertxt->width() - before), 0);
        face.state->shiftDue = false;
    }
    face.timertxt->setText(timerClockText(value, withHours));
}

// Shows the value on the object's timer text, or keeps it for when a hidden
// face comes into view.
void showValue(const TimerFace &face, OrderTimer &timer, qint64 value)
{
    if (!face.timertxt)
        return;
    if (value < 0 && !timer.isNegative) {
        timer.isNegative = true;
        face.state->shiftDue = true;
    }
    if (face.state->hidden) {
        face.state->stale = true;
        return;
    }
    drawValue(face, value);
}

// Paints the colour as the order's status at this moment says.
void paintColour(const TimerFace &face, const OrderRecord &record, const TimerColour &colour)
{
    bool paintBackground = false;
    if (isLiveOrRecalled(record.orderStatus))
        paintBackground = G.config.boolean(QStringLiteral("ticketToTimerColors"));
    else if (record.orderStatus == OrderStatus::Pegged)
        paintBackground = G.config.boolean(QStringLiteral("peggedTicketToTimerColors"));
    else
        return;

    const QColor c = plat::rgbF(colour[0], colour[1], colour[2], colour[3]);
    if (paintBackground) {
        if (face.bg)
            face.bg->setFill(c);
        if (face.timertxt)
            face.timertxt->setColor(Qt::black);
    } else if (face.timertxt) {
        face.timertxt->setColor(c);
    }
}

// One step of the order's timer. The object may be deleted by the finish
// or the unpeg; nothing of it is used after them.
void stepTimer(QGraphicsItem *item, TimerDirection direction, const TimerSettings &settings)
{
    const std::optional<TimerFace> face = timerFaceOf(item);
    if (!face)
        return;
    const QString key = face->orderInd;
    OrderRecord *record = G.orderData.find(key);
    if (!record || !record->timer)
        return;
    QPointer<QGraphicsObject> guard = item->toGraphicsObject();

    const qint64 value = record->timerValue.value_or(0) + (direction == TimerDirection::Up ? 1 : -1);
    record->timerValue = value;
    showValue(*face, *record->timer, value);

    const std::optional<TimerThresholds> thresholds = timerThresholds(*record, direction, settings);
    if (!thresholds)
        return;
    const TimerDecision decision = decideTimerStep(direction, record->orderStatus, value, *thresholds, settings);

    if (decision.action == TimerAction::Unpeg) {
        if (auto *cell = dynamic_cast<PeggedTicket *>(item))
            unpegOrder(cell);
        return;
    }
    if (decision.action == TimerAction::Finish) {
        G.orderTicketSelected = guard;
        toolBar::finishButtonPress(true);
        // A finished order keeps the colour of its last running second; the
        // value now holds the finish time, which says nothing about it.
        record = G.orderData.find(key);
        if (!record || !isLiveOrRecalled(record->orderStatus) || !record->timer || !record->timer->running || !guard)
            return;
    }

    if (decision.colour)
        setTimerColour(item, *decision.colour);
    if (decision.alert) {
        const int sound = G.config.integer(QStringLiteral("selectedMaxTimeSound"));
        if (sound != 1) {
            G.soundEffect.reset();
            playSoundFile(sound);
        }
    }
}

// Advances every running timer among the children of `content`, as they are
// now. A child that is deleted or leaves the group before its turn is
// skipped.
void tickChildren(plat::Group *content)
{
    // Only tickets and pegged cells carry a timer; the grid's tiles are
    // passed over here rather than watched through the pass.
    QList<QPointer<QGraphicsObject>> children;
    for (QGraphicsItem *child : content->childItems())
        if (dynamic_cast<OrderTicket *>(child) || dynamic_cast<PeggedTicket *>(child))
            children.append(child->toGraphicsObject());
    const QPointer<plat::Group> group = content;
    // Read once a pass: a step does not change them.
    const TimerSettings settings = TimerSettings::fromConfig();
    for (const QPointer<QGraphicsObject> &child : children) {
        if (!child || !group || child->parentItem() != group)
            continue;
        const std::optional<TimerFace> face = timerFaceOf(child);
        if (!face || face->orderInd.isEmpty())
            continue;
        const OrderRecord *record = G.orderData.find(face->orderInd);
        if (!record || !record->timer || !record->timer->running)
            continue;
        if (record->timer->decrease)
            stepTimer(child, TimerDirection::Down, settings);
        else if (record->timer->increase)
            stepTimer(child, TimerDirection::Up, settings);
    }
}

} // namespace

void doTimers()
{
    // Whatever moved the grid or its tickets without a word is caught here.
    updateTicketsInView(G.orderScrollView);
    if (G.orderScrollView && G.orderScrollView->content())
        tickChildren(G.orderScrollView->content());
    if (G.pegBoard && G.pegBoard->scrollView && G.pegBoard->scrollView->content())
        tickChildren(G.pegBoard->scrollView->content());
}

void increaseTime(QGraphicsItem *object)
{
    stepTimer(object, TimerDirection::Up, TimerSettings::fromConfig());
}

void decreaseTime(QGraphicsItem *object)
{
    stepTimer(object, TimerDirection::Down, TimerSettings::fromConfig());
}

OrderTimer newCreateOrderTimer(const QGraphicsItem *)
{
    OrderTimer t;
    t.decrease = G.config.boolean(QStringLiteral("timersCountDown"));
    t.increase = !t.decrease;
    t.running = true;
    return t;
}

OrderTimer newCreatePegTimer(const QGraphicsItem *)
{
    OrderTimer t;
    t.decrease = G.config.boolean(QStringLiteral("pegtimersCountDown"));
    t.increase = !t.decrease;
    t.running = true;
    return t;
}

void setTimerColour(QGraphicsItem *object, const TimerColour &colour)
{
    const std::optional<TimerFace> face = timerFaceOf(object);
    if (!face)
        return;
    OrderRecord *record = G.orderData.find(face->orderInd);
    if (!record)
        return;
    record->timerColour = colour;
    if (face->state && face->state->hidden) {
        face->state->colour = colour;
        face->state->stale = true;
        return;
    }
    paintColour(*face, *record, colour);
}

void setTimerFaceHidden(QGraphicsItem *object, bool hidden)
{
    const std::optional<TimerFace> face = timerFaceOf(object);
    if (!face || !face->state || face->state->hidden == hidden)
        return;
    face->state->hidden = hidden;
    if (!hidden)
        showTimerFace(object);
}

void showTimerFace(QGraphicsItem *object)
{
    const std::optional<TimerFace> face = timerFaceOf(object);
    if (!face || !face->state || !face->state->stale)
        return;
    TimerFaceState &state = *face->state;
    state.stale = false;
    const std::optional<TimerColour> colour = std::exchange(state.colour, std::nullopt);
    const OrderRecord *record = G.orderData.find(face->orderInd);
    if (!record || !record->timer)
        return;
    if (face->timertxt && (isLiveOrRecalled(record->orderStatus) || record->orderStatus == OrderStatus::Pegged))
        drawValue(*face, record->timerValue.value_or(0));
    if (colour)
        paintColour(*face, *record, *colour);
}

void setTimerGreen(QGraphicsItem *object)
{
    setTimerColour(object, kTimerGreen);
}

void setTimerAmber(QGraphicsItem *object)
{
    setTimerColour(object, kTimerAmber);
}

void setTimerRed(QGraphicsItem *object)
{
    setTimerColour(object, kTimerRed);
}

QString timerClockText(qint64 value, bool withHours)
{
    if (value < 0)
        return QStringLiteral("-") + fLib::SecondsToClock(double(-value), withHours);
    return fLib::SecondsToClock(double(value), withHours);
}

std::optional<TimerFace> timerFaceOf(QGraphicsItem *object)
{
    if (!object)
        return std::nullopt;
    if (auto *ticket = dynamic_cast<OrderTicket *>(object))
        return TimerFace{ticket->orderInd, ticket->timertxt.data(), ticket->bg, &ticket->timerFace};
    if (auto *cell = dynamic_cast<PeggedTicket *>(object))
        return TimerFace{cell->orderInd, cell->timertxt.data(), cell->bg, &cell->timerFace};
    return std::nullopt;
}

TimerSettings TimerSettings::fromConfig()
{
    TimerSettings s;
    s.timerStartValue = G.config.integer(QStringLiteral("timerStartValue"));
    s.timerAmberValue = G.config.integer(QStringLiteral("timerAmberValue"));
    s.pegtimerStartValue = G.config.integer(QStringLiteral("pegtimerStartValue"));
    s.pegtimerAmberValue = G.config.integer(QStringLiteral("pegtimerAmberValue"));
    s.autoFinishOnTimer = G.config.boolean(QStringLiteral("autoFinishOnTimer"));
    s.autoUnpegOnTimer = G.config.boolean(QStringLiteral("autoUnpegOnTimer"));
    s.unpegAtAmber = G.config.boolean(QStringLiteral("unpegAtAmber"));
    return s;
}

std::optional<TimerThresholds> timerThresholds(const OrderRecord &record, TimerDirection direction,
                                               const TimerSettings &settings)
{
    const bool pegged = record.orderStatus == OrderStatus::Pegged;
    if (!pegged && !isLiveOrRecalled(record.orderStatus))
        return std::nullopt;
    TimerThresholds t;
    if (direction == TimerDirection::Up) {
        if (pegged) {
            t.max = settings.pegtimerStartValue;
            t.amber = settings.pegtimerAmberValue;
        } else {
            t.max = record.maxTime.value_or(settings.timerStartValue);
            t.amber = record.amberTime.value_or(settings.timerAmberValue);
        }
    } else {
        t.amber = pegged ? settings.pegtimerAmberValue : settings.timerAmberValue;
    }
    return t;
}

TimerDecision decideTimerStep(TimerDirection direction, OrderStatus orderStatus, qint64 value,
                              const TimerThresholds &thresholds, const TimerSettings &settings)
{
    TimerDecision d;
    const bool pegged = orderStatus == OrderStatus::Pegged;
    if (!pegged && !isLiveOrRecalled(orderStatus))
        return d;
    const bool autoFinish = settings.autoFinishOnTimer;
    const bool autoUnpeg = settings.autoUnpegOnTimer;
    const bool atAmber = settings.unpegAtAmber;
    const qint64 amber = thresholds.amber;

    if (direction == TimerDirection::Up) {
        const qint64 max = thresholds.max.value_or(settings.timerStartValue);
        if (!pegged && autoFinish && value >= max)
            d.action = TimerAction::Finish;
        // Unpegging at amber brings the order back from the amber threshold
        // on, including a peg time that is already past its end.
        if (pegged && autoUnpeg && (atAmber ? value >= amber : value >= max))
            d.action = TimerAction::Unpeg;
        d.colour = value >= max ? kTimerRed : value <= amber ? kTimerGreen : kTimerAmber;
        d.alert = value == max;
    } else {
        if (!pegged && autoFinish && value <= 0)
            d.action = TimerAction::Finish;
        if (pegged && autoUnpeg && (atAmber ? value <= amber : value < 0))
            d.action = TimerAction::Unpeg;
        if (value < 0)
            d.colour = kTimerRed;
        else if (value == 0)
            d.colour = std::nullopt;
        else if (value >= amber)
            d.colour = kTimerGreen;
        else if (value > 0)
            d.colour = kTimerAmber;
        d.alert = value == 0;
    }
    return d;
}

} // namespace oLib
