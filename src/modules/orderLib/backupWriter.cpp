#include "modules/orderLib/backupWriter.h"

#include "platform/files.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QObject>
#include <QThread>

namespace oLib {

namespace {

// A key as a JSON string, escaped as the encoder escapes it.
QByteArray quotedKey(const QString &key)
{
    QByteArray array = QJsonDocument(QJsonArray{key}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

} // namespace

BackupWriter::BackupWriter(std::function<void()> onFailure, WriteFile writeFile)
    : m_writeFile(writeFile ? std::move(writeFile)
                            : WriteFile([](const QString &path, const QByteArray &bytes, QString *error) {
                                  return plat::writeFileAtomic(path, bytes, error);
                              })),
      m_onFailure(std::move(onFailure)), m_home(std::make_unique<QObject>())
{
    m_thread.reset(QThread::create([this] { run(); }));
    m_thread->start();
}

BackupWriter::~BackupWriter()
{
    {
        QMutexLocker lock(&m_mutex);
        m_quit = true;
        m_wake.wakeAll();
    }
    m_thread->wait();
    // The thread has ended, so no failure call can be on its way to m_home
    // any more; one already queued is dropped with it.
    m_home.reset();
}

SharedRecords BackupWriter::shareRecords(const OrderStore &store)
{
    SharedRecords records;
    records.reserve(size_t(store.size()));
    ++m_shares;
    for (const auto &[key, record] : store) {
        Handed &last = m_shared[key];
        // A record whose items no longer share the handed-over ones is
        // copied again even when they are equal, so that the two lists are
        // not both kept.
        if (!last.record || !last.record->items.shares(record.items) || !(*last.record == record)) {
            auto copy = std::make_shared<OrderRecord>(record);
            copy->ticketObject.clear();
            last.record = std::move(copy);
        }
        last.share = m_shares;
        records.emplace_back(key, last.record);
    }
    // Records no longer in the store are let go.
    if (m_shared.size() > qsizetype(records.size()))
        m_shared.removeIf([this](const auto &entry) { return entry.value().share != m_shares; });
    return records;
}

void BackupWriter::submit(BackupState state)
{
    QMutexLocker lock(&m_mutex);
    if (m_pending)
        m_dropped.push_back(std::move(*m_pending));
    m_pending = std::move(state);
    m_wake.wakeAll();
}

void BackupWriter::waitUntilWritten()
{
    QMutexLocker lock(&m_mutex);
    while (m_pending || m_writing)
        m_idle.wait(&m_mutex);
}

std::vector<BackupFailure> BackupWriter::takeFailures()
{
    QMutexLocker lock(&m_mutex);
    return std::exchange(m_failures, {});
}

int BackupWriter::writesDone()
{
    QMutexLocker lock(&m_mutex);
    return m_writes;
}

void BackupWriter::run()
{
    for (;;) {
        QMutexLocker lock(&m_mutex);
        while (!m_pending && !m_quit)
            m_wake.wait(&m_mutex);
        if (!m_pending)
            return;
        const BackupState state = std::move(*m_pending);
        m_pending.reset();
        std::vector<BackupState> dropped = std::exchange(m_dropped, {});
        m_writing = true;
        lock.unlock();
        dropped.clear();

        std::vector<BackupFailure> failures;
        write(state, failures);

        lock.relock();
        m_writing = false;
        ++m_writes;
        const bool failed = !failures.empty();
        for (BackupFailure &f : failures)
            m_failures.push_back(std::move(f));
        if (!m_pending)
            m_idle.wakeAll();
        lock.unlock();
        if (failed && m_onFailure)
            QMetaObject::invokeMethod(m_home.get(), m_onFailure, Qt::QueuedConnection);
    }
}

void BackupWriter::write(const BackupState &state, std::vector<BackupFailure> &failures)
{
    QString error;
    if (!m_writeFile(state.ordersPath, encode(state), &error))
        failures.push_back({state.ordersPath, error});
    error.clear();
    if (!m_writeFile(state.timePath, QByteArray::number(state.savedAt), &error))
        failures.push_back({state.timePath, error});
}

QByteArray BackupWriter::encode(const BackupState &state)
{
    auto memberOf = [](const QString &key, const OrderRecord &record) {
        QByteArray member = quotedKey(key);
        member.append(':');
        member.append(QJsonDocument(toJson(record)).toJson(QJsonDocument::Compact));
        return member;
    };
    if (state.olderOrders != m_olderEncoded) {
        m_olderMembers.clear();
        if (state.olderOrders) {
            for (const auto &[key, record] : *state.olderOrders)
                m_olderMembers.emplace_back(key, memberOf(key, record));
        }
        m_olderEncoded = state.olderOrders;
    }

    // A record handed over changed keeps no encoded member: a live order's
    // timer changes it every second, so its member would seldom be used
    // again. One handed over unchanged keeps the member it is encoded to.
    QHash<QString, Encoded> encoded;
    encoded.reserve(qsizetype(state.records.size()));
    std::vector<QByteArray> fresh(state.records.size());
    qsizetype size = 2;
    for (size_t i = 0; i < state.records.size(); ++i) {
        const auto &[key, record] = state.records[i];
        auto cached = m_encoded.find(key);
        Encoded entry{record, {}};
        if (cached != m_encoded.end() && cached->record == record) {
            entry.member = cached->member.isEmpty() ? memberOf(key, *record) : std::move(cached->member);
            size += entry.member.size() + 1;
        } else {
            fresh[i] = memberOf(key, *record);
            size += fresh[i].size() + 1;
        }
        encoded.insert(key, std::move(entry));
    }
    for (const auto &[key, member] : m_olderMembers) {
        if (!encoded.contains(key))
            size += member.size() + 1;
    }

    QByteArray out;
    out.reserve(size);
    out.append('{');
    auto add = [&out](const QByteArray &member) {
        if (out.size() > 1)
            out.append(',');
        out.append(member);
    };
    for (const auto &[key, member] : m_olderMembers) {
        if (!encoded.contains(key))
            add(member);
    }
    for (size_t i = 0; i < state.records.size(); ++i) {
        if (!fresh[i].isNull()) {
            add(fresh[i]);
            fresh[i] = QByteArray();
        } else {
            add(encoded.constFind(state.records[i].first)->member);
        }
    }
    out.append('}');
    // Records no longer saved leave the cache with this write.
    m_encoded = std::move(encoded);
    return out;
}

} // namespace oLib
