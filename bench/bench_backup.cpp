// The order backup and the grids over a long evening, on the program's
// virtual clock with its real screens:
// - what a save costs the display thread with 0, 200 and 1000 orders
//   stored, beside what the same save cost when it encoded and wrote the
//   file there (the synchronous path, rebuilt here from the same calls);
// - how many orders a second the display takes in when each one pegs
//   itself (each peg saves the backup);
// - a steady evening (an order a second, each finished three seconds after
//   it came, the archive culled to 21 finished): the tiles of both grids
//   and the heap in use after 500 and after 10 000 orders.

#include "app/startup.h"
#include "globals.h"
#include "modules/logging.h"
#include "modules/orderLib/backup.h"
#include "modules/orderLib/grid.h"
#include "modules/orderLib/orderLib.h"
#include "modules/toolbar/toolbar.h"
#include "platform/device.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/scene.h"
#include "platform/sound.h"
#include "platform/stage.h"
#include "platform/teardown.h"
#include "scenes/sceneManager.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QGraphicsScene>
#include <QTemporaryDir>

#include <chrono>
#include <memory>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

using WallClock = std::chrono::steady_clock;

// Bytes the allocator has handed out from the main arena and not had back
// (the backup writer's thread has an arena of its own); -1 where the C
// library does not say.
double heapInUse()
{
#if defined(__GLIBC__)
    return double(mallinfo2().uordblks);
#else
    return -1;
#endif
}

