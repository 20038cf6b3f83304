/*
 * Exercises the way of the orders from G.orderData to orders.json and back: saves, the writer on
 * its own thread, the save that waits after a drawn ticket, the restore with its question, and the
 * offer at start-up. Tests of saving fill the store, move a virtual clock with advance(), save,
 * and compare file and memory through readBackup(), which first waits for the writer. Tests of the
 * writer alone give it a function in place of the disk, so a write can be held or made to fail.
 * The tests share state through the globals in G and the documents folder, and count saves from
 * the captured console. The round trips at the end rebuild stage, director and globals over the
 * same folder, as a new process would.
 */
#include "app/shutdown.h"
#include "app/startup.h"
#include "globals.h"
#include "modules/flib.h"
#include "modules/language.h"
#include "modules/orderLib/backup.h"
#include "modules/orderLib/backupWriter.h"
#include "modules/orderLib/orderLib.h"
#include "modules/orderLib/pegging.h"
#include "modules/orderLib/placement.h"
#include "modules/orderLib/ticket.h"
#include "modules/orderLib/titles.h"
#include "platform/device.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/kit/scrollview.h"
#include "platform/scene.h"
#include "platform/stage.h"
#include "scenes/sceneManager.h"
#include "scenetouch.h"
#include "support/fixture.h"

#include <QDateTime>
#include <QDir>
#include <QJsonObject>
#include <QMutex>
#include <QSemaphore>
#include <QThread>

#include <atomic>
#include <functional>
#include <thread>

using namespace plvtest;
using oLib::OrderRecord;
using oLib::OrderStore;

namespace {

// Both names are relative to the documents folder. The tests of the writer alone also match on
// them as the end of a full path, to tell an orders write from a time write.
const QString kOrdersFile = QStringLiteral("orders.json");
const QString kTimeFile = QStringLiteral("orderlogtime.txt");

// Pads n with zeros to 32 hexadecimal digits, so 1 ends in "01" and 20 ends in "14". With one
// fixed width, sorting the keys as text gives the same order as sorting the numbers, which the
// expected key lists depend on.
QString hexKey(int n)
{
    return QStringLiteral("%1").arg(n, 32, 16, QLatin1Char('0'));
}

// Derives each number from ticketNumber, so no two orders of a test are mixed up: ticket 2 gets
// check number 1002, consec 88002 and received time 1797999002. timerValue means a running count
// for a live order but an epoch time for a finished one, and the caller must pass the kind that
// suits the status.
OrderRecord order(oLib::OrderStatus status, int ticketNumber, qint64 timerValue)
{
    OrderRecord r;
    r.orderStatus = status;
    r.checkNumber = QString::number(1000 + ticketNumber);
    r.consec = QString::number(88000 + ticketNumber);
    r.ticketNumber = ticketNumber;
    r.receivedTime = 1797999000 + ticketNumber;
    r.timerValue = timerValue;
    r.timer = oLib::OrderTimer{.decrease = true, .increase = false, .running = true, .prevValue = {}, .isNegative = false};
    oLib::OrderItem item;
    item.name = QStringLiteral("Cheeseburger");
    item.qty = QStringLiteral("2");
    item.highlightColor = QStringLiteral("0066FF");
    item.hasPrinted = true;
    r.items.push_back(item);
    return r;
}

// Three live orders, one pegged and two finished, as a busy service leaves them.
OrderStore serviceOrders()
{
    OrderStore s;
    s.insert(hexKey(1), order(oLib::OrderStatus::Live, 1, 1150));
    s.insert(hexKey(2), order(oLib::OrderStatus::Live, 2, 905));
    // Recalled stands among the live orders, so the store covers four statuses. Many expectations
    // count on exactly six orders under the keys 1 to 6.
    s.insert(hexKey(3), order(oLib::OrderStatus::Recalled, 3, 42));
    OrderRecord pegged = order(oLib::OrderStatus::Pegged, 4, 600);
    pegged.wasPegged = true;
    // Differs from the 600 in timerValue on purpose: a save or restore that mixed up the two
    // clocks of a pegged order would show.
    pegged.timer->prevValue = 777;
    s.insert(hexKey(4), pegged);
    OrderRecord finished = order(oLib::OrderStatus::Finished, 5, 1797999900);
    finished.timerColour = std::array<double, 4>{1, 0, 0, 1};
    s.insert(hexKey(5), finished);
    s.insert(hexKey(6), order(oLib::OrderStatus::Finished, 6, 1797999950));
    return s;
}

// saveOrders() only hands the state to the writer, so the wait comes first; without it the read
// could find the previous file. The result is nullopt when the table does not load or is not a
// JSON object.
std::optional<OrderStore> readBackup()
{
    oLib::waitForOrderSaves();
    const auto table = plat::loadTable(kOrdersFile);
    if (!table || !table->isObject())
        return std::nullopt;
    return oLib::orderStoreFromJson(table->toObject());
}

// Returns void because a fatal assertion returns from the function it stands in. A failure here
// therefore ends this helper and marks the test as failed, but the calling test runs on.
void writeDoc(const QString &name, const QByteArray &bytes)
{
    ASSERT_TRUE(plat::writeFileAtomic(plat::pathFor(name), bytes));
}

// A backup file of `store`, saved at the given time, as an earlier run of
// the program leaves it.
void writeBackup(const OrderStore &store, qint64 savedAt = 1797990000)
{
    // Goes straight to the disk, past the program's own save, so nothing is logged and saves()
    // still starts from 0 in a test that begins with a backup on disk.
    writeDoc(kOrdersFile, plat::jsonEncode(oLib::toJson(store)));
    writeDoc(kTimeFile, QByteArray::number(savedAt));
}

// Adds a console capture to the platform fixture and counts saves by the line each one logs. The
// tests therefore depend on the exact wording of the program's messages.
class BackupTest : public PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        console = std::make_unique<ConsoleCapture>();
    }
    // Counts saves as they are started, not files as they are finished: tests read it straight
    // after drawn(), before the writer has been waited for.
    int saves() const { return console->count(QStringLiteral("Saving backup of orders to file.")); }
    // An order arrives and its ticket is drawn.
    void drawn(int n)
    {
        // The order must be in the store before the call below, since an immediate save takes the
        // store as it stands at that moment.
        G.orderData.insert(hexKey(n), order(oLib::OrderStatus::Live, n, 1200));
        oLib::saveOrdersAfterDrawing();
    }
    // Finds the button by its item name, which is built from the label and need not be the text
    // shown. The fatal assertion returns before the tap, so centreOf() is never handed a null
    // item.
    static void pressButton(const QString &label)
    {
        QGraphicsItem *b = itemNamed(QStringLiteral("Alert Button ") + label);
        ASSERT_NE(b, nullptr) << label.toStdString();
        tap(centreOf(b));
        flushDeletes();
    }
    // Held by pointer so that startProgram() can end one capture and begin another in the middle
    // of a test.
    std::unique_ptr<ConsoleCapture> console;
};

TEST_F(BackupTest, saveWritesEveryRecordAndTheTimeOfTheSave)
{
    G.orderData = serviceOrders();
    // Moves the clock off its start, so that a save writing the start time instead of its own
    // would fail the checks below.
    advance(2500);
    oLib::saveOrders();

    const auto back = readBackup();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->keys(), G.orderData.keys());
    for (const auto &[key, record] : G.orderData)
        EXPECT_EQ(*back->find(key), record) << key.toStdString();
    // Only the records: no header, count or time beside them.
    EXPECT_EQ(plat::loadTable(kOrdersFile)->toObject().size(), 6);

    // The virtual clock stands still unless it is advanced, so this reading is still the time of
    // the save. The time file holds it as plain decimal digits, and the global holds the same
    // number.
    const qint64 now = clock().epochSeconds();
    EXPECT_EQ(plat::readFile(plat::pathFor(kTimeFile)).value_or(""), QByteArray::number(now));
    EXPECT_EQ(G.savedOrderTimeStamp, now);
    EXPECT_EQ(saves(), 1);
}

