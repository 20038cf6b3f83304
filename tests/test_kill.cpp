// The real program, stopped and killed: every order it had drawn must be in
// its backup. This runs the program binary on real time, as a till would
// meet it.

#include "globals.h"
#include "support/program.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <csignal>

#include <signal.h>
#include <sys/types.h>
#endif

using plvtest::Console;
using plvtest::kOrderPort;
using plvtest::orderPortFree;
using plvtest::programEnvironment;
using plvtest::programPath;
using plvtest::sendOrder;
using plvtest::tillOrder;

namespace {

// The program on a private home folder, as a kitchen runs it.
class Display {
public:
    explicit Display(const QTemporaryDir &home) : m_home(home.path()), m_console(m_process)
    {
        m_process.setProcessEnvironment(programEnvironment(m_home));
        m_process.setProcessChannelMode(QProcess::MergedChannels);
    }
    ~Display()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
    }
    // The documents directory of a program named "Plovara" under the home.
    QString docs() const { return m_home + QStringLiteral("/data/Plovara"); }
    // Starts the program and waits until it listens for orders.
    bool start()
    {
        QDir().mkpath(docs());
        m_process.start(programPath(), {});
        return m_process.waitForStarted(5000) &&
               m_console.waitFor(QStringLiteral("started network listeners"), 1, QDeadlineTimer(5000));
    }
    // Waits until the program says it has drawn `count` orders in this run.
    bool drawn(int count) { return m_console.waitFor(QStringLiteral("Processing Order Ticket...."), count, QDeadlineTimer(5000)); }
#ifdef Q_OS_UNIX
    void signal(int sig) { ::kill(pid_t(m_process.processId()), sig); }
#endif
    bool finished() { return m_process.waitForFinished(5000); }
    QProcess &process() { return m_process; }
    Console &console() { return m_console; }

    // The consecutive numbers of the orders in the backup, sorted, and their
    // ticket numbers.
    QStringList savedConsecs(QList<int> *ticketNumbers = nullptr) const
    {
        QFile backup(docs() + QStringLiteral("/orders.json"));
        if (!backup.open(QIODevice::ReadOnly))
            return {QStringLiteral("no backup at all")};
        const QJsonObject saved = QJsonDocument::fromJson(backup.readAll()).object();
        QStringList consecs;
        for (auto it = saved.begin(); it != saved.end(); ++it) {
            consecs << it.value().toObject().value(QStringLiteral("consec")).toString();
            if (ticketNumbers)
                ticketNumbers->append(it.value().toObject().value(QStringLiteral("ticketNumber")).toInt());
        }
        consecs.sort();
        return consecs;
    }
    QString debugLog() const
    {
        QFile log(docs() + QStringLiteral("/plovaradebuglog.txt"));
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }

private:
    QString m_home;
    QProcess m_process;
    Console m_console;
};

QString joined(const QStringList &l)
{
    return l.join(QLatin1Char(' '));
}

class KillTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QFileInfo(programPath()).isExecutable()) << programPath().toStdString();
        if (!orderPortFree())
            GTEST_SKIP() << "port 9100 is taken on this machine (a display is running)";
        ASSERT_TRUE(home.isValid());
    }
    // Five orders sent one after the other, as a busy till sends them; the
    // program has drawn them all when this returns.
    void fiveOrders(Display &display)
    {
        const QStringList dishes{QStringLiteral("Cheeseburger"), QStringLiteral("Fish &amp; Chips"),
                                 QStringLiteral("Garden Salad"), QStringLiteral("Lentil Soup"),
                                 QStringLiteral("Apple Pie")};
        for (int i = 0; i < dishes.size(); ++i)
            ASSERT_TRUE(sendOrder(kOrderPort, tillOrder(88241 + i, dishes[i])));
        ASSERT_TRUE(display.drawn(5)) << display.console().text().right(2000).toStdString();
    }
    QTemporaryDir home;
};

