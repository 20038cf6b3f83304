// The whole road of an order on the offscreen platform with the real orders
// screen, the toolbar, the archive screen and the one-second ticks of the
// run frame: tills over loopback (a separate thread that sends, half-closes
// and waits for the display's close, as a print client does), the intake,
// the drawing of the ticket and the frames that show it.
//
// The figures that need no socket run on the virtual clock, so that an
// evening of ten thousand orders takes seconds; their files go to /dev/shm
// when it exists, so that the disk's sync is left out of them. The others
// run on the program's real clock and write to the temporary folder.
//
// Process figures (CPU time, resident set, heap) are read from the system;
// the resident set and the heap are reported only where the system tells
// them (Linux with glibc).

#include "app/startup.h"
#include "globals.h"
#include "modules/flib.h"
#include "modules/logging.h"
#include "modules/network.h"
#include "modules/orderLib/backup.h"
#include "modules/orderLib/backupWriter.h"
#include "modules/orderLib/grid.h"
#include "modules/orderLib/orderLib.h"
#include "modules/orderLib/placement.h"
#include "modules/orderLib/stats.h"
#include "modules/orderLib/ticket.h"
#include "modules/orderLib/timers.h"
#include "modules/toolbar/toolbar.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/scene.h"
#include "platform/stage.h"
#include "platform/teardown.h"
#include "scenes/sceneManager.h"
#include "scenes/sceneRegistry.h"

#include <benchmark/benchmark.h>

#include "support/stats.h"

#include "fakeTill.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHostAddress>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#if defined(Q_OS_WIN)
#include <winsock2.h>
#else
#include <sys/socket.h>
#endif
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

using Clock = std::chrono::steady_clock;
using oLib::OrderTicket;

// --- Measures of the process --------------------------------------------

double cpuSeconds()
{
    return double(std::clock()) / CLOCKS_PER_SEC;
}

// The resident set in MB, or 0 where the system does not tell it.
double rssMb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

// The bytes the heap has handed out and not had back, or 0.
double heapMb()
{
#if defined(__GLIBC__)
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
#else
    return 0;
#endif
}

// --- Orders ---------------------------------------------------------------

// A document of `items` lines as a till sends it: main items, each fourth
// line a condiment of the item before it, in a few categories.
QByteArray orderDocument(int items, int consec, bool peg = false)
{
    QByteArray d;
    d.reserve(200 + items * 220);
    d += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<KPPRINT>\n<HEADER>\n<CHECKNUMBER>" +
         QByteArray::number(1000 + consec % 9000) + "</CHECKNUMBER>\n<TABLE>" + QByteArray::number(consec % 40 + 1) +
         "</TABLE>\n<COVERS>2</COVERS>\n</HEADER>\n";
    for (int i = 0; i < items; ++i) {
        const bool condiment = i % 4 == 3;
        d += "<ITEM Colour=\"000000\" Indent=\"" + QByteArray(condiment ? "1" : "0") + "\">" +
             (condiment ? "No Onions " : "Grilled Dish ") + QByteArray::number(i + 1) + "\n<QTY>" +
             QByteArray::number(i % 3 + 1) + "</QTY>\n<RECORD>" + QByteArray::number(100 + i) +
             "</RECORD>\n<DEPT number=\"" + QByteArray::number(i % 5 + 1) + "\" name=\"Mains\"/>\n<GROUP number=\"" +
             QByteArray::number(i % 7 + 1) + "\" name=\"Grill\"/>\n<CAT number=\"" + QByteArray::number(i % 3 + 1) +
             "\" name=\"Hot\"/>\n" + (condiment ? "<CONDIMENT/>\n" : "") + "<NUMBER>" + QByteArray::number(i + 1) +
             "</NUMBER>\n</ITEM>\n";
    }
    if (peg)
        d += "<ITEM Colour=\"FF0000\" Indent=\"0\">#PLVPEGFOR# 10\n<TEXTMESSAGE/>\n</ITEM>\n";
    d += "<TRAILER>\n<CLERK>Marta</CLERK>\n<MACHINE>TILL 2</MACHINE>\n<TIME>19:42</TIME>\n<CONSEC>" +
         QByteArray::number(consec) + "</CONSEC>\n</TRAILER>\n</KPPRINT>\n";
    return d;
}

