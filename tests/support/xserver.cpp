#include "support/xserver.h"

#include "support/program.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QStandardPaths>

namespace plvtest {

QString tool(const char *name)
{
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

std::optional<QByteArray> runClient(const QProcessEnvironment &env, const char *program, const QStringList &args)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start(tool(program), args);
    if (!p.waitForFinished(10000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return std::nullopt;
    return p.readAllStandardOutput();
}

XServer::~XServer()
{
    m_x.kill();
    m_x.waitForFinished(5000);
}

QString XServer::start(QSize screen)
{
    m_x.setStandardErrorFile(QProcess::nullDevice());
    // Clear of the low numbers that people start their own servers on.
    const int first = 200 + int(QCoreApplication::applicationPid() % 500);
    for (int n = first; n < first + 40; ++n) {
        if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)) ||
            QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)))
            continue;
        m_x.start(tool("Xvfb"), {QStringLiteral(":%1").arg(n), QStringLiteral("-screen"), QStringLiteral("0"),
                                 QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()),
                                 QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-displayfd"),
                                 QStringLiteral("1")});
        if (!m_x.waitForStarted(5000))
            return QStringLiteral("Xvfb does not start");
        // Xvfb writes its display number once it takes clients, and
        // ends at once when another server took the number first.
        QByteArray said;
        const QDeadlineTimer until(15000);
        while (!said.contains('\n') && m_x.state() == QProcess::Running && !until.hasExpired()) {
            m_x.waitForReadyRead(100);
            said += m_x.readAllStandardOutput();
        }
        if (said.trimmed() == QByteArray::number(n)) {
            m_display = QStringLiteral(":%1").arg(n);
            return {};
        }
        m_x.kill();
        m_x.waitForFinished(5000);
    }
    return QStringLiteral("no free display number for Xvfb");
}

QProcessEnvironment XServer::clientEnvironment(const QString &home) const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display);
    env.insert(QStringLiteral("HOME"), home);
    return env;
}

QProcessEnvironment XServer::programEnvironment(const QString &home) const
{
    QProcessEnvironment env = plvtest::programEnvironment(home);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), m_display);
    return env;
}

} // namespace plvtest
