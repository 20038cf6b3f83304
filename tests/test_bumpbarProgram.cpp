// The real program worked with a bump bar: orders from a till over the order
// port, then the keys of a horizontally mounted bar pressed on the X server
// the program's window is on, as a bar plugged into the kitchen's computer
// sends them. Skipped without Xvfb and xdotool.

#include "support/program.h"
#include "support/xserver.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

using namespace plvtest;

namespace {

// The status of each order in the backup by its ticket number, as "1
// FINISHED, 2 LIVE, ...".
QString savedStatuses(const QString &docs)
{
    QFile backup(docs + QStringLiteral("/orders.json"));
    if (!backup.open(QIODevice::ReadOnly))
        return QStringLiteral("no backup");
    const QJsonObject saved = QJsonDocument::fromJson(backup.readAll()).object();
    std::map<int, QString> byNumber;
    for (auto it = saved.begin(); it != saved.end(); ++it) {
        const QJsonObject order = it.value().toObject();
        byNumber[order.value(QStringLiteral("ticketNumber")).toInt()] = order.value(QStringLiteral("orderStatus")).toString();
    }
    QStringList parts;
    for (const auto &[number, status] : byNumber)
        parts << QString::number(number) + QLatin1Char(' ') + status;
    return parts.join(QStringLiteral(", "));
}

} // namespace

TEST(BumpBarProgram, numForTicketOneThenServeFinishesThatOrder)
{
    if (const QString missing = missingTool({"Xvfb", "xdotool"}); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString() << " is not installed (tools/deps.sh installs it)";
    ASSERT_TRUE(QFileInfo(programPath()).isExecutable()) << programPath().toStdString();
    if (!orderPortFree())
        GTEST_SKIP() << "port 9100 is taken on this machine (a display is running)";

    XServer x;
    const QString xFault = x.start(QSize(1920, 1080));
    ASSERT_TRUE(xFault.isEmpty()) << xFault.toStdString();
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QProcessEnvironment xEnv = x.clientEnvironment(home.path());

    QProcess display;
    ASSERT_TRUE(startWithConsole(display, programPath(), {}, x.programEnvironment(home.path())));
    Console console(display);
    auto tail = [&] { return console.text().right(3000).toStdString(); };
    ASSERT_TRUE(console.waitFor(QStringLiteral("started network listeners"), 1, QDeadlineTimer(20000))) << tail();

    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(sendOrder(kOrderPort, tillOrder(88401 + i, QStringLiteral("Lentil Soup"))));
    ASSERT_TRUE(console.waitFor(QStringLiteral("Processing Order Ticket...."), 3, QDeadlineTimer(10000))) << tail();

    const auto found = runClient(xEnv, "xdotool",
                                 {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                                  QStringLiteral("--class"), QStringLiteral("plovara")});
    ASSERT_TRUE(found && !found->trimmed().isEmpty()) << "no window of the program";
    const QString window = QString::fromLatin1(found->trimmed().split('\n').first());
    ASSERT_TRUE(runClient(xEnv, "xdotool", {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window}));

    // The bar's key "9" enters 1; "b" is SERVE.
    ASSERT_TRUE(runClient(xEnv, "xdotool", {QStringLiteral("key"), QStringLiteral("9")}));
    ASSERT_TRUE(console.waitFor(QStringLiteral("Key '9' was pressed up"), 1, QDeadlineTimer(5000))) << tail();
    ASSERT_TRUE(runClient(xEnv, "xdotool", {QStringLiteral("key"), QStringLiteral("b")}));
    ASSERT_TRUE(console.waitFor(QStringLiteral("INPUT DEVICE Finish Button was pressed"), 1, QDeadlineTimer(5000)))
        << tail();

    const QString docs = home.path() + QStringLiteral("/data/Plovara");
    const QString expected = QStringLiteral("1 FINISHED, 2 LIVE, 3 LIVE");
    QString saved;
    for (const QDeadlineTimer until(10000); !until.hasExpired(); QThread::msleep(100)) {
        saved = savedStatuses(docs);
        if (saved == expected)
            break;
    }
    EXPECT_EQ(saved.toStdString(), expected.toStdString()) << tail();

    stopProgram(display);
}