// The text the receiver hands to the intake: line ends removed.
QString intakeText(const QByteArray &document)
{
    QByteArray d = document;
    d.removeIf([](char c) { return c == '\n' || c == '\r'; });
    return QString::fromUtf8(d);
}

// The order that arrived last, or an empty key.
QString lastKey()
{
    return G.orderData.empty() ? QString() : std::prev(G.orderData.end())->first;
}

// Takes an order and its ticket away as if it had never come.
void removeOrder(const QString &key)
{
    oLib::OrderRecord *r = G.orderData.find(key);
    if (!r)
        return;
    if (auto *t = qobject_cast<OrderTicket *>(r->ticketObject.data())) {
        if (t->pos)
            oLib::releaseTiles(oLib::TileRun{*t->pos, t->ticketLength, oLib::GridKind::Order});
        plat::destroyItem(t);
    }
    G.orderData.erase(key);
}

// --- The display under test -------------------------------------------------

enum class Time { Real, Virtual };
// Where the display keeps its files: the temporary folder (a disk, whose
// sync the backup waits for) or memory.
enum class Files { OnDisk, InMemory };

QString fastFolder()
{
    return QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/plovara-bench-XXXXXX")
                                                     : QDir::tempPath() + QStringLiteral("/plovara-bench-XXXXXX");
}

// The platform the display runs on: the clock, a 1920 x 1080 window on the
// stage, the scene director, the input and fresh folders for its files.
class Platform {
public:
    Platform(Time time, Files files)
        : m_docs(time == Time::Virtual || files == Files::InMemory
                     ? fastFolder()
                     : QDir::tempPath() + QStringLiteral("/plovara-bench-XXXXXX")),
          m_caches(QDir::tempPath() + QStringLiteral("/plovara-bench-XXXXXX"))
    {
        plat::setDirector(nullptr);
        if (time == Time::Virtual) {
            auto c = std::make_unique<plat::VirtualClock>();
            c->setEpochStart(1'800'000'000);
            m_virtual = c.get();
            plat::setClock(std::move(c));
        } else {
            plat::setClock(plat::makeRealClock());
        }
        plat::setStage(std::make_unique<plat::Stage>());
        plat::setDirector(std::make_unique<plat::Director>());
        plat::setInput(std::make_unique<plat::Input>());
        plat::setDirPath(plat::Dir::Documents, m_docs.path());
        plat::setDirPath(plat::Dir::Caches, m_caches.path());
        plat::stage().setContentSize(480, 320);
        plat::stage().setWindowSize(QSize(1920, 1080));
        QGraphicsView *view = plat::stage().view();
        view->resize(1920, 1080);
        view->show();
    }

    ~Platform()
    {
        plat::takeDown();
    }

    plat::VirtualClock *virtualClock() const { return m_virtual; }

private:
    QTemporaryDir m_docs;
    QTemporaryDir m_caches;
    plat::VirtualClock *m_virtual = nullptr;
};

// The program as start-up leaves it on a 1920 x 1080 window: the toolbar, the
// orders and the archive screen loaded, the orders screen shown, the ticks of
// the run frame and the order receiver on a port of the system's choice.
class Display {
public:
    explicit Display(Time time, const QJsonObject &settings = {}, Files files = Files::OnDisk)
        : m_platform(time, files), m_virtual(m_platform.virtualClock())
    {
        resetGlobals();
        for (auto it = settings.begin(); it != settings.end(); ++it)
            G.config.set(it.key(), it.value());
        logging::setConsoleSink([](const QString &) {});
        G.logFlushTimer = logging::startPeriodicSave();
        fLib::fillThemeColors();
        fLib::setGlobals();
        toolBar::createToolbar();
        G.liveStatsTimer = plat::clock().repeat(1000, [](plat::TimerId) { oLib::countLiveTickets(); });
        G.orderTickTimer = plat::clock().repeat(1000, [](plat::TimerId) {
            oLib::doTimers();
            oLib::saveOrdersWhenDue();
        });
        G.isStartup = true;
        sceneMan::loadScene(scenes::kOrders, {{QStringLiteral("time"), 0}});
        sceneMan::loadScene(scenes::kArchive, {{QStringLiteral("time"), 0}});
        sceneMan::gotoScene(scenes::kOrders, {{QStringLiteral("time"), 0}});
        run(2000);
        G.isStartup = false;
        G.BLOCK_INPUT = false;
        if (!net::openServerSocket(0))
            std::abort();
        G.networkStarted = true;
        net::startAcceptPoll();
        settle();
    }