TEST_F(BackupTest, failedWriteIsLoggedAndRetriedAtTheNextSave)
{
    // A directory where the file should be: no rename can replace it.
    ASSERT_TRUE(QDir(docsDir()).mkdir(kOrdersFile));
    G.orderData = serviceOrders();
    oLib::saveOrders();
    // The writer reports the failure through the event loop; the display
    // thread logs it.
    EXPECT_TRUE(spinUntil([this] { return console->has(QStringLiteral("ERROR: could not write orders.json")); }, 5000));
    // The failed write has left what stood at that path alone.
    EXPECT_TRUE(QFileInfo(plat::pathFor(kOrdersFile)).isDir());
    // The time file still says when the attempt was made; the store is unchanged.
    EXPECT_TRUE(plat::fileExists(plat::pathFor(kTimeFile)));
    EXPECT_EQ(G.orderData.size(), 6);

    // Once the disk takes files again, the next save writes the whole state.
    ASSERT_TRUE(QDir(docsDir()).rmdir(kOrdersFile));
    // The seventh order is added only now. Finding 7 in the file shows that the retry wrote the
    // six orders of the failed save as well as the new one.
    G.orderData.insert(hexKey(7), order(oLib::OrderStatus::Live, 7, 1200));
    advance(1000);
    oLib::saveOrders();
    const auto back = readBackup();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->size(), 7);
    // Still the single error of the blocked save: the retry succeeded, and the earlier failure is
    // not reported a second time.
    EXPECT_EQ(console->count(QStringLiteral("ERROR: could not write orders.json")), 1);
}

// Saves share the copies of unchanged orders: a change made in place
// between two saves must still reach the file, and a removed order leave it.
TEST_F(BackupTest, orderChangedInPlaceReachesTheFileAtTheNextSave)
{
    G.orderData = serviceOrders();
    oLib::saveOrders();
    // Waits until the first save is on disk, so the second one really has copies from a finished
    // write to reuse. If both were still queued, the first could be dropped and the test would
    // prove less.
    ASSERT_TRUE(readBackup());
    // The reference is used again after another key is erased, so the test needs a store that
    // keeps its other records in place on erase.
    OrderRecord &changed = *G.orderData.find(hexKey(2));
    // One change lies deep inside an item and the next in a plain field of the record, so a
    // comparison that looked at only one of the two levels would miss something.
    changed.items.front().highlightColor = QStringLiteral("FF9900");
    changed.timerValue = 17;
    G.orderData.erase(hexKey(6));
    advance(1000);
    oLib::saveOrders();
    const auto back = readBackup();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->keys(), G.orderData.keys());
    EXPECT_EQ(*back->find(hexKey(2)), changed);
}

// Each kind of change a kitchen makes to a stored order in place, between
// two saves, is in the file after the second.
TEST_F(BackupTest, eachChangeInPlaceReachesTheFileAtTheNextSave)
{
    // Each row is applied to order 2, which is live with its timer at 905. The peg row thus stores
    // 905 in prevValue, and the tick row leaves 904. A new way of changing a stored order in place
    // belongs in this table.
    const std::pair<const char *, std::function<void(OrderRecord &)>> changes[] = {
        {"bump", [](OrderRecord &r) {
             r.orderStatus = oLib::OrderStatus::Finished;
             r.timerValue = 1798000500;
             r.timerColour = std::array<double, 4>{1, 0.5, 0, 1};
         }},
        {"peg", [](OrderRecord &r) {
             r.orderStatus = oLib::OrderStatus::Pegged;
             r.wasPegged = true;
             r.timer->prevValue = r.timerValue;
             r.timer->running = false;
         }},
        {"highlight", [](OrderRecord &r) { r.items[0].highlightColor = QStringLiteral("FF0000"); }},
        {"printed mark cleared", [](OrderRecord &r) { r.items.front().hasPrinted = false; }},
        {"item added", [](OrderRecord &r) {
             oLib::OrderItem extra;
             extra.name = QStringLiteral("Fries");
             r.items.push_back(extra);
         }},
        {"recall", [](OrderRecord &r) {
             r.orderStatus = oLib::OrderStatus::Recalled;
             r.timestamp = qint64(1798000600);
         }},
        {"timer tick", [](OrderRecord &r) { r.timerValue = *r.timerValue - 1; }},
    };
    for (const auto &[name, change] : changes) {
        SCOPED_TRACE(name);
        // Starts from a fresh store in each round, so a change is tested alone and not on top of
        // those before it.
        G.orderData = serviceOrders();
        oLib::saveOrders();
        // The unchanged order must be completely written before it is changed; otherwise the
        // second save might be the only one written, and a stale copy could not show up.
        oLib::waitForOrderSaves();
        change(*G.orderData.find(hexKey(2)));
        advance(1000);
        oLib::saveOrders();
        const auto back = readBackup();
        ASSERT_TRUE(back);
        EXPECT_EQ(*back->find(hexKey(2)), *G.orderData.find(hexKey(2)));
        // Order 1 was not touched and may be written from a kept copy, so it is checked too:
        // keeping copies must not lose or swap records.
        EXPECT_EQ(*back->find(hexKey(1)), *G.orderData.find(hexKey(1)));
    }
}

TEST_F(BackupTest, stopWritesTheLastStateBeforeItReturns)
{
    for (int n = 1; n <= 40; ++n) {
        G.orderData.insert(hexKey(n), order(oLib::OrderStatus::Live, n, 1200));
        oLib::saveOrders(); // as forty pegs in a row
    }
    // Changed after the last saveOrders(), so no earlier save can hold this status. Only the save
    // made by the stop itself can bring it into the file.
    G.orderData.find(hexKey(40))->orderStatus = oLib::OrderStatus::Pegged;
    // The file is read directly afterwards, not through readBackup(), whose own wait would hide a
    // stop that returned too early.
    saveBeforeStop();
    // No wait here: the stop has waited.
    const auto table = plat::loadTable(kOrdersFile);
    ASSERT_TRUE(table && table->isObject());
    const OrderStore back = oLib::orderStoreFromJson(table->toObject());
    EXPECT_EQ(back.size(), 40);
    ASSERT_TRUE(back.contains(hexKey(40)));
    EXPECT_EQ(back.find(hexKey(40))->orderStatus, oLib::OrderStatus::Pegged) << "the newest state is in the file";
}

// A running order's clock changes at every save while the rest of it
// stays: each save writes the clock as it then stood, and a change to the
// rest after some ticks is written with the newest clock.
TEST_F(BackupTest, aTickingOrderIsWrittenWithItsClockAtEachSave)
{
    G.orderData = serviceOrders();
    OrderRecord &ticking = *G.orderData.find(hexKey(2));
    for (int tick = 0; tick < 3; ++tick) {
        // Runs through 906, 907 and 908 in the three rounds. The direction does not matter, only
        // that the clock is the one field that differs between the saves.
        ticking.timerValue = ticking.timerValue.value_or(0) + 1;
        advance(1000);
        oLib::saveOrders();
        const auto back = readBackup();
        ASSERT_TRUE(back);
        EXPECT_EQ(*back->find(hexKey(2)), ticking) << "tick " << tick;
    }
    // Now the rest of the record changes while the clock stays at 908. The file must show both
    // together: Finished, and not with the 905 of the first full record.
    ticking.orderStatus = oLib::OrderStatus::Finished;
    ticking.timerColour = std::array<double, 4>{1, 0, 0, 1};
    advance(1000);
    oLib::saveOrders();
    const auto back = readBackup();
    ASSERT_TRUE(back);
    EXPECT_EQ(*back->find(hexKey(2)), ticking);
    for (const QString &key : G.orderData.keys())
        EXPECT_EQ(*back->find(key), *G.orderData.find(key));
}

// -- the writer on its own thread --

