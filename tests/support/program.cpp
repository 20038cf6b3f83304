#include "support/program.h"

#include <QCoreApplication>
#include <QDir>

#include <algorithm>

namespace plvtest {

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

bool Console::waitFor(const QString &text, int count, QDeadlineTimer until)
{
    while (m_text.count(text) < count) {
        if (until.hasExpired() || m_p.state() == QProcess::NotRunning)
            return false;
        m_p.waitForReadyRead(int(std::min<qint64>(100, std::max<qint64>(1, until.remainingTime()))));
        m_text += QString::fromUtf8(m_p.readAll());
    }
    return true;
}

} // namespace plvtest