    ~Display()
    {
        sceneMan::removeAllScenes();
        toolBar::removeToolbar();
        logging::setConsoleSink({});
        resetGlobals();
    }

    bool isVirtual() const { return m_virtual != nullptr; }

    // Lets `ms` of the display's time pass: on the virtual clock a
    // millisecond at a time with the events between, on the real one by
    // running the event loop.
    void run(qint64 ms)
    {
        if (m_virtual) {
            for (qint64 t = 0; t < ms; t += 10) {
                QCoreApplication::processEvents();
                m_virtual->advance(10);
            }
            settle();
            return;
        }
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }

    // One second of the virtual clock in one step: the ticks and whatever
    // else is due, then the frame that shows them.
    void tickOneSecond()
    {
        m_virtual->advance(1000);
        settle();
    }

    // Runs what is pending, the frame included.
    static void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }

    // What a fill does with the log lines of its orders: drops them, so that
    // a benchmark of something else does not pay for the log, or keeps them
    // for the log's own flush, as the program does.
    enum class Log { Dropped, Kept };

    // N live orders of `items` lines, taken in straight from their text.
    void fill(int n, int items = 5, Log log = Log::Dropped)
    {
        for (int i = 0; i < n; ++i) {
            oLib::processXML(intakeText(orderDocument(items, 10'000 + m_consec++)));
            if (i % 50 == 49) {
                if (log == Log::Dropped)
                    G.PTDEBUGLOG.clear();
                settle();
            }
        }
        if (log == Log::Dropped)
            G.PTDEBUGLOG.clear();
        settle();
    }

    int nextConsec() { return m_consec++; }

private:
    Platform m_platform;
    plat::VirtualClock *m_virtual = nullptr;
    int m_consec = 1;
};

// Counts the frames the window paints.
class PaintCounter : public QObject {
public:
    PaintCounter() { plat::stage().view()->viewport()->installEventFilter(this); }
    ~PaintCounter() override
    {
        if (QGraphicsView *v = plat::stage().view())
            v->viewport()->removeEventFilter(this);
    }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// --- Tills --------------------------------------------------------------------

void halfClose(QTcpSocket &s)
{
#if defined(Q_OS_WIN)
    ::shutdown(SOCKET(s.socketDescriptor()), SD_SEND);
#else
    ::shutdown(int(s.socketDescriptor()), SHUT_WR);
#endif
}

struct Sent {
    Clock::time_point start;  // before the connect
    Clock::time_point closed; // the document written and the sending side closed
    Clock::time_point done;   // the display has closed its side
    bool ok = false;
};

// One order as a print client sends it: connect, send, half-close, read to
// the display's close. Runs on the tills' own thread.
Sent sendOrder(quint16 port, const QByteArray &document)
{
    Sent s;
    s.start = Clock::now();
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(10000))
        return s;
    socket.write(document);
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(10000))
            return s;
    halfClose(socket);
    s.closed = Clock::now();
    while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(20000))
        socket.readAll();
    s.done = Clock::now();
    s.ok = socket.state() != QAbstractSocket::ConnectedState;
    return s;
}

// A thread of tills that sends `documents` one after the other, each
// `spacingMs` after the start of the one before (0: back to back).
class Tills {
public:
    Tills(quint16 port, std::vector<QByteArray> documents, int spacingMs = 0)
        : m_sent(documents.size())
    {
        m_thread = std::thread([this, port, docs = std::move(documents), spacingMs] {
            const auto t0 = Clock::now();
            for (size_t i = 0; i < docs.size(); ++i) {
                if (spacingMs > 0)
                    std::this_thread::sleep_until(t0 + std::chrono::milliseconds(spacingMs * qint64(i)));
                const Sent s = sendOrder(port, docs[i]);
                {
                    const std::lock_guard<std::mutex> lock(m_mutex);
                    m_sent[i] = s;
                }
                m_count.store(int(i) + 1);
            }
            m_finished.store(true);
        });
    }
    ~Tills()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    bool finished() const { return m_finished.load(); }
    int count() const { return m_count.load(); }
    std::vector<Sent> sent()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_sent;
    }
    void join() { m_thread.join(); }

private:
    std::vector<Sent> m_sent;
    std::mutex m_mutex;
    std::atomic<int> m_count{0};
    std::atomic<bool> m_finished{false};
    std::thread m_thread;
};