// A disk whose first write waits until the test lets it go, recording what
// each write was given.
class GatedDisk {
public:
    // The returned function keeps a pointer to this object and is run by the writer on its own
    // thread. The disk must therefore outlive the writer, which the tests ensure by declaring it
    // first.
    oLib::BackupWriter::WriteFile writer()
    {
        return [this](const QString &path, const plat::FileFill &fill, QString *error) {
            // Writes of the time file succeed at once and are neither held, failed nor recorded,
            // so the counts in the tests are counts of orders.json alone.
            if (!path.endsWith(kOrdersFile))
                return true;
            QByteArray bytes;
            // The content arrives in pieces, and returning true asks for the next one. This sink
            // never refuses, so the result of fill needs no check here.
            fill([&bytes](QByteArrayView piece) {
                bytes.append(piece);
                return true;
            });
            {
                QMutexLocker lock(&m_mutex);
                // Recorded before the gate, so written() includes a write that is still held, with
                // the bytes it had when it began. The lock ends with this block; held across the
                // gate, it would block written() for as long as the write waits.
                m_written.push_back(bytes);
            }
            // exchange() gives true exactly once, so only the first write stops here. It first
            // signals held(), then waits for a permit from release().
            if (m_holdFirst.exchange(false)) {
                m_entered.release();
                m_gate.acquire();
            }
            // Read after the gate, so a failure switched on while the first write is held still
            // applies to that write.
            if (m_fail) {
                *error = QStringLiteral("disk full");
                return false;
            }
            return true;
        };
    }
    // Waits until the first write is held.
    bool held() { return m_entered.tryAcquire(1, 5000); }
    // The semaphore keeps the permit, so this may also be called before the first write arrives;
    // that write then passes without stopping.
    void release() { m_gate.release(); }
    void failFromNowOn() { m_fail = true; }
    // The orders each write was given, as order stores.
    std::vector<OrderStore> written()
    {
        // The writer's thread may be adding to the list at this moment.
        QMutexLocker lock(&m_mutex);
        std::vector<OrderStore> out;
        // Bytes that do not decode are read as an empty object, so a broken write shows up as a
        // wrong size or missing keys in the test.
        for (const QByteArray &bytes : m_written)
            out.push_back(oLib::orderStoreFromJson(plat::jsonDecode(bytes).value_or(QJsonValue()).toObject()));
        return out;
    }

private:
    // Guards only m_written. The two flags are atomic and the semaphores do their own locking.
    QMutex m_mutex;
    std::vector<QByteArray> m_written;
    std::atomic<bool> m_holdFirst{true};
    std::atomic<bool> m_fail{false};
    QSemaphore m_entered;
    QSemaphore m_gate;
};

// Builds a state holding the orders 1 to the given number, each in a newly made record, so two
// states share no record even where the contents are equal. With 0 it carries only the paths, for
// tests that fill in the records through shareRecords().
oLib::BackupState stateOf(int orders, const QString &docs)
{
    oLib::BackupState state;
    for (int n = 1; n <= orders; ++n)
        state.records.emplace_back(hexKey(n), std::make_shared<OrderRecord>(order(oLib::OrderStatus::Live, n, 1200)));
    state.ordersPath = docs + QLatin1Char('/') + kOrdersFile;
    state.timePath = docs + QLatin1Char('/') + kTimeFile;
    return state;
}

TEST_F(BackupTest, writerWritesTheNewestStateNextAndDropsTheOnesBetween)
{
    GatedDisk disk;
    // The empty first argument means that nobody is told of failures; this test makes none.
    oLib::BackupWriter writer({}, disk.writer());
    writer.submit(stateOf(1, docsDir()));
    // The first write must be under way before more states are submitted. Were it still waiting,
    // the next state could take its place and only one write would happen.
    ASSERT_TRUE(disk.held());
    // Three saves while the first is still being written.
    writer.submit(stateOf(2, docsDir()));
    writer.submit(stateOf(3, docsDir()));
    writer.submit(stateOf(4, docsDir()));
    disk.release();
    writer.waitUntilWritten();

    const std::vector<OrderStore> written = disk.written();
    ASSERT_EQ(written.size(), 2u) << "one write in flight, then the newest state";
    EXPECT_EQ(written[0].size(), 1);
    EXPECT_EQ(written[1].size(), 4);
    EXPECT_EQ(written[1].keys(), (QStringList{hexKey(1), hexKey(2), hexKey(3), hexKey(4)}));
    // Four states were submitted and two written: the ones with 2 and 3 orders were replaced
    // before their turn came.
    EXPECT_EQ(writer.writesDone(), 2);
}

TEST_F(BackupTest, writerAtItsEndFinishesTheWriteInFlightAndThenWritesTheLastState)
{
    GatedDisk disk;
    // Declared outside the block because it must be joined after the writer has been destroyed.
    std::thread later;
    {
        oLib::BackupWriter writer({}, disk.writer());
        writer.submit(stateOf(1, docsDir()));
        ASSERT_TRUE(disk.held());
        writer.submit(stateOf(5, docsDir()));
        // This thread will be inside the writer's destructor, waiting for the held write, so
        // another thread has to open the gate. The 50 ms give the destructor time to start
        // waiting; a shorter delay would not break the test, only make it less telling.
        later = std::thread([&disk] {
            QThread::msleep(50);
            disk.release();
        });
    } // the writer ends here, as at a stop
    later.join();
    const std::vector<OrderStore> written = disk.written();
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[1].size(), 5);
}

// The failure happens on the writer's thread, but the callback must run on the one that created
// the writer. That is why the vectors here need no lock.
TEST_F(BackupTest, writerReportsEachFailedWriteOnTheThreadThatMadeIt)
{
    GatedDisk disk;
    disk.failFromNowOn();
    std::vector<Qt::HANDLE> reportedOn;
    // Set after construction and before the first submit, so the callback, which runs only after a
    // failed write, never finds it null.
    oLib::BackupWriter *self = nullptr;
    std::vector<oLib::BackupFailure> failures;
    oLib::BackupWriter writer(
        [&] {
            reportedOn.push_back(QThread::currentThreadId());
            for (oLib::BackupFailure &f : self->takeFailures())
                failures.push_back(std::move(f));
        },
        disk.writer());
    self = &writer;
    writer.submit(stateOf(2, docsDir()));
    disk.release();
    // The report comes through the event loop of this thread, so the test has to keep that loop
    // running; a plain wait would never see it.
    EXPECT_TRUE(spinUntil([&] { return !failures.empty(); }, 5000));
    ASSERT_EQ(failures.size(), 1u) << "the time file was written";
    EXPECT_TRUE(failures[0].path.endsWith(kOrdersFile));
    EXPECT_EQ(failures[0].error, QStringLiteral("disk full"));
    ASSERT_FALSE(reportedOn.empty());
    EXPECT_EQ(reportedOn[0], QThread::currentThreadId());
}

// A disk that fails part way through the file: the old file stays, the
// failure is reported, and the next write still holds every order, those
// unchanged since the failed one too.
TEST_F(BackupTest, writerWritesEveryOrderAfterAWriteThatFailedHalfWay)
{
    // Set here and read on the writer's thread, hence atomic. The list of writes is a plain vector
    // and is read only after waitUntilWritten(), when no write is running.
    std::atomic<bool> failNext{false};
    std::vector<QByteArray> written;
    oLib::BackupWriter writer({}, [&](const QString &path, const plat::FileFill &fill, QString *error) {
        if (!path.endsWith(kOrdersFile))
            return true;
        QByteArray bytes;
        int pieces = 0;
        const bool fail = failNext.exchange(false);
        const bool filled = fill([&](QByteArrayView piece) {
            // A failing write takes pieces 1 and 2 and refuses the third. fill must then return
            // false, which the check below turns into a failed write.
            if (fail && ++pieces > 2)
                return false;
            bytes.append(piece);
            return true;
        });
        if (!filled) {
            *error = QStringLiteral("disk full");
            return false;
        }
        // Reached only by complete writes, so a failed one leaves no entry, just as a real file
        // would keep its old content.
        written.push_back(bytes);
        return true;
    });
    OrderStore store = serviceOrders();
    // Takes the paths from a state without orders and the records from the writer, which can then
    // recognise the unchanged ones. The wait at the end keeps one save from replacing another, so
    // each call makes its own write.
    auto save = [&] {
        oLib::BackupState state = stateOf(0, docsDir());
        state.records = writer.shareRecords(store);
        writer.submit(std::move(state));
        writer.waitUntilWritten();
    };
    save();
    save(); // every order handed over unchanged: each keeps its encoding
    failNext = true;
    store.find(hexKey(1))->timerValue = 5;
    save();
    EXPECT_EQ(writer.takeFailures().size(), 1u);
    // Only order 3 changes for the last save. The new timer value of order 1 was in the failed
    // write, so it gets into the file now only if the writer did not count that write as done.
    store.find(hexKey(3))->orderStatus = oLib::OrderStatus::Finished;
    save();
    // Four saves, of which the third failed: the first, second and fourth are recorded.
    ASSERT_EQ(written.size(), 3u);
    const OrderStore back =
        oLib::orderStoreFromJson(plat::jsonDecode(written.back()).value_or(QJsonValue()).toObject());
    EXPECT_EQ(back.keys(), store.keys());
    for (const QString &key : store.keys())
        EXPECT_EQ(*back.find(key), *store.find(key));
}

