#pragma once

// The platform's services (the clock, the stage, the director, the input,
// the device, the sound, HTTP, mail and the stop listener) each live in one
// slot for the process: made on first use, replaced by a test's stand-in and
// emptied when the platform is taken down.

#include <memory>

namespace plat {

// The one slot of the service type T.
template <class T>
std::unique_ptr<T> &serviceSlot()
{
    static std::unique_ptr<T> s;
    return s;
}

// The service in its slot; an empty slot first receives a new `Made`.
template <class T, class Made = T>
T &service()
{
    std::unique_ptr<T> &s = serviceSlot<T>();
    if (!s)
        s = std::make_unique<Made>();
    return *s;
}

// Puts `s` into the slot; the service that was there is destroyed. Null
// empties the slot.
template <class T>
void setService(std::unique_ptr<T> s)
{
    serviceSlot<T>() = std::move(s);
}

} // namespace plat