// A receiver that only reads every connection to its end and closes it.
class NullReceiver {
public:
    NullReceiver()
    {
        m_server.listen(QHostAddress::AnyIPv4, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *s = m_server.nextPendingConnection()) {
                QObject::connect(s, &QTcpSocket::readyRead, s, [s] { s->readAll(); });
                QObject::connect(s, &QTcpSocket::disconnected, s, [this, s] {
                    ++received;
                    s->deleteLater();
                });
            }
        });
    }
    quint16 port() const { return m_server.serverPort(); }
    int received = 0;

private:
    QTcpServer m_server;
};

void pumpUntil(const std::function<bool()> &done, int limitMs = 120000)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(limitMs);
    while (!done() && Clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
}

std::vector<QByteArray> documents(int n, int firstConsec, bool peg = false, int items = 5)
{
    std::vector<QByteArray> out;
    out.reserve(size_t(n));
    for (int i = 0; i < n; ++i)
        out.push_back(orderDocument(items, firstConsec + i, peg));
    return out;
}

// Orders a second that `n` tills send back to back, measured to the last
// close of the display.
double backToBackRate(quint16 port, std::vector<QByteArray> docs, const std::function<bool(int)> &allIn)
{
    const int n = int(docs.size());
    const auto start = Clock::now();
    Tills tills(port, std::move(docs));
    pumpUntil([&] { return tills.finished() && allIn(n); });
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return seconds > 0 ? n / seconds : 0;
}

// --- The benchmarks -----------------------------------------------------------

constexpr int kBackToBackOrders = 300;
constexpr int kBackToBackRounds = 5;

// A round is a few tenths of a second, so one round of each is at the mercy
// of whatever else the machine does then: the rounds alternate, each display
// round on a fresh display, and the medians are reported with the ratio of
// each round's pair.
void BM_BackToBack(benchmark::State &state)
{
    std::vector<double> display, null, ratio;
    for (auto _ : state) {
        for (int round = 0; round < kBackToBackRounds; ++round) {
            double n = 0;
            {
                NullReceiver rx;
                n = backToBackRate(rx.port(), documents(kBackToBackOrders, 1), [&](int k) { return rx.received >= k; });
            }
            Display d(Time::Real);
            const int before = G.orderData.size();
            const double r = backToBackRate(net::serverPort(), documents(kBackToBackOrders, 1),
                                            [&](int k) { return G.orderData.size() - before >= k; });
            null.push_back(n);
            display.push_back(r);
            ratio.push_back(n > 0 ? r / n : 0);
        }
    }
    state.counters["null_orders_per_s"] = percentile(null, 0.5);
    state.counters["display_orders_per_s"] = percentile(display, 0.5);
    state.counters["ratio"] = percentile(ratio, 0.5);
    state.counters["ratio_lowest"] = *std::min_element(ratio.begin(), ratio.end());
}
BENCHMARK(BM_BackToBack)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_PeggingOrders(benchmark::State &state)
{
    constexpr int kOrders = 200;
    double rate = 0;
    for (auto _ : state) {
        Display d(Time::Real, QJsonObject{{QStringLiteral("peggingEnabled"), true}});
        rate = backToBackRate(net::serverPort(), documents(kOrders, 1, true),
                              [](int n) { return int(G.pegIndex.size()) >= n && !net::readingTill(); });
    }
    state.counters["orders_per_s"] = rate;
}
BENCHMARK(BM_PeggingOrders)->Iterations(1)->Unit(benchmark::kMillisecond);