// A record whose encoding was kept from the last write is written again
// as it now stands once it has changed.
TEST_F(BackupTest, writerEncodesAChangedRecordAfresh)
{
    GatedDisk disk;
    disk.release(); // nothing is held
    oLib::BackupWriter writer({}, disk.writer());
    oLib::BackupState state = stateOf(3, docsDir());
    writer.submit(state);
    writer.waitUntilWritten();
    // Works on a copy in a new pointer, because the writer may still hold the old record. Index 1
    // is the order with key 2.
    auto finished = std::make_shared<OrderRecord>(*state.records[1].second.record);
    finished->orderStatus = oLib::OrderStatus::Finished;
    finished->timerColour = std::array<double, 4>{1, 0, 0, 1};
    state.records[1].second = oLib::HandedRecord(finished);
    // Drops order 3, so the second write must also leave out a record that it wrote, and may have
    // kept, the time before.
    state.records.pop_back();
    writer.submit(state);
    writer.waitUntilWritten();

    const std::vector<OrderStore> written = disk.written();
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[1].keys(), (QStringList{hexKey(1), hexKey(2)}));
    EXPECT_EQ(*written[1].find(hexKey(2)), *finished);
    EXPECT_EQ(*written[1].find(hexKey(1)), *state.records[0].second.record);
}

// The writer and the store share the items and the customer of an order; a
// change the display makes to them while a save waits to be written stays
// out of that save and is in the next.
TEST_F(BackupTest, writerWritesTheItemsAsTheyStoodAtTheSave)
{
    GatedDisk disk;
    oLib::BackupWriter writer({}, disk.writer());
    OrderStore store = serviceOrders();
    oLib::OrderCustomerInfo customer;
    customer.firstName = QStringLiteral("Aoife");
    customer.phone1 = QStringLiteral("087 555 0142");
    // serviceOrders() sets no customer, so order 3 gets one here; both parts that are shared,
    // items and customer, can then be changed below.
    store.find(hexKey(3))->customerInfo = customer;
    auto stateNow = [&] {
        oLib::BackupState state = stateOf(0, docsDir());
        state.records = writer.shareRecords(store);
        return state;
    };
    // The first state is held in the disk, the second waits behind it, and the third is submitted
    // after the changes. They end up as written[0], written[1] and written[2].
    writer.submit(stateNow());
    ASSERT_TRUE(disk.held());
    writer.submit(stateNow());
    // Keeps the values of this moment for comparison, since the store itself is changed in the
    // next lines.
    const OrderStore atTheSave = store;
    OrderRecord &changed = *store.find(hexKey(3));
    changed.items.front().name = QStringLiteral("Veggie Burger");
    changed.items.push_back(changed.items.front());
    changed.customerInfo->phone1 = QStringLiteral("098 555 0199");
    // Opened only after the changes, so the waiting second state is written when the display's
    // order already looks different. It can come out right only if it holds its own view of the
    // items and customer.
    disk.release();
    writer.waitUntilWritten();
    writer.submit(stateNow());
    writer.waitUntilWritten();

    const std::vector<OrderStore> written = disk.written();
    ASSERT_EQ(written.size(), 3u);
    EXPECT_EQ(*written[1].find(hexKey(3)), *atTheSave.find(hexKey(3)));
    EXPECT_EQ(*written[2].find(hexKey(3)), changed);
    EXPECT_EQ(written[2].find(hexKey(3))->items.size(), 2u);
    EXPECT_EQ(written[1].find(hexKey(3))->customerInfo->phone1, QStringLiteral("087 555 0142"));
    EXPECT_EQ(written[2].find(hexKey(3))->customerInfo->phone1, QStringLiteral("098 555 0199"));
    for (const QString &key : store.keys())
        EXPECT_EQ(*written[2].find(key), *store.find(key)) << "an order unchanged over the three saves";
}

// -- the backup after each drawn ticket --

TEST_F(BackupTest, firstDrawingSavesAtOnce)
{
    drawn(1);
    EXPECT_EQ(saves(), 1);
    EXPECT_FALSE(oLib::orderSavePending());
    EXPECT_TRUE(readBackup()->contains(hexKey(1)));
}

TEST_F(BackupTest, threeOrdersInOneSecondAreAllInTheFileAtItsEnd)
{
    drawn(1);
    advance(300);
    drawn(2);
    advance(300);
    drawn(3);
    EXPECT_EQ(saves(), 1);
    // readBackup() has waited for the writer, so order 3 is missing because no save has taken it
    // yet, not because a write is still running.
    EXPECT_FALSE(readBackup()->contains(hexKey(3)));

    // The save was at 0 ms and the drawings at 300 and 600, so this step ends at 999. The next one
    // reaches 1000, where the waiting save is due.
    advance(399); // 999 ms after the save
    EXPECT_EQ(saves(), 1);
    advance(1);
    EXPECT_EQ(saves(), 2) << "one deferred save for the rest of the second";
    const auto back = readBackup();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->keys(), (QStringList{hexKey(1), hexKey(2), hexKey(3)}));

    advance(5000);
    EXPECT_EQ(saves(), 2) << "nothing more to save";
}

TEST_F(BackupTest, drawingAWholeSecondLaterSavesAtOnce)
{
    drawn(1);
    // Exactly 1000 ms is the boundary: it already counts as a whole second, so the second drawing
    // saves at once and leaves nothing waiting.
    advance(1000);
    drawn(2);
    EXPECT_EQ(saves(), 2);
    EXPECT_FALSE(oLib::orderSavePending());
}

TEST_F(BackupTest, saveInsideTheSecondTakesTheWaitingSavesPlace)
{
    drawn(1);
    advance(200);
    drawn(2);
    ASSERT_TRUE(oLib::orderSavePending());
    advance(300);
    oLib::saveOrders(); // a peg saves whatever the time
    EXPECT_FALSE(oLib::orderSavePending());
    // Passes the 1000 ms mark at which the waiting save would have run. The count stays at 2: the
    // first drawing and the direct save at 500 ms.
    advance(2000);
    EXPECT_EQ(saves(), 2);
    EXPECT_TRUE(readBackup()->contains(hexKey(2)));
}

TEST_F(BackupTest, drawingsOfARestoreSaveNothing)
{
    // With this flag set, a drawing neither saves nor leaves a save waiting, so a half-restored
    // store cannot replace the backup it is being read from.
    G.restoringBackup = true;
    drawn(1);
    drawn(2);
    advance(2000);
    EXPECT_EQ(saves(), 0);
    EXPECT_FALSE(oLib::orderSavePending());
}

TEST_F(BackupTest, waitingSaveGivesWayToARestoreThatBeganMeanwhile)
{
    drawn(1);
    advance(100);
    drawn(2);
    // Six other orders replace the store while a save is waiting. If it still ran when due, the
    // file would hold these six; it must keep the one order of the first save.
    G.orderData = serviceOrders();
    G.restoringBackup = true;
    advance(1000);
    EXPECT_EQ(saves(), 1);
    EXPECT_EQ(readBackup()->keys(), QStringList{hexKey(1)});
}

