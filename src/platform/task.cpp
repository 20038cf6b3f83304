/*
 * Drives a coroutine through shared state: resume() hands values in through the inbox, runs the
 * body to its next suspension and records whether it suspended or ended. Awaiters find that state
 * again through the promise's weak pointer.
 */
#include "platform/task.h"

#include "platform/clock.h"
#include "platform/errors.h"

#include <exception>

namespace plat {

Task::Shared::~Shared()
{
    if (handle)
        handle.destroy();
}

Task Task::promise_type::get_return_object()
{
    auto s = std::make_shared<Shared>();
    s->handle = Handle::from_promise(*this);
    // Weak on the promise's side: a strong pointer would make the coroutine and Shared keep each
    // other alive.
    shared = s;
    return Task(std::move(s));
}

bool Task::Shared::resume(QVariantList values)
{
    if (state != State::Suspended)
        return false;
    std::shared_ptr<Shared> keep = shared_from_this(); // the body may drop the last outside copy
    inbox = std::move(values);
    state = State::Running;
    handle.resume();
    if (!handle.done()) {
        // Counted after the body has suspended, which is why SleepAwaiter adds one in advance: the
        // first sleep sees 0 and stores 1. A resume by someone else moves the count on at the next
        // wait, so the old timer no longer matches.
        ++waits;
        state = State::Suspended;
        return true;
    }
    state = State::Dead;
    if (std::exception_ptr ex = handle.promise().exception) {
        handle.promise().exception = nullptr;
        try {
            std::rethrow_exception(ex);
        } catch (const std::exception &e) {
            error = QString::fromUtf8(e.what());
        } catch (...) {
            error = QStringLiteral("unknown exception");
        }
        reportUnhandledError(error, QStringLiteral("in task"));
    }
    return true;
}

bool Task::resume(QVariantList values) const
{
    return m_shared ? m_shared->resume(std::move(values)) : false;
}

QVariantList YieldAwaiter::await_resume() const
{
    auto s = handle.promise().shared.lock();
    return s ? s->inbox : QVariantList();
}

void SleepAwaiter::await_suspend(Task::Handle h)
{
    handle = h;
    std::weak_ptr<Task::Shared> weak = h.promise().shared;
    auto s = weak.lock();
    // This suspension is the one after the current count.
    const quint64 wait = s ? s->waits + 1 : 0;
    clock().once(ms, [weak, wait](TimerId) {
        if (auto t = weak.lock(); t && t->waits == wait)
            t->resume({});
    });
}

QVariantList SleepAwaiter::await_resume() const
{
    auto s = handle.promise().shared.lock();
    return s ? s->inbox : QVariantList();
}

} // namespace plat