TEST_F(KillTest, ordersDrawnBeforeASigkillAreAllInTheBackup)
{
    Display display(home);
    ASSERT_TRUE(display.start()) << display.console().text().right(2000).toStdString();

    // Three orders inside one second.
    const QList<QByteArray> orders{tillOrder(88231, QStringLiteral("Cheeseburger")),
                                   tillOrder(88232, QStringLiteral("Fish &amp; Chips")),
                                   tillOrder(88233, QStringLiteral("Garden Salad"))};
    for (const QByteArray &doc : orders) {
        ASSERT_TRUE(sendOrder(kOrderPort, doc));
        QThread::msleep(200);
    }
    // The program has drawn the third when it says so; the kill comes 1.5 s later.
    ASSERT_TRUE(display.drawn(3)) << display.console().text().right(2000).toStdString();
    QThread::msleep(1500);
    display.process().kill();
    ASSERT_TRUE(display.finished());
    EXPECT_EQ(display.process().exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(joined(display.savedConsecs()).toStdString(), "88231 88232 88233");
}

// An order that pegs itself as it arrives: each peg saves the backup.
QByteArray peggingOrder(int consec)
{
    QByteArray doc = tillOrder(consec, QStringLiteral("Sunday Roast"));
    doc.replace("</ITEM><TRAILER>",
                "</ITEM><ITEM Colour=\"FF0000\" Indent=\"0\">#PLVPEGFOR# 10<TEXTMESSAGE/></ITEM><TRAILER>");
    return doc;
}

// The pegged states of the backup by consecutive number.
QStringList peggedConsecs(const QString &docs)
{
    QFile backup(docs + QStringLiteral("/orders.json"));
    if (!backup.open(QIODevice::ReadOnly))
        return {QStringLiteral("no backup at all")};
    const QJsonObject saved = QJsonDocument::fromJson(backup.readAll()).object();
    QStringList consecs;
    for (auto it = saved.begin(); it != saved.end(); ++it) {
        const QJsonObject record = it.value().toObject();
        if (record.value(QStringLiteral("orderStatus")).toString() == QLatin1String("PEGGED"))
            consecs << record.value(QStringLiteral("consec")).toString();
    }
    consecs.sort();
    return consecs;
}

QString consecsFrom(int first, int count)
{
    QStringList l;
    for (int i = 0; i < count; ++i)
        l << QString::number(first + i);
    return l.join(QLatin1Char(' '));
}

// Starts the display and sends it twelve orders that peg themselves; they
// are pegged when this returns.
void twelvePegs(Display &display, int firstConsec)
{
    ASSERT_TRUE(display.start()) << display.console().text().right(2000).toStdString();
    for (int i = 0; i < 12; ++i)
        ASSERT_TRUE(sendOrder(kOrderPort, peggingOrder(firstConsec + i)));
    ASSERT_TRUE(display.console().waitFor(QStringLiteral("Actioning 'Peg For' with value:"), 12, QDeadlineTimer(5000)))
        << display.console().text().right(2000).toStdString();
}

// Twelve pegs in quick succession: the saves they hand to the backup's
// writer overtake one another, and the newest must reach the file.
TEST_F(KillTest, everyPegIsInTheBackupAtAKillSoonAfterTheLastOne)
{
    Display display(home);
    twelvePegs(display, 88500);
    // Well inside the second after which a drawing's deferred save comes.
    QThread::msleep(300);
    display.process().kill();
    ASSERT_TRUE(display.finished());
    EXPECT_EQ(joined(peggedConsecs(display.docs())).toStdString(), consecsFrom(88500, 12).toStdString());
}

TEST_F(KillTest, everyPegIsInTheBackupWhenAStopComesRightAfterTheLastOne)
{
    Display display(home);
    twelvePegs(display, 88600);
    display.process().terminate(); // SIGTERM, or the window closed
    ASSERT_TRUE(display.finished());
    EXPECT_EQ(display.process().exitCode(), 0);
    EXPECT_EQ(joined(peggedConsecs(display.docs())).toStdString(), consecsFrom(88600, 12).toStdString());
}

#ifdef Q_OS_UNIX
struct StopSignal {
    const char *name;
    int number;
};

class KillStop : public KillTest, public ::testing::WithParamInterface<StopSignal> {};

// The signal comes before the save that the later orders wait for.
TEST_P(KillStop, stopSignalSavesEveryOrderAndTheLogAndEndsWithStatusZero)
{
    Display display(home);
    ASSERT_TRUE(display.start()) << display.console().text().right(2000).toStdString();
    fiveOrders(display);
    QThread::msleep(300);
    display.signal(GetParam().number);
    ASSERT_TRUE(display.finished()) << "the program did not end";
    EXPECT_EQ(display.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(display.process().exitCode(), 0);
    EXPECT_EQ(joined(display.savedConsecs()).toStdString(), "88241 88242 88243 88244 88245");
    const QString log = display.debugLog();
    for (int consec = 88241; consec <= 88245; ++consec)
        EXPECT_TRUE(log.contains(QStringLiteral("<CONSEC>%1</CONSEC>").arg(consec))) << consec << " not in the log";
    EXPECT_TRUE(log.contains(QStringLiteral("WARNING: asked to stop by ") + QLatin1String(GetParam().name)));
}

INSTANTIATE_TEST_SUITE_P(Kill, KillStop,
                         ::testing::Values(StopSignal{"SIGTERM", SIGTERM}, StopSignal{"SIGINT", SIGINT},
                                           StopSignal{"SIGHUP", SIGHUP}),
                         [](const ::testing::TestParamInfo<StopSignal> &i) { return std::string(i.param.name); });
#endif

// After the restart the restore question stays open; a kill then must still
// find the orders from before the restart in the backup, beside the new one.
TEST_F(KillTest, restartLosesNoOrderFromBeforeItWhileTheRestoreQuestionIsOpen)
{
    {
        Display first(home);
        ASSERT_TRUE(first.start()) << first.console().text().right(2000).toStdString();
        fiveOrders(first);
        QThread::msleep(300);
        first.process().terminate(); // SIGTERM
        ASSERT_TRUE(first.finished());
        ASSERT_EQ(first.process().exitCode(), 0);
    }

    Display second(home);
    ASSERT_TRUE(second.start()) << second.console().text().right(2000).toStdString();
    EXPECT_TRUE(second.console().text().contains(QStringLiteral("ALERTED USER: Restore From Backup")));
    ASSERT_TRUE(sendOrder(kOrderPort, tillOrder(88300, QStringLiteral("Beef Stew"))));
    ASSERT_TRUE(second.drawn(1)) << second.console().text().right(2000).toStdString();
    QThread::msleep(2500);
    second.process().kill();
    ASSERT_TRUE(second.finished());

    QList<int> numbers;
    EXPECT_EQ(joined(second.savedConsecs(&numbers)).toStdString(), "88241 88242 88243 88244 88245 88300");
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers, (QList<int>{1, 2, 3, 4, 5, 6})) << "no two orders share a ticket number";
}

} // namespace