TEST_F(BackupTest, waitingSaveOfAnEarlierStateDoesNothing)
{
    drawn(1);
    advance(100);
    drawn(2);
    // Throws away the state the waiting save belonged to. Its time still comes round at 1000 ms,
    // and it must then find nothing to do.
    resetGlobals();
    advance(1000);
    EXPECT_EQ(saves(), 1);
}

TEST_F(BackupTest, wallClockSetBackHoldsNoSaveBack)
{
    drawn(1);
    // The wall clock is put an hour back (a time server's correction).
    clock().setEpochStart(clock().epochSeconds() - 3600);
    // On the program's own clock 1.5 s have passed since the save, though the wall clock stands
    // almost an hour before it. A wait reckoned by the time of day would last that hour.
    advance(1500);
    drawn(2);
    EXPECT_EQ(saves(), 2) << "a whole second on the program's own clock has passed: at once";
    advance(300);
    drawn(3);
    EXPECT_EQ(saves(), 2) << "inside the second of that save";
    // The second save was at 1500 ms and order 3 was drawn at 1800, so its save is due at 2500,
    // which this step reaches exactly.
    advance(700);
    EXPECT_EQ(saves(), 3);
    EXPECT_EQ(readBackup()->size(), 3);
}

// A save waits on no timer id. Ids begin again at 1 on another clock, so an
// id kept from an earlier timer can name a timer that has nothing to do with
// the backup, and a wait on it never ends.
TEST_F(BackupTest, timerIdOfAnotherClockHoldsNoSaveBack)
{
    drawn(1);
    advance(200);
    drawn(2);
    ASSERT_TRUE(oLib::orderSavePending());

    // Begins at the same epoch second as the old clock, so the time of day does not jump; only the
    // timers and the count since the start begin anew.
    auto fresh = std::make_unique<plat::VirtualClock>(clock().epochSeconds());
    // setClock() takes over the pointer, so this reference is the handle for advancing the new
    // clock while it is installed.
    plat::VirtualClock &other = *fresh;
    plat::setClock(std::move(fresh)); // the earlier clock's timers are gone with it
    const plat::TimerId unrelated = other.repeat(1000, [](plat::TimerId) {});
    ASSERT_EQ(unrelated, 1u) << "the id the first clock gave the waiting save";

    drawn(3);
    // Runs 36 seconds, far past the one-second wait, so a save that is still missing afterwards is
    // stuck and not merely late.
    other.advance(36000);
    const auto back = readBackup();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->keys(), (QStringList{hexKey(1), hexKey(2), hexKey(3)}));
    EXPECT_FALSE(oLib::orderSavePending());
}

TEST_F(BackupTest, withTheRealClockOrdersDrawnInsideTheSecondReachTheFile)
{
    // Real time cannot be moved with advance(), so the test waits in the event loop until nothing
    // is pending.
    plat::setClock(plat::makeRealClock());
    drawn(1);
    drawn(2);
    drawn(3);
    EXPECT_TRUE(spinUntil([] { return !oLib::orderSavePending(); }, 5000)) << "the waiting save never ran";
    const auto back = readBackup();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->size(), 3);
}

TEST_F(BackupTest, withTheRealClockATimerIdOfAnotherClockHoldsNoSaveBack)
{
    // The first clock shows the real time of day, so the real clock that
    // follows it is inside the second of its save.
    clock().setEpochStart(QDateTime::currentSecsSinceEpoch());
    drawn(1);
    advance(200);
    drawn(2);
    plat::setClock(plat::makeRealClock());
    const plat::TimerId unrelated = plat::clock().repeat(1000, [](plat::TimerId) {});
    ASSERT_EQ(unrelated, 1u);
    // The real clock starts at 0 ms, inside the second of the last save.
    drawn(3);
    // Watches the file itself, since its three orders are the result that counts, whichever timer
    // brings them there.
    EXPECT_TRUE(spinUntil([] { return readBackup() && readBackup()->size() == 3; }, 5000))
        << "the waiting save never ran";
}

// -- restore --

TEST_F(BackupTest, restoreWithoutBackupSaysSoAndChangesNothing)
{
    G.orderData = serviceOrders();
    const OrderStore before = G.orderData;
    oLib::loadOrders(QStringLiteral("scenes.restoreBackup"));
    EXPECT_TRUE(stageShowsText(QStringLiteral("Restore Failed")));
    EXPECT_TRUE(stageShowsText(QStringLiteral("No Order Backup Exists")));
    pressButton(QStringLiteral("OK"));
    EXPECT_EQ(G.orderData.keys(), before.keys());
    EXPECT_FALSE(G.restoringBackup);
}

// One damaged backup file. edge becomes part of the test's name, so it must be unique and made of
// letters and digits without spaces.
struct BadBackup {
    const char *edge;
    QByteArray bytes;
};

class BackupUndecodable : public BackupTest, public ::testing::WithParamInterface<BadBackup> {};

// The restore must be refused before any question is asked, with memory untouched. restoringBackup
// must also stay off, because a flag left on would keep later drawings from being saved.
TEST_P(BackupUndecodable, showsRestoreFailedAndKeepsTheOrders)
{
    writeDoc(kOrdersFile, GetParam().bytes);
    // The time file is in order, so only the content of orders.json can be the reason for the
    // refusal.
    writeDoc(kTimeFile, "1797990000");
    G.orderData = serviceOrders();
    const OrderStore before = G.orderData;

    oLib::loadOrders(QStringLiteral("scenes.restoreBackup"));
    EXPECT_TRUE(stageShowsText(QStringLiteral("Restore Failed")));
    EXPECT_FALSE(stageShowsText(QStringLiteral("Restore From Backup")));
    EXPECT_TRUE(console->has(QStringLiteral("ERROR: the order backup cannot be restored")));
    pressButton(QStringLiteral("OK"));

    ASSERT_EQ(G.orderData.keys(), before.keys());
    for (const auto &[key, record] : before)
        EXPECT_EQ(*G.orderData.find(key), record);
    EXPECT_FALSE(G.restoringBackup);
}

// Covers files that are not JSON, JSON that is not an object, and an object in which one entry is
// no order: a single bad entry refuses the whole backup, good records included. The last row gives
// its length, 11, because it contains zero bytes, at which a QByteArray made from the bare pointer
// would end.
INSTANTIATE_TEST_SUITE_P(
    Backup, BackupUndecodable,
    ::testing::Values(BadBackup{"emptyFile", ""},
                      BadBackup{"cutOffMidRecord", R"({"00000000000000000000000000000001":{"orderStatus":"LI)"},
                      BadBackup{"listInsteadOfRecord", R"([{"orderStatus":"LIVE"}])"},
                      BadBackup{"bareNumber", "42"},
                      BadBackup{"entryThatIsNoOrder",
                                R"({"00000000000000000000000000000001":{"orderStatus":"LIVE"},"x":"broken"})"},
                      BadBackup{"binaryGarbage", QByteArray("\x89PNG\r\n\x1a\n\0\0\0", 11)}),
    [](const ::testing::TestParamInfo<BadBackup> &i) { return std::string(i.param.edge); });

TEST_F(BackupTest, backupWithoutOrdersCannotBeRestored)
{
    // Valid JSON with no orders gets its own message, unlike the undecodable files above, and no
    // OK to a restore is offered: the only button pressed is the one closing the notice.
    writeDoc(kOrdersFile, "{}");
    G.orderData = serviceOrders();
    oLib::loadOrders(QStringLiteral("scenes.restoreBackup"));
    EXPECT_TRUE(stageShowsText(QStringLiteral("Cannot Restore From Backup")));
    EXPECT_TRUE(stageShowsText(QStringLiteral("While a backup exists, there are no order tickets to restore.")));
    pressButton(QStringLiteral("OK"));
    EXPECT_EQ(G.orderData.size(), 6);
    EXPECT_FALSE(G.restoringBackup);
}