// Orders 30 ms apart onto a display that holds `stored` live orders: the
// tills' time from connect to the display's close, and the time from the
// till's close to the ticket standing in the scene.
void BM_CloseToTicket(benchmark::State &state)
{
    const int stored = int(state.range(0));
    constexpr int kOrders = 100;
    std::vector<double> inScene, sender;
    for (auto _ : state) {
        state.PauseTiming();
        Display d(Time::Real);
        d.fill(stored);
        d.run(1200);
        state.ResumeTiming();
        const int base = G.orderData.size();
        std::vector<Clock::time_point> seen;
        Tills tills(net::serverPort(), documents(kOrders, 50'000), 30);
        pumpUntil([&] {
            while (int(seen.size()) < G.orderData.size() - base)
                seen.push_back(Clock::now());
            return tills.finished() && int(seen.size()) >= kOrders;
        });
        tills.join();
        const std::vector<Sent> sent = tills.sent();
        for (size_t i = 0; i < sent.size() && i < seen.size(); ++i) {
            if (!sent[i].ok)
                continue;
            inScene.push_back(std::chrono::duration<double, std::milli>(seen[i] - sent[i].closed).count());
            sender.push_back(std::chrono::duration<double, std::milli>(sent[i].done - sent[i].start).count());
        }
    }
    state.counters["in_scene_p50_ms"] = percentile(inScene, 0.5);
    state.counters["in_scene_p99_ms"] = percentile(inScene, 0.99);
    state.counters["sender_p50_ms"] = percentile(sender, 0.5);
    state.counters["sender_p99_ms"] = percentile(sender, 0.99);
}
BENCHMARK(BM_CloseToTicket)->Arg(0)->Arg(200)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);

// --- The start-up --------------------------------------------------------------

// A stand-in till on a thread of its own that answers each request a piece
// at a time, as a till over a busy network does, so that the sync of the
// start-up lasts a few seconds and orders keep coming meanwhile.
class SlowTill {
public:
    explicit SlowTill(const QString &folder)
    {
        m_thread.start();
        m_till = new plvtest::FakeTill;
        m_till->moveToThread(&m_thread);
        QMetaObject::invokeMethod(
            m_till,
            [this, folder] {
                m_till->setPassword(QStringLiteral("1234"));
                m_till->setFolder(folder);
                m_till->setReply(plvtest::FakeTill::Reply::Pieces);
                m_till->setPieceSize(8);
                m_till->setPieceInterval(40);
                if (m_till->listen())
                    m_port = m_till->port();
            },
            Qt::BlockingQueuedConnection);
    }
    ~SlowTill()
    {
        QMetaObject::invokeMethod(m_till, [this] { delete m_till; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    quint16 port() const { return m_port; }

private:
    QThread m_thread;
    plvtest::FakeTill *m_till = nullptr;
    quint16 m_port = 0;
};

// Writes a file of the sync's `syncMs` after the wait, standing in for a
// slow disk.
bool slowWrite(const QString &path, const QByteArray &data, bool ownerOnly, QString *error, int syncMs)
{
    if (syncMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(syncMs));
    return plat::writeFileAtomic(path, data, error, ownerOnly);
}

// The display as the program starts it, on the real clock, after a run
// that left its settings pointed at the till and the language file it
// fetched: `init` builds the screens, starts the receiver and syncs.
class StartingDisplay {
public:
    explicit StartingDisplay(int syncMs) : m_platform(Time::Real, Files::OnDisk)
    {
        resetGlobals();
        logging::setConsoleSink([](const QString &) {});
        plat::setFileWriteFunction([syncMs](const QString &path, const QByteArray &data, bool ownerOnly, QString *error) {
            return slowWrite(path, data, ownerOnly, error, syncMs);
        });
        G.orderBackupWriter = std::make_shared<oLib::BackupWriter>(
            [] {}, [syncMs](const QString &path, const plat::FileFill &fill, QString *error) {
                if (syncMs > 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(syncMs));
                return plat::writeFileAtomicInPieces(path, fill, error);
            });
    }
    ~StartingDisplay()
    {
        plat::waitForFileWrites();
        sceneMan::removeAllScenes();
        toolBar::removeToolbar();
        logging::setConsoleSink({});
        resetGlobals();
        plat::setFileWriteFunction({});
    }

    void start(quint16 tillPort, const QByteArray &language)
    {
        const QJsonObject link{{QStringLiteral("szTillIPAddress"), QStringLiteral("127.0.0.1")},
                               {QStringLiteral("port"), tillPort},
                               {QStringLiteral("szPassword"), QStringLiteral("1234")}};
        plat::writeFileAtomic(plat::pathFor(QStringLiteral("KVconfig.json")), plat::jsonEncode(link));
        plat::writeFileAtomic(plat::pathFor(QStringLiteral("PLVLanguage.def")), language);
        if (!net::openServerSocket(0))
            std::abort();
        init();
    }

private:
    Platform m_platform;
};

// Orders 30 ms apart from the start of the display on, while its start-up
// sync fetches the program data and the language file from a slow till: the
// worst and the 99th percentile from a till's close to its ticket in the
// scene, for the orders sent from the start of the sync until a second
// after it (and the rebuild it asked for) ended, and the worst of those sent
// from the sync's end on, which meet the rebuild; and the longest the
// display's loop went without a turn from the sync's end on, which orders
// 30 ms apart may miss. The first argument says
// whether the till's texts differ from those the display has (a first start,
// or new texts at the till), the second slows every file's sync by that many
// milliseconds. Orders sent before the receiver starts wait for the
// screens of the start-up by design; they are reported apart.
void BM_StartupSync(benchmark::State &state)
{
    const bool newTexts = state.range(0) != 0;
    const int syncMs = int(state.range(1));
    constexpr int kOrders = 250;
    const QByteArray language = "38=Sync Now\n";
    std::vector<double> during, afterSync, early;
    double ticketsAtSyncEnd = 0, rebuilt = 0, syncSeconds = 0, longestStall = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir tillFolder;
        StartingDisplay d(syncMs);
        for (const Globals::ProgramDataFile &entry : G.comms) {
            QFile f(QDir(tillFolder.path()).filePath(entry.fileNum + QStringLiteral(".xml")));
            if (f.open(QIODevice::WriteOnly))
                f.write("<PROGRAMDATA><DATA><RECORD>12</RECORD><KEYTYPE>163</KEYTYPE><NAME>EAT IN</NAME></DATA>"
                        "</PROGRAMDATA>");
        }
        QFile tillLanguage(QDir(tillFolder.path()).filePath(QStringLiteral("PLVLanguage.def")));
        if (tillLanguage.open(QIODevice::WriteOnly))
            tillLanguage.write(newTexts ? language + "12=OPEN\n" : language);
        tillLanguage.close();
        SlowTill till(tillFolder.path());
        state.ResumeTiming();

        d.start(till.port(), language);
        const auto start = Clock::now();
        Tills tills(net::serverPort(), documents(kOrders, 70'000), 30);
        std::vector<Clock::time_point> seen;
        std::optional<Clock::time_point> receiverAt, syncEndAt, rebuildEndAt;
        bool rebuilding = false;
        Clock::time_point lastTurn = Clock::now();
        pumpUntil([&] {
            const auto now = Clock::now();
            // The display answers nothing between two turns of its loop.
            if (syncEndAt)
                longestStall = std::max(longestStall, std::chrono::duration<double, std::milli>(now - lastTurn).count());
            lastTurn = now;
            while (int(seen.size()) < G.orderData.size())
                seen.push_back(now);
            if (!receiverAt && G.networkStarted)
                receiverAt = now;
            if (receiverAt && !syncEndAt && G.syncThread.isValid() && G.syncThread.isDead()) {
                syncEndAt = now;
                ticketsAtSyncEnd = G.orderData.size();
            }
            if (syncEndAt && initInProgress())
                rebuilding = true;
            if (syncEndAt && !rebuildEndAt && !initInProgress())
                rebuildEndAt = now;
            return tills.finished() && int(seen.size()) >= kOrders && rebuildEndAt
                   && now - *rebuildEndAt > std::chrono::seconds(1);
        });
        tills.join();
        rebuilt = rebuilding ? 1 : 0;
        if (syncEndAt && receiverAt)
            syncSeconds = std::chrono::duration<double>(*syncEndAt - *receiverAt).count();
        const auto windowEnd = rebuildEndAt ? *rebuildEndAt + std::chrono::seconds(1) : start;
        const std::vector<Sent> sent = tills.sent();
        for (size_t i = 0; i < sent.size() && i < seen.size(); ++i) {
            if (!sent[i].ok || !receiverAt)
                continue;
            const double ms = std::chrono::duration<double, std::milli>(seen[i] - sent[i].closed).count();
            if (sent[i].start < *receiverAt)
                early.push_back(ms);
            else if (sent[i].closed <= windowEnd)
                during.push_back(ms);
            if (syncEndAt && sent[i].closed >= *syncEndAt && sent[i].closed <= windowEnd)
                afterSync.push_back(ms);
        }
    }
    state.counters["during_sync_worst_ms"] = during.empty() ? 0 : *std::max_element(during.begin(), during.end());
    state.counters["during_sync_p99_ms"] = percentile(during, 0.99);
    state.counters["during_sync_orders"] = double(during.size());
    state.counters["from_sync_end_worst_ms"] =
        afterSync.empty() ? 0 : *std::max_element(afterSync.begin(), afterSync.end());
    state.counters["longest_stall_from_sync_end_ms"] = longestStall;
    state.counters["tickets_at_sync_end"] = ticketsAtSyncEnd;
    state.counters["sync_s"] = syncSeconds;
    state.counters["rebuilt"] = rebuilt;
    state.counters["before_receiver_worst_ms"] = early.empty() ? 0 : *std::max_element(early.begin(), early.end());
}
BENCHMARK(BM_StartupSync)
    ->ArgNames({"new_texts", "sync_ms"})
    ->Args({0, 0})
    ->Args({0, 140})
    ->Args({1, 0})
    ->Args({1, 140})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The CPU time of one second of the display with `live` tickets: the ticks
// of the run frame and the frames they cause.
void BM_TickCpu(benchmark::State &state)
{
    const int live = int(state.range(0));
    Display d(Time::Virtual);
    d.fill(live);
    for (int i = 0; i < 3; ++i)
        d.tickOneSecond();
    PaintCounter frames;
    double cpu = 0;
    int ticks = 0;
    for (auto _ : state) {
        const double c0 = cpuSeconds();
        d.tickOneSecond();
        cpu += cpuSeconds() - c0;
        ++ticks;
    }
    state.counters["cpu_ms_per_s"] = ticks ? cpu * 1000 / ticks : 0;
    state.counters["frames_per_tick"] = ticks ? double(frames.paints) / ticks : 0;
}
BENCHMARK(BM_TickCpu)->Arg(0)->Arg(200)->Arg(1000)->Iterations(30)->Unit(benchmark::kMillisecond);

// One order of `items` lines from its text to its ticket in the scene, and
// the frame that shows it. The files are kept in memory: the backup's sync
// is measured on the road above.
void BM_Intake(benchmark::State &state)
{
    const int items = int(state.range(0));
    Display d(Time::Real, {}, Files::InMemory);
    std::vector<double> intake, frame;
    for (auto _ : state) {
        state.PauseTiming();
        const QString text = intakeText(orderDocument(items, d.nextConsec()));
        Display::settle();
        state.ResumeTiming();
        const auto t0 = Clock::now();
        oLib::processXML(text);
        const auto t1 = Clock::now();
        Display::settle();
        const auto t2 = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        intake.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        frame.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
        state.PauseTiming();
        removeOrder(lastKey());
        G.PTDEBUGLOG.clear();
        Display::settle();
        state.ResumeTiming();
    }
    state.counters["intake_p50_ms"] = percentile(intake, 0.5);
    state.counters["frame_after_p50_ms"] = percentile(frame, 0.5);
}
BENCHMARK(BM_Intake)->Arg(10)->Iterations(200)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Intake)->Arg(100)->Iterations(100)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Intake)->Arg(1000)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Intake)->Arg(5000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// The memory of the display with 1000 live tickets, as the program has them:
// the orders arrive in one burst, their log lines wait for the log's periodic
// flush, and the figure is taken once that flush has run, half a minute on.
// The resident set right after the burst is shown beside it. The resident set
// is the whole process's: run this benchmark on its own for the program's
// figure.
void BM_MemoryAt1000Live(benchmark::State &state)
{
    constexpr int kLive = 1000;
    double rss = 0, rssBefore = 0, rssBurst = 0, heapPerTicket = 0, itemsPerTicket = 0, tilesPerTicket = 0;
    for (auto _ : state) {
        Display d(Time::Virtual);
        d.tickOneSecond();
        rssBefore = rssMb();
        const double heapBefore = heapMb();
        const qsizetype itemsBefore = plat::stage().view()->scene()->items().size();
        const int tilesBefore = oLib::tileIndex(oLib::GridKind::Order).tileCount();
        d.fill(kLive, 5, Display::Log::Kept);
        d.tickOneSecond();
        rssBurst = rssMb();
        const qint64 toTheFlush = G.debugInterval / 1000 + 1; // seconds
        for (qint64 s = 0; s < toTheFlush; ++s)
            d.tickOneSecond();
        rss = rssMb();
        heapPerTicket = (heapMb() - heapBefore) * 1024.0 / kLive;
        itemsPerTicket = double(plat::stage().view()->scene()->items().size() - itemsBefore) / kLive;
        tilesPerTicket = double(oLib::tileIndex(oLib::GridKind::Order).tileCount() - tilesBefore) / kLive;
    }
    state.counters["items_per_ticket"] = itemsPerTicket;
    state.counters["tiles_per_ticket"] = tilesPerTicket;
    state.counters["rss_mb"] = rss;
    state.counters["rss_after_burst_mb"] = rssBurst;
    state.counters["rss_empty_screen_mb"] = rssBefore;
    state.counters["heap_kb_per_ticket"] = heapPerTicket;
}
BENCHMARK(BM_MemoryAt1000Live)->Iterations(1)->Unit(benchmark::kMillisecond);

// A steady evening on the virtual clock: an order a second, each finished
// three seconds after it came, the archive culled to its maximum. The heap
// after 500 orders and after 10 000.
void BM_SteadyEvening(benchmark::State &state)
{
    constexpr int kEarly = 500;
    constexpr int kLate = 10'000;
    double early = 0, late = 0;
    int archiveTiles = 0;
    for (auto _ : state) {
        Display d(Time::Virtual, QJsonObject{{QStringLiteral("maxFinishedTickets"), 20}});
        std::vector<QString> arrived;
        for (int i = 1; i <= kLate; ++i) {
            oLib::processXML(intakeText(orderDocument(5, d.nextConsec())));
            arrived.push_back(lastKey());
            if (arrived.size() > 3) {
                const QString key = arrived[arrived.size() - 4];
                const oLib::OrderRecord *r = G.orderData.find(key);
                if (r && r->ticketObject) {
                    G.orderTicketSelected = r->ticketObject.data();
                    toolBar::finishButtonPress(true);
                }
            }
            d.tickOneSecond();
            if (i == kEarly)
                early = heapMb();
        }
        late = heapMb();
        archiveTiles = oLib::tileIndex(oLib::GridKind::Archive).tileCount();
    }
    state.counters["heap_after_500_mb"] = early;
    state.counters["heap_after_10000_mb"] = late;
    state.counters["growth_mb"] = late - early;
    state.counters["archive_tiles"] = archiveTiles;
}
BENCHMARK(BM_SteadyEvening)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
