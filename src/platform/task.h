#pragma once

#include <QString>
#include <QVariantList>

#include <coroutine>
#include <memory>

namespace plat {

// A cooperative task on the one thread: a C++ coroutine that runs when it is
// resumed and gives control back at each co_await. It starts suspended; the
// first resume() runs it up to its first wait. Whoever holds a copy may resume
// it; copies share one coroutine, destroyed with the last copy.
//
//   plat::Task steps() {
//       co_await plat::sleep(125);                 // resumed by the clock
//       QVariantList reply = co_await plat::yield(); // resumed by someone's resume(values)
//   }
//
// An exception inside the body ends the task dead and goes to the
// unhandled-error listener; it never reaches the resumer.
class Task {
public:
    enum class State { Suspended, Running, Dead };

    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct Shared : std::enable_shared_from_this<Shared> {
        Handle handle;
        State state = State::Suspended;
        QVariantList inbox;
        QString error;
        quint64 waits = 0; // counts suspensions, so a stale wake-up is refused
        bool resume(QVariantList values);
        ~Shared();
    };

    struct promise_type {
        std::weak_ptr<Shared> shared;
        std::exception_ptr exception;
        Task get_return_object();
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { exception = std::current_exception(); }
    };

    Task() = default;
    bool isValid() const { return bool(m_shared); }
    State state() const { return m_shared ? m_shared->state : State::Dead; }
    bool isDead() const { return state() == State::Dead; }
    bool isSuspended() const { return state() == State::Suspended; }
    // The message of the exception that ended the task, if one did.
    QString error() const { return m_shared ? m_shared->error : QString(); }

    // Resumes a suspended task; `values` become the result of the co_await
    // it is waiting in. Returns false, and does nothing, for a running or dead
    // task. The task may end inside this call.
    bool resume(QVariantList values = {}) const;

    friend bool operator==(const Task &a, const Task &b) { return a.m_shared == b.m_shared; }

private:
    explicit Task(std::shared_ptr<Shared> s) : m_shared(std::move(s)) {}
    std::shared_ptr<Shared> m_shared;
    friend struct promise_type;
};

// Waits until someone resumes the task; gives the values of that resume().
struct YieldAwaiter {
    Task::Handle handle;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) noexcept { handle = h; }
    QVariantList await_resume() const;
};
inline YieldAwaiter yield() { return {}; }

// Waits `ms` milliseconds on the clock, then resumes the task by itself.
// If the task is resumed by someone else first, the timer's resume is refused
// harmlessly when it fires while the task is not suspended in this wait.
struct SleepAwaiter {
    int ms;
    Task::Handle handle;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h);
    QVariantList await_resume() const;
};
inline SleepAwaiter sleep(int ms) { return {ms, {}}; }

} // namespace plat