TEST_F(BackupTest, confirmationCountsOrdersOfEveryStatusAndShowsTheDate)
{
    G.orderData = serviceOrders();
    oLib::saveOrders();
    // The clock has not moved since the save, so this is the time the question must show.
    const qint64 savedAt = clock().epochSeconds();
    oLib::loadOrders(QStringLiteral("scenes.restoreBackup"));

    EXPECT_TRUE(stageShowsText(QStringLiteral("Restore From Backup")));
    // The whole message is compared, spacing and line breaks included. The count of 6 takes in the
    // pegged and finished orders, not just the live ones.
    const QString expected = QStringLiteral("Order Backup is dated:  ") + cachedDate(QStringLiteral("%c"), savedAt) +
                             QStringLiteral("\n\nOrder Tickets to Restore: 6\n\nDo you wish to proceed?");
    EXPECT_TRUE(stageShowsText(expected));
    EXPECT_TRUE(console->has(QStringLiteral("WARNING: Attempting to restore Orders from file")));
    EXPECT_TRUE(console->has(QStringLiteral("Restore File Date: ") + cachedDate(QStringLiteral("%c"), savedAt)));
}

TEST_F(BackupTest, cancelLeavesTheOrdersInMemory)
{
    G.orderData = serviceOrders();
    oLib::saveOrders();
    G.orderData.clear();
    // Key 9 is not in the backup, so the keys alone tell whether memory still holds its own orders
    // or the restored ones.
    G.orderData.insert(hexKey(9), order(oLib::OrderStatus::Live, 9, 100));

    oLib::loadOrders(QStringLiteral("scenes.restoreBackup"));
    pressButton(QStringLiteral("CANCEL"));
    EXPECT_EQ(G.orderData.keys(), QStringList{hexKey(9)});
    EXPECT_FALSE(G.restoringBackup);
    EXPECT_TRUE(console->has(QStringLiteral("User CANCELLED restore from file")));
}

TEST_F(BackupTest, okReplacesEveryOrderByTheBackups)
{
    const OrderStore backup = serviceOrders();
    G.orderData = backup;
    oLib::saveOrders();
    G.orderData.clear();
    // This restore replaces the store, so order 9 must be gone afterwards. The offer at start-up
    // differs: it adds the backup's orders to those in memory.
    G.orderData.insert(hexKey(9), order(oLib::OrderStatus::Live, 9, 100));

    oLib::loadOrders(QStringLiteral("scenes.restoreBackup"));
    pressButton(QStringLiteral("OK"));
    EXPECT_TRUE(console->has(QStringLiteral("User confirmed OK to proceed with restore from file")));
    ASSERT_EQ(G.orderData.keys(), backup.keys());
    for (const auto &[key, record] : backup)
        EXPECT_EQ(*G.orderData.find(key), record) << key.toStdString();
    // No orders screen runs in this test, so nothing has drawn the orders and switched the flag
    // off again.
    EXPECT_TRUE(G.restoringBackup) << "until the orders screen has drawn them";
}

TEST_F(BackupTest, backupWithoutTimeFileStillRestores)
{
    G.orderData = serviceOrders();
    oLib::saveOrders();
    // Without this wait the writer could put the time file in place after it had been removed, and
    // the date would not be missing.
    oLib::waitForOrderSaves();
    ASSERT_TRUE(plat::removeFile(plat::pathFor(kTimeFile)));
    G.orderData.clear();

    oLib::loadOrders(QStringLiteral("scenes.restoreBackup"));
    EXPECT_TRUE(stageShowsText(QStringLiteral("Order Backup is dated:  (unknown)\n\nOrder Tickets to Restore: 6"
                                              "\n\nDo you wish to proceed?")));
    pressButton(QStringLiteral("OK"));
    EXPECT_EQ(G.orderData.size(), 6);
}

// -- the backup offered at start-up --

TEST_F(BackupTest, startupOfferAsksWithTheRestoresConfirmationAndRestoresNothingYet)
{
    writeBackup(serviceOrders(), 1797990000);
    oLib::offerStartupRestore();

    EXPECT_TRUE(stageShowsText(QStringLiteral("Restore From Backup")));
    EXPECT_TRUE(stageShowsText(QStringLiteral("Order Backup is dated:  ") +
                               cachedDate(QStringLiteral("%c"), 1797990000) +
                               QStringLiteral("\n\nOrder Tickets to Restore: 6\n\nDo you wish to proceed?")));
    EXPECT_NE(itemNamed(QStringLiteral("Alert Button OK")), nullptr);
    EXPECT_NE(itemNamed(QStringLiteral("Alert Button CANCEL")), nullptr);
    EXPECT_TRUE(stageShowsText(language::text(124)));
    EXPECT_TRUE(stageShowsText(QStringLiteral("CANCEL")));
    EXPECT_TRUE(G.orderData.empty()) << "nothing is restored without OK";
    EXPECT_EQ(saves(), 0);
}

struct NoOffer {
    const char *edge;
    std::optional<QByteArray> file; // none: no backup at all
};

class StartupOfferNone : public BackupTest, public ::testing::WithParamInterface<NoOffer> {};

TEST_P(StartupOfferNone, asksNothing)
{
    if (GetParam().file)
        writeDoc(kOrdersFile, *GetParam().file);
    oLib::offerStartupRestore();
    EXPECT_EQ(itemNamed(QStringLiteral("Alert Button OK")), nullptr);
    // A set startupBackup stands for a question that is still open and changes what later saves
    // write, so it must stay empty when nothing was asked.
    EXPECT_FALSE(G.startupBackup);
}

INSTANTIATE_TEST_SUITE_P(Backup, StartupOfferNone,
                         ::testing::Values(NoOffer{"noBackup", std::nullopt}, NoOffer{"backupWithoutOrders", "{}"}),
                         [](const ::testing::TestParamInfo<NoOffer> &i) { return std::string(i.param.edge); });

TEST_F(BackupTest, unreadableBackupAtStartIsKeptAsideForTheNextSaveNotToOverwrite)
{
    const QByteArray broken = R"({"00000000000000000000000000000001":{"orderStatus":"LI)";
    writeDoc(kOrdersFile, broken);
    oLib::offerStartupRestore();
    EXPECT_EQ(itemNamed(QStringLiteral("Alert Button OK")), nullptr);
    EXPECT_TRUE(console->has(QStringLiteral("ERROR: the order backup cannot be read")));
    // This save replaces orders.json. The damaged bytes must by then lie unchanged in the file
    // ending in .bad, and the new backup holds just the new order.
    drawn(1);
    EXPECT_EQ(plat::readFile(plat::pathFor(kOrdersFile + QStringLiteral(".bad"))).value_or(""), broken);
    EXPECT_EQ(readBackup()->keys(), QStringList{hexKey(1)});
}

// Orders that arrive while the question is open: a new one, and one whose
// key the backup holds too (the one in memory is the newer).
class StartupOfferOpen : public BackupTest {
protected:
    // Leaves the question open with orders on both sides. The backup must be on disk before the
    // offer reads it, and the new order takes its number after the offer, so that 1 to 6 are
    // already in use. If the assertion fails, the test body does not run.
    void SetUp() override
    {
        BackupTest::SetUp();
        writeBackup(serviceOrders());
        oLib::offerStartupRestore();
        ASSERT_TRUE(G.startupBackup);
        G.orderData.insert(hexKey(20), order(oLib::OrderStatus::Live, oLib::nextTicketNumber(), 300));
        OrderRecord newer = order(oLib::OrderStatus::Live, 2, 12);
        // Marks the version in memory of an order that the backup also holds, so the tests can
        // tell which one was kept.
        newer.checkNumber = QStringLiteral("in memory");
        G.orderData.insert(hexKey(2), newer);
        oLib::saveOrdersAfterDrawing();
    }
};

