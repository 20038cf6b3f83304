/*
 * Runs built programs as child processes and plays the till that sends them orders over TCP. The
 * paths come from the folder of the running test binary, and programEnvironment moves a child's
 * folders under the home the caller gives. A caller starts a process with startWithConsole, reads
 * it through Console, which takes in output only while waitFor runs, and ends it with stopProgram.
 */
#include "support/program.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>

namespace plvtest {

bool orderPortFree()
{
    // Listening fails while another socket holds the port. The probe lets go of it on return, so
    // the answer holds for that moment only.
    QTcpServer probe;
    return probe.listen(QHostAddress::AnyIPv4, kOrderPort);
}

quint16 freePort()
{
    // Port 0 lets the system choose. The number is read before the probe closes, after which
    // anyone may take the port, so use it soon.
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

QString fakeTillPath()
{
    return QFileInfo(programPath()).dir().filePath(QStringLiteral("tools/fake-till/fake-till"));
}

bool startFakeTill(QProcess &till, quint16 port)
{
    return startWithConsole(till, fakeTillPath(),
                            {QStringLiteral("--port"), QString::number(port), QStringLiteral("--password"),
                             QStringLiteral("1234"), QStringLiteral("--folder"),
                             QStringLiteral(PLV_SOURCE_DIR "/tools/fake-till/sample")},
                            QProcessEnvironment::systemEnvironment());
}

QString writeTillLinkSettings(const QString &home, quint16 port)
{
    // Must match the data folder that programEnvironment sets as XDG_DATA_HOME for the same home.
    const QString docs = home + QStringLiteral("/data/Plovara");
    QFile settings(docs + QStringLiteral("/KVconfig.json"));
    if (!QDir().mkpath(docs) || !settings.open(QIODevice::WriteOnly))
        return {};
    const QJsonObject link{{"szTillIPAddress", "127.0.0.1"}, {"port", port}, {"szPassword", "1234"}};
    return settings.write(QJsonDocument(link).toJson()) > 0 ? docs : QString();
}

QByteArray tillOrder(int consec, const QString &dish)
{
    // With consec 87045 the check number is 45 and the table 5 (87045 % 20). The dish goes into
    // the markup as it stands, so it must come escaped, and without a percent sign before a digit,
    // which the last arg would take for a place marker.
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
    // The socket may be unconnected already, and then there is nothing to wait for. The result is
    // true either way: it tells that the document was sent, not that the receiver handled it.
    if (till.state() != QAbstractSocket::UnconnectedState)
        till.waitForDisconnected(2000);
    return true;
}

QString programPath()
{
    return QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/..")).absoluteFilePath(QStringLiteral("plovara"));
}

QProcessEnvironment programEnvironment(const QString &home)
{
    const QDir dir(home);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), dir.filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home);
    return env;
}

bool startWithConsole(QProcess &p, const QString &path, const QStringList &args, const QProcessEnvironment &env)
{
    // The environment and the channel mode count only when set before start().
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(path, args);
    return p.waitForStarted(5000);
}

void stopProgram(QProcess &p)
{
    // May block for 10 s in all, 5 for each wait; on a process that has ended already both waits
    // return at once.
    p.terminate();
    if (!p.waitForFinished(5000)) {
        p.kill();
        p.waitForFinished(5000);
    }
}

bool Console::waitFor(const QString &text, int count, QDeadlineTimer until)
{
    // The count covers everything read since the Console was made, not since the last call: to
    // wait for a second appearance, ask for 2. Text already read succeeds even when the deadline
    // has passed.
    while (m_text.count(text) < count) {
        if (until.hasExpired() || m_p.state() == QProcess::NotRunning)
            return false;
        // Waits in slices of 1 to 100 ms, so that the end of the process is noticed early: 3000 ms
        // left gives 100, 40 gives 40, 0 gives 1.
        m_p.waitForReadyRead(int(std::min<qint64>(100, std::max<qint64>(1, until.remainingTime()))));
        m_text += QString::fromUtf8(m_p.readAll());
    }
    return true;
}

} // namespace plvtest
