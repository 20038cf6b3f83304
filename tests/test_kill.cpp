// The real program, killed without warning: every order it had drawn must be
// in its backup. This runs the program binary on real time, as a till would
// meet it.

#include "globals.h"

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

namespace {

// The display always takes the till's port; the test runs only while that
// port is free, so it never meets a display already running on this machine.
constexpr quint16 kOrderPort = 9100;

QString programPath()
{
    return QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/..")).absoluteFilePath(QStringLiteral("plovara"));
}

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

// Reads the program's console as it comes.
class Console {
public:
    explicit Console(QProcess &p) : m_p(p) {}
    // Waits for `count` lines holding `text`; false when `until` passes first.
    bool waitFor(const QString &text, int count, QDeadlineTimer until)
    {
        while (m_text.count(text) < count) {
            if (until.hasExpired() || m_p.state() == QProcess::NotRunning)
                return false;
            m_p.waitForReadyRead(int(std::min<qint64>(100, std::max<qint64>(1, until.remainingTime()))));
            m_text += QString::fromUtf8(m_p.readAll());
        }
        return true;
    }
    QString text() const { return m_text; }

private:
    QProcess &m_p;
    QString m_text;
};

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

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), data);
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());

    QProcess display;
    display.setProcessEnvironment(env);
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
