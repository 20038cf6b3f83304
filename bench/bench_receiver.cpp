// Orders over loopback into the receiver, on the program's real clock and
// event loop: how long after a till closes its connection the order is
// stored and handed on, how many orders a second the display takes in when
// twenty tills send at once, and how long an order takes when two hundred
// silent connections were opened just before it.

#include "globals.h"
#include "modules/logging.h"
#include "modules/network.h"
#include "modules/orderLib/orderLib.h"

#include <benchmark/benchmark.h>

#include "support/stats.h"

#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>
#include <QTcpSocket>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Gives an empty array when the file cannot be opened; the lines_per_order counter of
// BM_CloseToStored then reads 0.
QByteArray sampleOrder()
{
    QFile f(QStringLiteral(PLV_SOURCE_DIR "/tools/orders/condiments-messages.xml"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Tills and receiver share this thread's event loop, so a wait has to keep turning it. The loop
// polls without sleeping, which keeps wake-up delays out of the timings. After ten seconds it
// returns without telling the caller, and the iteration is then recorded at about that length.
void pumpUntil(const std::function<bool()> &done)
{
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (!done() && Clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Port 0 lets the system pick a free port, which the tills look up through net::serverPort(). The
// empty console sink keeps log printing out of the timings.
void startReceiver()
{
    resetGlobals();
    logging::setConsoleSink([](const QString &) {});
    if (!net::openServerSocket(0))
        std::abort();
    net::getConnection();
}

// Keeps the store and the in-memory log from growing over thousands of
// orders; the program culls and flushes them in its own time.
void dropOrders()
{
    G.orderData.clear();
    G.PTDEBUGLOG.clear();
}

std::unique_ptr<QTcpSocket> connectTill()
{
    auto till = std::make_unique<QTcpSocket>();
    till->connectToHost(QHostAddress::LocalHost, net::serverPort());
    // The lambda watches through a plain pointer, since the unique_ptr keeps ownership until it is
    // returned.
    QTcpSocket *t = till.get();
    pumpUntil([t] { return t->state() == QAbstractSocket::ConnectedState; });
    return till;
}

void BM_CloseToStored(benchmark::State &state)
{
    startReceiver();
    const QByteArray order = sampleOrder();
    std::vector<double> samples;
    for (auto _ : state) {
        std::unique_ptr<QTcpSocket> till = connectTill();
        till->write(order);
        QTcpSocket *t = till.get();
        // The order has to leave the socket's own buffer before the clock starts; otherwise the
        // sample would also include sending it.
        pumpUntil([t] { return t->bytesToWrite() == 0; });
        // Taken afresh each round, so the wait below looks for one more order whether the store
        // holds 150 or has just been emptied.
        const int before = G.orderData.size();
        const auto closed = Clock::now();
        till->disconnectFromHost();
        pumpUntil([before] { return G.orderData.size() > before; });
        const double seconds = std::chrono::duration<double>(Clock::now() - closed).count();
        state.SetIterationTime(seconds);
        samples.push_back(seconds * 1e6);
        // Runs after the sample is taken, so the clearing is not timed. The store reaches 201
        // orders before it is emptied.
        if (G.orderData.size() > 200)
            dropOrders();
    }
    state.counters["median_us"] = percentile(samples, 0.5);
    state.counters["p99_us"] = percentile(samples, 0.99);
    state.counters["lines_per_order"] = double(order.count('\n'));
    dropOrders();
}
BENCHMARK(BM_CloseToStored)->UseManualTime()->Iterations(2000)->Unit(benchmark::kMicrosecond);

void BM_TwentyTillsAtOnce(benchmark::State &state)
{
    constexpr int kTills = 20;
    startReceiver();
    const QByteArray order = sampleOrder();
    double totalSeconds = 0;
    qint64 totalOrders = 0;
    for (auto _ : state) {
        dropOrders();
        // Started before the sockets exist, so the figure covers twenty connects as well as the
        // sending and the intake.
        const auto start = Clock::now();
        std::vector<std::unique_ptr<QTcpSocket>> tills;
        for (int k = 0; k < kTills; ++k) {
            auto till = std::make_unique<QTcpSocket>();
            QTcpSocket *t = till.get();
            // Connected before connectToHost so that the signal cannot be missed.
            // disconnectFromHost lets the pending bytes go out before it closes, so no wait is
            // needed between the two calls.
            QObject::connect(t, &QTcpSocket::connected, t, [t, &order] {
                t->write(order);
                t->disconnectFromHost();
            });
            t->connectToHost(QHostAddress::LocalHost, net::serverPort());
            tills.push_back(std::move(till));
        }
        // The count alone is not enough: a till still being read could store its order after the
        // next round's dropOrders and be counted there.
        pumpUntil([] { return G.orderData.size() >= kTills && !net::readingTill(); });
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        totalSeconds += seconds;
        // Adds what was really stored, so a round cut off by the deadline lowers the rate. Twenty
        // orders in 0.05 s would give 400 a second.
        totalOrders += G.orderData.size();
    }
    state.counters["orders_per_s"] = totalSeconds > 0 ? double(totalOrders) / totalSeconds : 0;
    dropOrders();
}
BENCHMARK(BM_TwentyTillsAtOnce)->UseManualTime()->Iterations(100)->Unit(benchmark::kMillisecond);

void BM_OrderPastTwoHundredSilentTills(benchmark::State &state)
{
    constexpr int kSilent = 200;
    startReceiver();
    const QByteArray order = sampleOrder();
    std::vector<double> fromBurst;
    for (auto _ : state) {
        dropOrders();
        // A second clock beside the iteration time: it also covers opening the silent connections,
        // while the iteration time runs only from the till's close to the stored order.
        const auto burst = Clock::now();
        std::vector<std::unique_ptr<QTcpSocket>> silent;
        for (int k = 0; k < kSilent; ++k) {
            silent.push_back(std::make_unique<QTcpSocket>());
            silent.back()->connectToHost(QHostAddress::LocalHost, net::serverPort());
        }
        pumpUntil([&] {
            return std::all_of(silent.begin(), silent.end(),
                               [](const auto &s) { return s->state() == QAbstractSocket::ConnectedState; });
        });
        std::unique_ptr<QTcpSocket> till = connectTill();
        till->write(order);
        QTcpSocket *t = till.get();
        pumpUntil([t] { return t->bytesToWrite() == 0; });
        const auto closed = Clock::now();
        till->disconnectFromHost();
        pumpUntil([] { return !G.orderData.empty(); });
        const auto stored = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(stored - closed).count());
        fromBurst.push_back(std::chrono::duration<double>(stored - burst).count() * 1e3);
        // Destroying the sockets closes the silent connections. The wait after it lets the
        // receiver finish with them, so that each round starts with no tills left from the last.
        silent.clear();
        pumpUntil([] { return !net::readingTill(); });
    }
    state.counters["burst_to_stored_ms_median"] = percentile(fromBurst, 0.5);
    state.counters["burst_to_stored_ms_max"] = percentile(fromBurst, 1.0);
    dropOrders();
}
BENCHMARK(BM_OrderPastTwoHundredSilentTills)->UseManualTime()->Iterations(50)->Unit(benchmark::kMicrosecond);

} // namespace