TEST_F(StartupOfferOpen, everySaveKeepsTheBackupsOrdersAndNewOrdersTakeFreeNumbers)
{
    std::optional<OrderStore> back = readBackup();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->size(), 7) << "the six of the backup and the new one";
    EXPECT_EQ(back->find(hexKey(2))->checkNumber, QStringLiteral("in memory"));
    EXPECT_EQ(back->find(hexKey(5))->orderStatus, oLib::OrderStatus::Finished);
    EXPECT_EQ(G.orderData.find(hexKey(20))->ticketNumber, 7) << "1 to 6 are the backup's";

    // A kill now loses nothing; the same holds for a save that waited.
    G.orderData.insert(hexKey(21), order(oLib::OrderStatus::Live, oLib::nextTicketNumber(), 300));
    EXPECT_EQ(G.orderData.find(hexKey(21))->ticketNumber, 8);
    oLib::saveOrdersAfterDrawing();
    // The second drawing falls inside the second after the first save, so its save waits. This
    // lets it run and shows that a waiting save includes the backup's orders too.
    advance(1000);
    back = readBackup();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->size(), 8);
}

TEST_F(StartupOfferOpen, okAddsTheBackupsOrdersToThoseInMemoryAndRebuildsTheScreens)
{
    // Copied before the button is pressed, since the restore works on the store itself.
    const OrderRecord inMemory = *G.orderData.find(hexKey(2));
    pressButton(QStringLiteral("OK"));
    EXPECT_TRUE(console->has(QStringLiteral("User confirmed OK to proceed with restore from file")));
    EXPECT_EQ(G.orderData.size(), 7);
    EXPECT_EQ(*G.orderData.find(hexKey(2)), inMemory) << "an order in memory stays as it is";
    EXPECT_TRUE(G.orderData.contains(hexKey(20))) << "orders since the start are never dropped";
    const OrderStore backup = serviceOrders();
    // Key 2 is left out because there the order in memory wins over the backup's.
    for (int n : {1, 3, 4, 5, 6})
        EXPECT_EQ(*G.orderData.find(hexKey(n)), *backup.find(hexKey(n))) << n;
    EXPECT_EQ(G.orderData.keys().first(), hexKey(1)) << "the older orders first";
    EXPECT_FALSE(G.startupBackup);
    EXPECT_TRUE(G.restoringBackup);
    EXPECT_TRUE(console->has(QStringLiteral("*** reInit Called From orderLib.offerStartupRestore")));
    EXPECT_EQ(readBackup()->size(), 7);
}

TEST_F(StartupOfferOpen, cancelKeepsTheOrdersInMemoryAndTheNextSaveWritesThemAlone)
{
    pressButton(QStringLiteral("CANCEL"));
    EXPECT_TRUE(console->has(QStringLiteral("User CANCELLED restore from file")));
    // Memory lists keys in the order they were inserted, 20 before 2. The file read further down
    // gives 2 before 20, since a JSON object in Qt is sorted by key.
    EXPECT_EQ(G.orderData.keys(), (QStringList{hexKey(20), hexKey(2)}));
    EXPECT_FALSE(G.startupBackup);
    EXPECT_FALSE(G.restoringBackup);
    // Memory holds the tickets 7 and 2. Number 1 was taken only by the backup, so it is free again
    // after CANCEL.
    EXPECT_EQ(oLib::nextTicketNumber(), 1);
    advance(1000);
    oLib::saveOrders();
    EXPECT_EQ(readBackup()->keys(), (QStringList{hexKey(2), hexKey(20)}));
}

// -- a backup through a restart of the program --

// A document from tools/orders as the receiver hands it on.
class BackupRoundTrip : public BackupTest {
protected:
    // The program's scenes and timers go first, while the platform they use is still there; the
    // base class takes that down last.
    void TearDown() override
    {
        stopProgram();
        plat::setUnhandledErrorListener(nullptr);
        BackupTest::TearDown();
    }
    // Serves both the end of a test and the start of the next run. The timers are cancelled
    // through the ids kept in G, so this must come before resetGlobals(), which would forget the
    // ids and leave the timers running.
    void stopProgram()
    {
        sceneMan::removeAllScenes();
        for (plat::TimerId t : {G.liveStatsTimer, G.orderTickTimer, G.logFlushTimer, G.InitPokeTimer})
            plat::clock().cancel(t);
    }
    // The program as a new process starts it, on the same documents folder.
    void startProgram()
    {
        // The order matters: the old director goes before the stage is replaced, and the new one
        // comes after it. Globals are reset before init(). The documents folder and the clock are
        // left as they are, so the backup survives and time runs on.
        stopProgram();
        plat::setDirector(nullptr);
        plat::setStage(std::make_unique<plat::Stage>(480, 320));
        plat::stage().setWindowSize(QSize(1920, 1080));
        plat::setDirector(std::make_unique<plat::Director>());
        plat::setInput(std::make_unique<plat::Input>());
        plat::setDevice(std::make_unique<plat::FakeDevice>());
        resetGlobals();
        // The console goes with the old state.
        console.reset();
        // The old capture was dropped first because a plain assignment would build the new one
        // while the old one still existed.
        console = std::make_unique<ConsoleCapture>();
        init();
        runUntil([] { return !G.isStartup; });
    }
    void runUntil(const std::function<bool()> &done)
    {
        // Advances the virtual clock by 10 ms at a time, for at most 20 seconds of it. The
        // condition is tested before each step, so nothing moves if it already holds.
        for (int ms = 0; ms < 20000 && !done(); ms += 10)
            advance(10);
        ASSERT_TRUE(done());
    }
    // Collects the tickets lying on the order grid, or on the recall grid for any other kind. The
    // cast skips children that are not tickets, and the list is empty while the grid does not
    // exist.
    static std::vector<oLib::OrderTicket *> gridTickets(oLib::GridKind kind = oLib::GridKind::Order)
    {
        std::vector<oLib::OrderTicket *> out;
        plat::kit::ScrollView *grid =
            kind == oLib::GridKind::Order ? G.orderScrollView.data() : G.recallScrollView.data();
        if (grid)
            for (QGraphicsItem *child : grid->content()->childItems())
                if (auto *t = dynamic_cast<oLib::OrderTicket *>(child))
                    out.push_back(t);
        return out;
    }
    // Searches the order grid only, so pegged and finished orders give null. Each ticket on the
    // grid must have its order in the store, because the record is read without a check.
    static oLib::OrderTicket *ticketOf(const QString &check)
    {
        for (oLib::OrderTicket *t : gridTickets())
            if (G.orderData.find(t->orderInd)->checkNumber == check)
                return t;
        return nullptr;
    }
    // What finishing leaves behind: the order finished now, its ticket gone
    // from the order grid.
    static void finish(const QString &check)
    {
        oLib::OrderTicket *ticket = ticketOf(check);
        ASSERT_NE(ticket, nullptr) << check.toStdString();
        oLib::OrderRecord *r = G.orderData.find(ticket->orderInd);
        r->orderStatus = oLib::OrderStatus::Finished;
        r->timerValue = plat::clock().epochSeconds();
        r->timerColour = std::array<double, 4>{1, 0.75, 0, 1};
        // Position and length are read from the ticket, so its tiles must be given back before it
        // is destroyed. Nothing is saved here; the caller has to do that.
        oLib::releaseTiles({.pos = *ticket->pos, .length = ticket->ticketLength, .kind = oLib::GridKind::Order});
        plat::destroyItem(ticket);
    }
};

