/*
 * Gives tests direct access to the files on both sides of a transfer, past the transfer itself. A
 * file that cannot be read comes back as "(missing)", which keeps it apart from an empty one.
 */
#include "tillFolder.h"

#include "fakeTill.h"
#include "fixture.h"
#include "platform/files.h"

#include <QDir>
#include <QFile>

namespace plvtest {

// The folder is declared before the till, so it exists when the till starts and outlives it.
TillFolder::TillFolder(const QString &password) : m_till(startTill(m_dir.path(), password)) {}

// Defined here because the header only declares FakeTill, and unique_ptr needs the whole type to
// delete it.
TillFolder::~TillFolder() = default;

QString TillFolder::path(const QString &name) const
{
    return QDir(m_dir.path()).filePath(name);
}

void TillFolder::put(const QString &name, const QByteArray &data) const
{
    QFile f(path(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

QByteArray TillFolder::read(const QString &name) const
{
    return plat::readFile(path(name)).value_or(QByteArray("(missing)"));
}

QByteArray documentsFile(const QString &name)
{
    return plat::readFile(plat::pathFor(name)).value_or(QByteArray("(missing)"));
}

void putDocument(const QString &name, const QByteArray &data)
{
    ASSERT_TRUE(plat::writeFileAtomic(plat::pathFor(name), data));
}

QByteArray stampedSettings(const QJsonObject &members, const QString &version)
{
    QJsonObject o = members;
    // Replaces any savedAppVersion among the members.
    o.insert(QStringLiteral("savedAppVersion"), version);
    return plat::jsonEncode(o);
}

} // namespace plvtest
