#pragma once

#include "platform/files.h"

#include <condition_variable>
#include <mutex>

namespace plvtest {

// A write function that holds every write until it is let go, so that a
// test sees the files while their writes are still waiting.
class HeldWrites {
public:
    HeldWrites()
    {
        plat::setFileWriteFunction([this](const QString &path, const QByteArray &data, bool ownerOnly, QString *error) {
            {
                std::unique_lock lock(m_mutex);
                m_gate.wait(lock, [this] { return m_open; });
                if (m_fail) {
                    *error = QStringLiteral("disk full");
                    return false;
                }
            }
            return plat::writeFileAtomic(path, data, error, ownerOnly);
        });
    }
    ~HeldWrites()
    {
        release();
        plat::waitForFileWrites();
        plat::setFileWriteFunction({});
    }
    void release(bool fail = false)
    {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_fail = fail;
        m_gate.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_gate;
    bool m_open = false;
    bool m_fail = false;
};

} // namespace plvtest
