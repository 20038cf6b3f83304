/*
 * Keeps timers twice, in a map by id and in a queue ordered by due time and id, and fires them
 * from runDue. The derived clocks supply the time and decide when runDue is called: RealClock from
 * a single QTimer set to the earliest due time, VirtualClock from advance. Both containers must
 * agree on a timer's due time, because cancel rebuilds the queue key from the map entry.
 */
#include "platform/clock.h"

#include "platform/errors.h"
#include "platform/service.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QTimer>

namespace plat {

Clock::~Clock() = default;

TimerId Clock::start(int ms, Callback fn, int iterations)
{
    const TimerId id = m_nextId++;
    const int interval = qMax(0, ms);
    // One reading of the time: the timer and its place in the queue must
    // agree, or a cancel would leave the queue's entry behind.
    const qint64 due = msSinceStart() + interval;
    m_timers.emplace(id, Timer{interval, qMax(0, iterations), due, std::move(fn)});
    enqueue(id, due);
    scheduleChanged();
    return id;
}

void Clock::enqueue(TimerId id, qint64 due)
{
    m_queue.emplace(std::make_pair(due, id), id);
}

void Clock::cancel(TimerId id)
{
    auto it = m_timers.find(id);
    if (it == m_timers.end())
        return;
    m_queue.erase(std::make_pair(it->second.due, id));
    m_timers.erase(it);
    scheduleChanged();
}

bool Clock::isActive(TimerId id) const
{
    return m_timers.count(id) != 0;
}

TimerId Clock::onFrame(std::function<void()> fn)
{
    return repeat(kFrameMs, [fn = std::move(fn)](TimerId) { fn(); });
}

qint64 Clock::nextDue() const
{
    return m_queue.empty() ? -1 : m_queue.begin()->first.first;
}

// Timers due at the same time fire in the order of their ids, that is, in the order they were
// armed.
void Clock::runDue(qint64 now)
{
    while (!m_queue.empty() && m_queue.begin()->first.first <= now) {
        const auto [key, id] = *m_queue.begin();
        m_queue.erase(m_queue.begin());
        auto it = m_timers.find(id);
        if (it == m_timers.end())
            continue;
        Timer &t = it->second;
        Callback fn = t.fn; // the callback may cancel its own timer
        bool last = false;
        // A count of 1 is the last firing, higher counts go down by one, and 0 stays 0 and repeats
        // for ever.
        if (t.remaining == 1) {
            last = true;
        } else {
            if (t.remaining > 1)
                --t.remaining;
            // A zero interval timer repeats on the next pass, not in this one.
            t.due = key.first + qMax(1, t.interval);
            // Queued again before the callback runs, so a cancel from inside it finds both
            // entries. The next time counts from the old due time, not from now: an 80 ms timer
            // first due at 80 and served at 250 fires for 80, 160 and 240, then waits for 320.
            enqueue(id, t.due);
        }
        if (last)
            m_timers.erase(it);
        runGuarded("timer", [&] { fn(id); });
    }
}

namespace {

class RealClock : public Clock {
public:
    RealClock()
    {
        m_elapsed.start();
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
            runDue(msSinceStart());
            // runDue queues repeating timers without calling scheduleChanged, so the single-shot
            // QTimer has to be set again here.
            scheduleChanged();
        });
    }
    qint64 msSinceStart() const override { return m_elapsed.elapsed(); }
    qint64 epochSeconds() const override { return QDateTime::currentSecsSinceEpoch(); }

protected:
    void scheduleChanged() override
    {
        const qint64 due = nextDue();
        if (due < 0) {
            m_timer.stop();
            return;
        }
        const qint64 wait = qMax<qint64>(0, due - msSinceStart());
        // The wait is capped at one day to fit QTimer's int. Waking early does no harm: nothing is
        // due yet and the rest of the wait is set anew.
        m_timer.start(int(qMin<qint64>(wait, 24 * 3600 * 1000)));
    }

private:
    QElapsedTimer m_elapsed;
    QTimer m_timer;
};

} // namespace

std::unique_ptr<Clock> makeRealClock()
{
    return std::make_unique<RealClock>();
}

VirtualClock::VirtualClock(qint64 epochStart) : m_epochStart(epochStart) {}

void VirtualClock::advance(qint64 ms)
{
    const qint64 target = m_now + qMax<qint64>(0, ms);
    for (;;) {
        const qint64 due = nextDue();
        if (due < 0 || due > target)
            break;
        // Time steps to each due time in turn, so a callback reads the moment it was due. From 0,
        // advance(100) runs a 33 ms repeating timer at 33, 66 and 99 and ends at 100.
        m_now = qMax(m_now, due);
        runDue(m_now);
    }
    m_now = target;
}

Clock &clock()
{
    return service<Clock, RealClock>();
}

void setClock(std::unique_ptr<Clock> c)
{
    setService(std::move(c));
}

VirtualClock *virtualClock()
{
    return dynamic_cast<VirtualClock *>(serviceSlot<Clock>().get());
}

} // namespace plat
