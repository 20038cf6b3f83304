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
                            : WriteFile([](const QString &path, const plat::FileFill &fill, QString *error) {
                                  return plat::writeFileAtomicInPieces(path, fill, error);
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
        if (!last.record || !last.record->items.shares(record.items) ||
            !OrderRecord::equalApartFromTimerValue(*last.record, record) ||
            last.record->timerValue.has_value() != record.timerValue.has_value()) {
            auto copy = std::make_shared<OrderRecord>(record);
            copy->ticketObject.clear();
            last.record = std::move(copy);
            records.emplace_back(key, HandedRecord(last.record));
        } else if (record.timerValue == last.record->timerValue) {
            records.emplace_back(key, HandedRecord(last.record));
        } else {
            records.emplace_back(key, HandedRecord(last.record, record.timerValue));
        }
        last.share = m_shares;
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
    if (!m_writeFile(state.ordersPath, [&](const plat::FilePut &put) { return encode(state, put); }, &error))
        failures.push_back({state.ordersPath, error});
    error.clear();
    const QByteArray savedAt = QByteArray::number(state.savedAt);
    if (!m_writeFile(state.timePath, [&savedAt](const plat::FilePut &put) { return put(savedAt); }, &error))
        failures.push_back({state.timePath, error});
}

bool BackupWriter::encode(const BackupState &state, const plat::FilePut &put)
{
    auto memberOf = [](const QString &key, const OrderRecord &record) {
        QByteArray member = quotedKey(key);
        member.append(':');
        member.append(QJsonDocument(toJson(record)).toJson(QJsonDocument::Compact));
        return member;
    };
    auto memberOfHanded = [&memberOf](const QString &key, const HandedRecord &handed) {
        if (!handed.timerValue)
            return memberOf(key, *handed.record);
        // A copy for the encoding alone, let go at once.
        OrderRecord atSave = *handed.record;
        atSave.timerValue = handed.timerValue;
        return memberOf(key, atSave);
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
    // The file is put member by member, so that it is never whole in memory.
    // The cache is updated in place.
    const quint64 thisWrite = ++m_encodes;
    std::vector<char> unchanged(state.records.size(), 0);
    for (size_t i = 0; i < state.records.size(); ++i) {
        const auto &[key, handed] = state.records[i];
        Encoded &entry = m_encoded[key];
        if (entry.write == 0 || !(entry.handed == handed)) {
            entry.handed = handed;
            entry.member.clear();
        } else {
            unchanged[i] = 1;
        }
        entry.write = thisWrite;
    }
    auto inThisWrite = [this, thisWrite](const QString &key) {
        const auto found = m_encoded.constFind(key);
        return found != m_encoded.cend() && found->write == thisWrite;
    };

    bool ok = put("{");
    bool first = true;
    auto add = [&](const QByteArray &member) {
        if (ok && !first)
            ok = put(",");
        if (ok)
            ok = put(member);
        first = false;
    };
    for (const auto &[key, member] : m_olderMembers) {
        if (ok && !inThisWrite(key))
            add(member);
    }
    for (size_t i = 0; ok && i < state.records.size(); ++i) {
        const auto &[key, handed] = state.records[i];
        if (!unchanged[i]) {
            add(memberOfHanded(key, handed));
            continue;
        }
        // A hash's entries may move as it grows, so the entry is looked up
        // again rather than kept from the pass above.
        Encoded &entry = *m_encoded.find(key);
        if (entry.member.isEmpty())
            entry.member = memberOfHanded(key, handed);
        add(entry.member);
    }
    if (ok)
        ok = put("}");
    // Records no longer saved leave the cache with this write.
    m_encoded.removeIf([thisWrite](const auto &entry) { return entry.value().write != thisWrite; });
    return ok;
}

} // namespace oLib
