#pragma once

#include <QtGlobal>

#include <functional>
#include <map>
#include <memory>
#include <unordered_map>

namespace plat {

using TimerId = quint64;

// The one clock of the program. Every timer, the frame event, the time since
// start and the time of day come from here, so that tests can replace it with
// a virtual clock and drive time by hand.
class Clock {
public:
    using Callback = std::function<void(TimerId)>;

    virtual ~Clock();

    // Arms a timer that fires after `ms` milliseconds, `iterations` times
    // (0 = until cancelled). The callback receives the id of the timer that
    // fired. Returns that id; ids are never reused.
    TimerId start(int ms, Callback fn, int iterations = 1);
    TimerId once(int ms, Callback fn) { return start(ms, std::move(fn), 1); }
    TimerId repeat(int ms, Callback fn) { return start(ms, std::move(fn), 0); }
    // Cancelling an unknown or finished timer does nothing. A timer may
    // cancel itself from its own callback.
    void cancel(TimerId id);
    bool isActive(TimerId id) const;
    int activeTimers() const { return int(m_timers.size()); }

    // The frame event, 30 times a second.
    static constexpr int kFrameMs = 33;
    TimerId onFrame(std::function<void()> fn);

    virtual qint64 msSinceStart() const = 0;
    virtual qint64 epochSeconds() const = 0;

protected:
    // Runs every timer due at or before `now`, in time order. Timers armed by
    // callbacks run too when they fall due within `now`.
    void runDue(qint64 now);
    qint64 nextDue() const; // -1 when no timer is armed
    virtual void scheduleChanged() {}

private:
    struct Timer {
        int interval;
        int remaining; // 0 = for ever
        qint64 due;
        Callback fn;
    };
    std::unordered_map<TimerId, Timer> m_timers;
    std::multimap<std::pair<qint64, TimerId>, TimerId> m_queue; // (due, id) -> id
    TimerId m_nextId = 1;
    void enqueue(TimerId id, qint64 due);
};

// The clock of the running program, on Qt's event loop.
std::unique_ptr<Clock> makeRealClock();

// The tests' clock: time moves only when the test calls advance().
class VirtualClock : public Clock {
public:
    explicit VirtualClock(qint64 epochStart = 1798000000);
    qint64 msSinceStart() const override { return m_now; }
    qint64 epochSeconds() const override { return m_epochStart + m_now / 1000; }
    void advance(qint64 ms);
    void setEpochStart(qint64 epoch) { m_epochStart = epoch; }

private:
    qint64 m_now = 0;
    qint64 m_epochStart;
};

// The process's clock. setClock replaces it (tests install a VirtualClock);
// timers of the old clock are dropped with it.
Clock& clock();
void setClock(std::unique_ptr<Clock> c);
VirtualClock* virtualClock(); // the installed clock when it is virtual, else nullptr

} // namespace plat