TEST_F(BackupRoundTrip, restoredAfterARestartEveryOrderIsBackWithItsTimerAndNothingPrints)
{
    startProgram();
    const QStringList documents{"simple.xml",   "eat-in.xml",   "condiments-messages.xml",
                                "webshop.xml", "customer.xml", "set-menu.xml"};
    for (const QString &doc : documents) {
        oLib::processXML(orderFile(doc));
        // Spaces the orders 90 seconds apart, so their timers stand at different values and a swap
        // between two of them would show.
        advance(90 * 1000);
    }
    ASSERT_EQ(gridTickets().size(), 6u);
    // Of the six orders one is pegged here and two are finished below, which leaves the three live
    // ones expected on the grid after the restore.
    ASSERT_NE(oLib::pegOrder(ticketOf(QStringLiteral("1043"))), nullptr);
    finish(QStringLiteral("1042"));
    advance(30 * 1000);
    finish(QStringLiteral("1061"));
    oLib::saveOrders(); // the peg's save
    oLib::waitForOrderSaves();
    const OrderStore saved = G.orderData;
    // The raw bytes are kept as well as the store: comparing them shows that neither the restart
    // nor CANCEL rewrote the file, even with equal content in another form.
    const QByteArray file = plat::readFile(plat::pathFor(kOrdersFile)).value_or("");

    startProgram();
    EXPECT_TRUE(G.orderData.empty()) << "nothing is restored without an answer";
    EXPECT_TRUE(gridTickets().empty());
    EXPECT_EQ(plat::readFile(plat::pathFor(kOrdersFile)).value_or(""), file) << "start-up writes no backup";
    EXPECT_TRUE(console->has(QStringLiteral("Order Tickets to Restore: 6")));
    pressButton(QStringLiteral("CANCEL"));
    EXPECT_EQ(plat::readFile(plat::pathFor(kOrdersFile)).value_or(""), file) << "CANCEL writes nothing";

    // Printing is switched on, so the check further down that no print thread exists shows that
    // the restore prints nothing, not that printing was off.
    G.config.set(QStringLiteral("printToKP"), true);
    oLib::loadOrders(QStringLiteral("scenes.restoreBackup"));
    EXPECT_TRUE(console->has(QStringLiteral("Order Tickets to Restore: 6")));
    pressButton(QStringLiteral("OK"));
    // OK only begins the rebuild of the screens; the clock has to run until it is finished before
    // the tickets can be looked at.
    runUntil([] { return !initInProgress(); });
    ASSERT_EQ(plat::director().currentName(), QStringLiteral("scenes.orders"));

    ASSERT_EQ(G.orderData.keys(), saved.keys());
    for (const auto &[key, before] : saved) {
        const OrderRecord &now = *G.orderData.find(key);
        SCOPED_TRACE(before.checkNumber.value_or("?").toStdString());
        EXPECT_EQ(now.orderStatus, before.orderStatus);
        EXPECT_EQ(now.ticketNumber, before.ticketNumber);
        EXPECT_EQ(now.receivedTime, before.receivedTime);
        EXPECT_EQ(now.items, before.items);
        if (before.orderStatus == oLib::OrderStatus::Finished) {
            EXPECT_EQ(now.timerValue, before.timerValue) << "the finish time";
            EXPECT_EQ(now.timerColour, before.timerColour);
        } else if (before.orderStatus == oLib::OrderStatus::Pegged) {
            EXPECT_EQ(now.timer->prevValue, before.timer->prevValue) << "the order timer kept for the unpeg";
            EXPECT_EQ(now.wasPegged, std::optional<bool>(true));
            EXPECT_NE(oLib::findPeggedTicket(key), nullptr) << "back on the peg board";
        } else {
            // The rebuild takes a fraction of a second: at most one tick.
            EXPECT_LE(*before.timerValue - *now.timerValue, 1);
            EXPECT_GE(*before.timerValue - *now.timerValue, 0);
        }
    }

    // The live orders stand on the grid, showing their own timers.
    std::vector<oLib::OrderTicket *> drawn = gridTickets();
    ASSERT_EQ(drawn.size(), 3u);
    for (oLib::OrderTicket *t : drawn) {
        const OrderRecord &r = *G.orderData.find(t->orderInd);
        EXPECT_EQ(r.orderStatus, oLib::OrderStatus::Live);
        ASSERT_TRUE(t->timertxt);
        EXPECT_EQ(t->timertxt->text(), fLib::SecondsToClock(double(*r.timerValue), false));
    }
    // Copies the key, not the ticket pointer, so the check after the clock has moved does not
    // depend on that ticket item.
    const QString first = drawn.front()->orderInd;
    const qint64 value = *G.orderData.find(first)->timerValue;
    advance(1000);
    EXPECT_EQ(*G.orderData.find(first)->timerValue, value - 1) << "the restored timer runs on";

    // The finished orders are back on the archive grid.
    std::vector<oLib::OrderTicket *> archived = gridTickets(oLib::GridKind::Archive);
    ASSERT_EQ(archived.size(), 2u);
    for (oLib::OrderTicket *t : archived)
        EXPECT_EQ(G.orderData.find(t->orderInd)->orderStatus, oLib::OrderStatus::Finished);

    EXPECT_FALSE(G.printTicketThread.isValid()) << "no kitchen print for restored orders";
    EXPECT_FALSE(G.restoringBackup);
    // Drawing the archive after the restore has saved the restored orders again.
    const std::optional<OrderStore> after = readBackup();
    ASSERT_TRUE(after);
    EXPECT_EQ(after->keys(), saved.keys());
    for (const auto &[key, before] : saved)
        EXPECT_EQ(after->find(key)->orderStatus, before.orderStatus);
}

// A status the program has no name for is kept as text in otherStatus. Such an order is counted in
// the question and stays in the store, but appears on no grid and no peg board.
TEST_F(BackupRoundTrip, orderOfAnotherStatusIsKeptDrawnNowhereAndSavedBackAsItWas)
{
    OrderStore store;
    store.insert(hexKey(1), order(oLib::OrderStatus::Live, 1, 1150));
    OrderRecord held = order(oLib::OrderStatus::Other, 2, 500);
    held.otherStatus = QStringLiteral("HELD");
    store.insert(hexKey(2), held);
    writeBackup(store);

    startProgram();
    EXPECT_TRUE(console->has(QStringLiteral("Order Tickets to Restore: 2")));
    pressButton(QStringLiteral("OK"));
    runUntil([] { return !initInProgress(); });

    ASSERT_TRUE(G.orderData.contains(hexKey(2)));
    EXPECT_EQ(G.orderData.find(hexKey(2))->orderStatus, oLib::OrderStatus::Other);
    const std::vector<oLib::OrderTicket *> drawn = gridTickets();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn.front()->orderInd, hexKey(1));
    EXPECT_TRUE(gridTickets(oLib::GridKind::Archive).empty());
    EXPECT_EQ(oLib::findPeggedTicket(hexKey(2)), nullptr);

    oLib::saveOrders();
    oLib::waitForOrderSaves();
    // Looks at the raw JSON, because what counts is the status text in the file: HELD must come
    // out as it went in, not as some general word for other statuses.
    const QJsonObject saved = plat::loadTable(kOrdersFile).value_or(QJsonValue()).toObject();
    EXPECT_EQ(saved.value(hexKey(2)).toObject().value("orderStatus"), QJsonValue("HELD"));
    EXPECT_EQ(saved.value(hexKey(1)).toObject().value("orderStatus"), QJsonValue("LIVE"));
}

TEST_F(BackupRoundTrip, threeOrdersFromTheTillInOneSecondAreAllInTheFileAtItsEnd)
{
    startProgram();
    // The orders come in the first half of one second of the clock.
    advance(1000 - clock().msSinceStart() % 1000 + 100);
    // If the clock stood at 3470 ms, the step above was 1000 - 470 + 100 = 630 and this is 4100.
    // The orders then come at 4100, 4350 and 4600.
    const qint64 first = clock().msSinceStart();
    oLib::processXML(orderFile(QStringLiteral("simple.xml")));
    advance(250);
    oLib::processXML(orderFile(QStringLiteral("eat-in.xml")));
    advance(250);
    oLib::processXML(orderFile(QStringLiteral("webshop.xml")));
    ASSERT_EQ(gridTickets().size(), 3u);
    EXPECT_EQ(readBackup()->size(), 1) << "the first ticket saved at once, the others wait";

    // Advances just to the end of the second after the first save: in the example 4100 + 1000 -
    // 4600 = 500, which reaches 5100, when the waiting save is due.
    advance(first + 1000 - clock().msSinceStart());
    const std::optional<OrderStore> back = readBackup();
    ASSERT_TRUE(back);
    QStringList saved = back->keys();
    QStringList drawn = G.orderData.keys();
    // The file gives its keys sorted and memory gives them as they arrived, so both are sorted;
    // only the set of orders matters here.
    saved.sort();
    drawn.sort();
    EXPECT_EQ(saved.join(QLatin1Char(' ')).toStdString(), drawn.join(QLatin1Char(' ')).toStdString());
    EXPECT_EQ(saves(), 2);
}

} // namespace