QString sampleOrder(const char *name)
{
    QFile f(QStringLiteral(PLV_SOURCE_DIR "/tools/orders/") + QLatin1String(name));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The program started on the virtual clock in a folder of its own, as a
// kitchen starts it, with its start-up run to the end.
class Program {
public:
    Program()
    {
        plat::setDirPath(plat::Dir::Documents, m_docs.path());
        plat::setDirPath(plat::Dir::Caches, m_caches.path());
        auto clock = std::make_unique<plat::VirtualClock>();
        m_clock = clock.get();
        plat::setDirector(nullptr);
        plat::setClock(std::move(clock));
        plat::setStage(std::make_unique<plat::Stage>(480, 320));
        plat::stage().setWindowSize(QSize(1920, 1080));
        plat::setDirector(std::make_unique<plat::Director>());
        plat::setInput(std::make_unique<plat::Input>());
        plat::setDevice(std::make_unique<plat::FakeDevice>());
        plat::setSound(std::make_unique<plat::Sound>(std::make_unique<plat::RecordingSoundBackend>()));
        resetGlobals();
        logging::setConsoleSink([](const QString &) {});
        init();
        for (int ms = 0; ms < 20000 && G.isStartup; ms += 10)
            m_clock->advance(10);
    }
    ~Program()
    {
        oLib::stopOrderSaves();
        sceneMan::removeAllScenes();
        toolBar::removeToolbar();
        for (plat::TimerId t : {G.liveStatsTimer, G.orderTickTimer, G.logFlushTimer, G.InitPokeTimer})
            plat::clock().cancel(t);
        resetGlobals();
        plat::setSound(nullptr);
        plat::setDevice(nullptr);
        plat::takeDown();
    }
    void advance(qint64 ms)
    {
        m_clock->advance(ms);
        // What the event loop would do meanwhile: the scene's own queued
        // work (the polish of new items) and the deletions left for later.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The in-memory log is written out every 30 s on the program's clock.
        G.PTDEBUGLOG.clear();
    }
    // Finishes the order with the toolbar's FINISH, as a cook does.
    static void finish(const QString &key)
    {
        const oLib::OrderRecord *r = G.orderData.find(key);
        if (!r || !r->ticketObject)
            return;
        G.orderTicketSelected = r->ticketObject;
        toolBar::togglePressed(toolBar::Mode::Finish, true);
        toolBar::actionOrderTicket(toolBar::InputMethod::Touch);
    }

private:
    QTemporaryDir m_docs;
    QTemporaryDir m_caches;
    plat::VirtualClock *m_clock = nullptr;
};

// A stored order as the tills send them: six lines.
oLib::OrderRecord storedOrder(int n)
{
    oLib::OrderRecord r;
    r.orderStatus = oLib::OrderStatus::Live;
    r.checkNumber = QString::number(1000 + n);
    r.tableNumber = QString::number(n % 40);
    r.consec = QString::number(88000 + n);
    r.clerk = QStringLiteral("Marta");
    r.machine = QStringLiteral("TILL 2");
    r.time = QStringLiteral("19:42");
    r.ticketNumber = n;
    r.receivedTime = 1797999000 + n;
    r.timerValue = 1200;
    r.timer = oLib::OrderTimer{.decrease = true, .increase = false, .running = true, .prevValue = {}, .isNegative = false};
    for (const char *name : {"Ribeye Steak", "Medium Rare", "Peppercorn Sauce", "NO MUSHROOMS", "Chips", "Extra Salt"}) {
        oLib::OrderItem item;
        item.name = QString::fromLatin1(name);
        item.qty = QStringLiteral("1");
        item.record = QStringLiteral("140");
        item.deptNum = QStringLiteral("1");
        item.deptName = QStringLiteral("Mains");
        item.groupNum = QStringLiteral("5");
        item.catNum = QStringLiteral("2");
        item.catName = QStringLiteral("Grill");
        r.items.push_back(item);
    }
    return r;
}

void storeOrders(int count)
{
    G.orderData.clear();
    for (int n = 1; n <= count; ++n)
        G.orderData.insert(QStringLiteral("%1").arg(n, 32, 16, QLatin1Char('0')), storedOrder(n));
}

// A change to one order, so that each save has something new to write.
void touchFirstOrder()
{
    if (!G.orderData.empty())
        G.orderData.begin()->second.timerValue = G.orderData.begin()->second.timerValue.value_or(0) + 1;
}

// One changed order, then the save; only the save is timed.
void BM_SaveOnDisplayThread(benchmark::State &state)
{
    Program program;
    storeOrders(int(state.range(0)));
    for (auto _ : state) {
        touchFirstOrder();
        const auto start = WallClock::now();
        oLib::saveOrders();
        state.SetIterationTime(std::chrono::duration<double>(WallClock::now() - start).count());
        program.advance(30);
    }
    oLib::waitForOrderSaves();
    state.counters["stored"] = double(state.range(0));
}
BENCHMARK(BM_SaveOnDisplayThread)->Arg(0)->Arg(200)->Arg(1000)->UseManualTime()->Iterations(200)->Unit(benchmark::kMicrosecond);

// The same save as the display thread made it before the writer had a
// thread: the whole store encoded, then both files written and synced.
void BM_SaveSynchronous(benchmark::State &state)
{
    Program program;
    storeOrders(int(state.range(0)));
    for (auto _ : state) {
        touchFirstOrder();
        const auto start = WallClock::now();
        const QByteArray orders = plat::jsonEncode(oLib::toJson(G.orderData));
        plat::writeFileAtomic(plat::pathFor(G.orderFile), orders);
        plat::writeFileAtomic(plat::pathFor(QStringLiteral("orderlogtime.txt")),
                              QByteArray::number(plat::clock().epochSeconds()));
        state.SetIterationTime(std::chrono::duration<double>(WallClock::now() - start).count());
        program.advance(30);
    }
    state.counters["stored"] = double(state.range(0));
}
BENCHMARK(BM_SaveSynchronous)->Arg(0)->Arg(200)->Arg(1000)->UseManualTime()->Iterations(50)->Unit(benchmark::kMicrosecond);

// Orders that each peg as they arrive, back to back: the intake, the
// drawing and the peg with its save, timed on the wall clock. The peg
// board's slots are freed every hundred orders, as staff unpeg.
void BM_PeggingOrders(benchmark::State &state)
{
    Program program;
    storeOrders(int(state.range(0)));
    const QString doc = sampleOrder("modifier-peg.xml");
    int taken = 0;
    double seconds = 0;
    for (auto _ : state) {
        const auto start = WallClock::now();
        oLib::processXML(doc, oLib::OrderSource::Demo);
        const double s = std::chrono::duration<double>(WallClock::now() - start).count();
        seconds += s;
        state.SetIterationTime(s);
        ++taken;
        program.advance(3);
    }
    oLib::waitForOrderSaves();
    state.counters["orders_per_s"] = seconds > 0 ? taken / seconds : 0;
    state.counters["stored"] = double(state.range(0));
}
BENCHMARK(BM_PeggingOrders)->Arg(0)->Arg(1000)->UseManualTime()->Iterations(300)->Unit(benchmark::kMicrosecond);

// The steady evening, run for range(0) orders.
void BM_SteadyEvening(benchmark::State &state)
{
    const int orders = int(state.range(0));
    for (auto _ : state) {
        Program program;
        const QString doc = sampleOrder("condiments-messages.xml");
        std::vector<QString> arrived;
        arrived.reserve(size_t(orders));
        double heapAt500 = 0;
        const double heapAtStart = heapInUse();
        for (int i = 0; i < orders; ++i) {
            oLib::processXML(doc, oLib::OrderSource::Demo);
            arrived.push_back(G.orderData.keys().constLast());
            if (arrived.size() > 3)
                Program::finish(arrived[arrived.size() - 4]);
            program.advance(1000);
            if (i + 1 == 500)
                heapAt500 = heapInUse();
        }
        oLib::waitForOrderSaves();
        state.counters["archive_tiles"] = double(oLib::tileIndex(oLib::GridKind::Archive).tileCount());
        state.counters["order_tiles"] = double(oLib::tileIndex(oLib::GridKind::Order).tileCount());
        state.counters["culled"] = double(G.culledTicketCount);
        state.counters["scene_items"] = double(plat::stage().scene()->items().size());
        state.counters["heap_growth_MB"] = (heapInUse() - heapAtStart) / 1e6;
        if (orders >= 500)
            state.counters["heap_growth_after_500_MB"] = (heapAt500 - heapAtStart) / 1e6;
    }
}
BENCHMARK(BM_SteadyEvening)->Arg(500)->Arg(10000)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
