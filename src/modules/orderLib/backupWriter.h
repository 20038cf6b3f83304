#pragma once

// The writer of the order backup: one worker thread that encodes the orders
// handed to it and writes, syncs and renames the files, so that neither the
// encoding nor the disk holds up the display. The display thread only hands
// over a copy of the orders; nothing else crosses the threads.

#include "modules/orderLib/record.h"
#include "platform/files.h"

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QString>
#include <QWaitCondition>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QObject;
class QThread;

namespace oLib {

// A record as it was handed to the writer: never changed afterwards, so
// that both threads may read it and a record that has not changed since
// the last save is handed over again without another copy.
using SharedRecord = std::shared_ptr<const OrderRecord>;
// A record as it stood at a save: the shared record, and, when set, the
// timer value it had at the save in place of the shared record's own. A
// record whose timer value alone changed since the last save, as a running
// timer's does every second, is handed over with that value and without
// another copy.
struct HandedRecord {
    HandedRecord() = default;
    HandedRecord(SharedRecord shared, std::optional<qint64> timerValueAtSave = std::nullopt)
        : record(std::move(shared)), timerValue(timerValueAtSave)
    {
    }
    SharedRecord record;
    std::optional<qint64> timerValue;

    friend bool operator==(const HandedRecord &, const HandedRecord &) = default;
};
using SharedRecords = std::vector<std::pair<QString, HandedRecord>>;

// One state of the backup: the orders as they stood at the save, and where
// and when to write them. `olderOrders`, when set, are kept in the file
// beside `records`; a record of `records` wins over an older one of the
// same key.
struct BackupState {
    SharedRecords records; // without their tickets
    std::shared_ptr<const OrderStore> olderOrders;
    QString ordersPath;
    QString timePath;
    qint64 savedAt = 0; // epoch seconds, written to the time file
};

// A file the writer could not write, and why.
struct BackupFailure {
    QString path;
    QString error;
};

class BackupWriter {
public:
    // Writes the bytes `fill` gives to `path` so that a reader never sees
    // half a file; false with `error` set when it could not.
    using WriteFile = std::function<bool(const QString &path, const plat::FileFill &fill, QString *error)>;

    // `onFailure` runs on the thread that made the writer, some time after
    // a write failed; it collects the failures with takeFailures().
    explicit BackupWriter(std::function<void()> onFailure, WriteFile writeFile = {});
    // Writes the state still waiting, then ends the thread.
    ~BackupWriter();
    BackupWriter(const BackupWriter &) = delete;
    BackupWriter &operator=(const BackupWriter &) = delete;

    // Display thread only: the records of the store to hand over, sharing
    // the copy made for the last save of every record unchanged since.
    SharedRecords shareRecords(const OrderStore &store);

    // Hands a state over and returns at once. At most one write is in
    // flight; a state handed over meanwhile waits, and a newer one takes its
    // place, so the newest state is always the one written next.
    void submit(BackupState state);
    // Blocks until every state handed over has been written or dropped for
    // a newer one. For a stop, and for tests.
    void waitUntilWritten();
    // The failures since the last call, oldest first.
    std::vector<BackupFailure> takeFailures();
    // How many states were written (successfully or not) so far.
    int writesDone();

private:
    void run();
    void write(const BackupState &state, std::vector<BackupFailure> &failures);
    // Puts the orders file member by member; false once a put failed.
    bool encode(const BackupState &state, const plat::FilePut &put);

    // Owned by the display thread: the records handed over last, each with
    // the number of the hand-over that last found it in the store.
    struct Handed {
        SharedRecord record;
        quint64 share = 0;
    };
    QHash<QString, Handed> m_shared;
    quint64 m_shares = 0;

    // Owned by the worker: each record written, with its encoded member
    // once it was handed over unchanged, re-encoded only when another
    // record or timer value was handed over under its key; and the members of the
    // older orders, for the store they were encoded from.
    struct Encoded {
        HandedRecord handed;
        QByteArray member; // "key":{...}, or empty
        quint64 write = 0; // the last write that held the record
    };
    QHash<QString, Encoded> m_encoded;
    quint64 m_encodes = 0;
    std::shared_ptr<const OrderStore> m_olderEncoded;
    std::vector<std::pair<QString, QByteArray>> m_olderMembers;

    WriteFile m_writeFile;
    std::function<void()> m_onFailure;
    std::unique_ptr<QObject> m_home; // lives on the creating thread, receives the failure calls
    std::unique_ptr<QThread> m_thread;

    QMutex m_mutex;
    QWaitCondition m_wake;
    QWaitCondition m_idle;
    std::optional<BackupState> m_pending;
    // States a newer one replaced before they were written; the worker lets
    // them go, so that the display thread never frees a whole state.
    std::vector<BackupState> m_dropped;
    bool m_writing = false;
    bool m_quit = false;
    int m_writes = 0;
    std::vector<BackupFailure> m_failures;
};

} // namespace oLib
