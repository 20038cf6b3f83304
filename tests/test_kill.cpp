// The real program, killed without warning: every order it had drawn must be
// in its backup. This runs the program binary on real time, as a till would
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

using plvtest::Console;
using plvtest::programEnvironment;
using plvtest::programPath;

namespace {

// The display always takes the till's port; the test runs only while that
// port is free, so it never meets a display already running on this machine.
constexpr quint16 kOrderPort = 9100;

bool orderPortFree()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::AnyIPv4, kOrderPort);
}

// One order as a till sends it: a document on one connection, closed at its end.
QByteArray order(int consec, const QString &dish)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><KPPRINT><HEADER><CHECKNUMBER>%1</CHECKNUMBER>"
                          "<TABLE>%2</TABLE><COVERS>2</COVERS></HEADER><ITEM Colour=\"000000\" Indent=\"0\">%3"
                          "<QTY>1</QTY><RECORD>101</RECORD></ITEM><TRAILER><CLERK>Marta</CLERK>"
                          "<MACHINE>TILL 2</MACHINE><TIME>19:42</TIME><CONSEC>%4</CONSEC></TRAILER></KPPRINT>")
        .arg(consec - 87000)
        .arg(consec % 20)
        .arg(dish)
        .arg(consec)
        .toUtf8();
}

bool sendOrder(quint16 port, const QByteArray &document)
{
    QTcpSocket till;
    till.connectToHost(QHostAddress::LocalHost, port);
    if (!till.waitForConnected(2000))
        return false;
    till.write(document);
    if (!till.waitForBytesWritten(2000))
        return false;
    till.disconnectFromHost();
    if (till.state() != QAbstractSocket::UnconnectedState)
        till.waitForDisconnected(2000);
    return true;
}

TEST(Kill, ordersDrawnBeforeASigkillAreAllInTheBackup)
{
    const QString program = programPath();
    ASSERT_TRUE(QFileInfo(program).isExecutable()) << program.toStdString();
    if (!orderPortFree())
        GTEST_SKIP() << "port 9100 is taken on this machine (a display is running)";

    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString data = home.filePath(QStringLiteral("data"));
    // The documents directory of a program named "Plovara" under this data home.
    const QString docs = data + QStringLiteral("/Plovara");
    ASSERT_TRUE(QDir().mkpath(docs));
    const quint16 port = kOrderPort;

    QProcess display;
    display.setProcessEnvironment(programEnvironment(home.path()));
    display.setProcessChannelMode(QProcess::MergedChannels);
    display.start(program, {});
    ASSERT_TRUE(display.waitForStarted(5000));
    Console console(display);
    ASSERT_TRUE(console.waitFor(QStringLiteral("started network listeners"), 1, QDeadlineTimer(5000)))
        << console.text().right(2000).toStdString();

    // Three orders inside one second.
    const QList<QByteArray> orders{order(88231, QStringLiteral("Cheeseburger")),
                                   order(88232, QStringLiteral("Fish &amp; Chips")),
                                   order(88233, QStringLiteral("Garden Salad"))};
    for (const QByteArray &doc : orders) {
        ASSERT_TRUE(sendOrder(port, doc));
        QThread::msleep(200);
    }
    // The program has drawn the third when it says so; the kill comes 1.5 s later.
    ASSERT_TRUE(console.waitFor(QStringLiteral("Processing Order Ticket...."), 3, QDeadlineTimer(3000)))
        << console.text().right(2000).toStdString();
    QThread::msleep(1500);
    display.kill();
    ASSERT_TRUE(display.waitForFinished(3000));
    EXPECT_EQ(display.exitStatus(), QProcess::CrashExit);

    QFile backup(docs + QStringLiteral("/orders.json"));
    ASSERT_TRUE(backup.open(QIODevice::ReadOnly)) << "no backup at all";
    const QJsonObject saved = QJsonDocument::fromJson(backup.readAll()).object();
    QStringList consecs;
    for (auto it = saved.begin(); it != saved.end(); ++it)
        consecs << it.value().toObject().value(QStringLiteral("consec")).toString();
    consecs.sort();
    EXPECT_EQ(consecs.join(QLatin1Char(' ')).toStdString(), "88231 88232 88233");
}

} // namespace
