// What the files written around the start-up cost the thread that writes
// them: the settings file, two other settings files, the six program-data
// cache files and the language file, ten files in all, as the start-up and
// the till link write them. `BM_StartupFilesOnTheCaller` writes them on the
// calling thread, as they were written before the file writer had a thread
// of its own; `BM_StartupFilesHandedOver` hands them to the file writer, the
// way the program writes them now, and waits for the disk outside the
// timing. The argument slows every file's sync by that many milliseconds
// (0: the disk as it is), standing in for a slow disk or a busy one; the
// files go to the temporary folder. `BM_UnchangedFilesHandedOver` writes the
// same bytes again, which the writer leaves on the disk as they are.

#include "platform/files.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <chrono>
#include <thread>
#include <vector>

namespace {

struct StartupFile {
    QString path;
    QByteArray bytes;
};

std::vector<StartupFile> startupFiles(const QTemporaryDir &dir, int round)
{
    std::vector<StartupFile> files;
    const QByteArray config = "{\"columns\":5,\"round\":" + QByteArray::number(round) + ",\"padding\":\""
                              + QByteArray(6000, 'x') + "\"}";
    files.push_back({dir.filePath(QStringLiteral("KVconfig.json")), config});
    files.push_back({dir.filePath(QStringLiteral("KVcolorConfig.json")), config.left(800)});
    files.push_back({dir.filePath(QStringLiteral("KVuserRoles.json")), config.left(400)});
    for (int n = 0; n < 6; ++n)
        files.push_back({dir.filePath(QStringLiteral("programdata%1.xml").arg(n)),
                         "<PROGRAMDATA>" + QByteArray(20000, char('a' + n)) + QByteArray::number(round)
                             + "</PROGRAMDATA>"});
    files.push_back({dir.filePath(QStringLiteral("PLVLanguage.def")), QByteArray(3000, 'l') + QByteArray::number(round)});
    return files;
}

bool slowWrite(const QString &path, const QByteArray &data, bool ownerOnly, QString *error, int syncMs)
{
    if (syncMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(syncMs));
    return plat::writeFileAtomic(path, data, error, ownerOnly);
}

void reportWorst(benchmark::State &state, const std::vector<double> &perFile)
{
    double worst = 0;
    for (double ms : perFile)
        worst = std::max(worst, ms);
    state.counters["worst_file_ms"] = worst;
}

void BM_StartupFilesOnTheCaller(benchmark::State &state)
{
    const int syncMs = int(state.range(0));
    QTemporaryDir dir;
    int round = 0;
    std::vector<double> perFile;
    for (auto _ : state) {
        for (const StartupFile &f : startupFiles(dir, ++round)) {
            QElapsedTimer t;
            t.start();
            QString error;
            benchmark::DoNotOptimize(slowWrite(f.path, f.bytes, false, &error, syncMs));
            perFile.push_back(double(t.nsecsElapsed()) / 1e6);
        }
    }
    reportWorst(state, perFile);
}

void handOver(benchmark::State &state, bool sameBytes)
{
    const int syncMs = int(state.range(0));
    QTemporaryDir dir;
    plat::setFileWriteFunction([syncMs](const QString &path, const QByteArray &data, bool ownerOnly, QString *error) {
        return slowWrite(path, data, ownerOnly, error, syncMs);
    });
    const plat::FileWriteCounts before = plat::fileWriteCounts();
    int round = 0;
    if (sameBytes) {
        for (const StartupFile &f : startupFiles(dir, round))
            plat::writeFileLater(f.path, f.bytes);
        plat::waitForFileWrites();
    }
    std::vector<double> perFile;
    for (auto _ : state) {
        for (const StartupFile &f : startupFiles(dir, sameBytes ? round : ++round)) {
            QElapsedTimer t;
            t.start();
            plat::writeFileLater(f.path, f.bytes);
            perFile.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        state.PauseTiming();
        plat::waitForFileWrites();
        state.ResumeTiming();
    }
    reportWorst(state, perFile);
    const plat::FileWriteCounts counts = plat::fileWriteCounts();
    state.counters["written"] = counts.written - before.written;
    state.counters["unchanged"] = counts.unchanged - before.unchanged;
    plat::setFileWriteFunction({});
}

void BM_StartupFilesHandedOver(benchmark::State &state)
{
    handOver(state, false);
}

void BM_UnchangedFilesHandedOver(benchmark::State &state)
{
    handOver(state, true);
}

} // namespace

BENCHMARK(BM_StartupFilesOnTheCaller)->Arg(0)->Arg(140)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StartupFilesHandedOver)->Arg(0)->Arg(140)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_UnchangedFilesHandedOver)->Arg(140)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    plat::waitForFileWrites();
    return 0;
}
