#include "platform/files.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

#include <map>

namespace plat {

namespace {
std::map<Dir, QString> &overrides()
{
    static std::map<Dir, QString> m;
    return m;
}
} // namespace

QString dirPath(Dir d)
{
    auto it = overrides().find(d);
    if (it != overrides().end())
        return it->second;
    QString p;
    switch (d) {
    case Dir::Documents:
        p = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        break;
    case Dir::Caches:
        p = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
        break;
    case Dir::Resources:
#ifdef PLV_SOURCE_DIR
        if (QFileInfo::exists(QStringLiteral(PLV_SOURCE_DIR "/images")))
            p = QStringLiteral(PLV_SOURCE_DIR);
        else
#endif
            p = QCoreApplication::applicationDirPath();
        break;
    }
    QDir().mkpath(p);
    return p;
}

void setDirPath(Dir d, const QString &path)
{
    if (path.isEmpty())
        overrides().erase(d);
    else
        overrides()[d] = path;
}

QString pathFor(const QString &name, Dir d)
{
    return QDir(dirPath(d)).filePath(name);
}

std::optional<QByteArray> readFile(const QString &path, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return std::nullopt;
    }
    return f.readAll();
}

bool writeFileAtomic(const QString &path, const QByteArray &data, QString *error, bool ownerOnly)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    if (ownerOnly)
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (f.write(data) != data.size()) {
        if (error)
            *error = f.errorString();
        f.cancelWriting();
        return false;
    }
    if (!f.commit()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    if (ownerOnly)
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

bool removeFile(const QString &path)
{
    return QFile::remove(path);
}

bool fileExists(const QString &path)
{
    return QFileInfo::exists(path);
}

qint64 modifiedTime(const QString &path)
{
    const QFileInfo fi(path);
    return fi.exists() ? fi.lastModified().toSecsSinceEpoch() : -1;
}

qint64 fileSize(const QString &path)
{
    const QFileInfo fi(path);
    return fi.exists() ? fi.size() : -1;
}

QByteArray jsonEncode(const QJsonValue &v, bool pretty)
{
    const auto fmt = pretty ? QJsonDocument::Indented : QJsonDocument::Compact;
    if (v.isObject())
        return QJsonDocument(v.toObject()).toJson(fmt);
    if (v.isArray())
        return QJsonDocument(v.toArray()).toJson(fmt);
    // A bare value: wrap it in an array and take the element's text.
    QByteArray s = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
    return s.mid(1, s.size() - 2);
}

std::optional<QJsonValue> jsonDecode(const QByteArray &text, QString *error)
{
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &pe);
    if (pe.error != QJsonParseError::NoError) {
        // Bare values are valid JSON too.
        const QJsonDocument wrapped = QJsonDocument::fromJson("[" + text + "]", &pe);
        if (pe.error == QJsonParseError::NoError && wrapped.array().size() == 1)
            return wrapped.array().at(0);
        if (error)
            *error = pe.errorString();
        return std::nullopt;
    }
    if (doc.isObject())
        return QJsonValue(doc.object());
    return QJsonValue(doc.array());
}

bool saveTable(const QJsonValue &table, const QString &name, Dir d, bool ownerOnly)
{
    return writeFileAtomic(pathFor(name, d), jsonEncode(table), nullptr, ownerOnly);
}

std::optional<QJsonValue> loadTable(const QString &name, Dir d, QString *error)
{
    auto data = readFile(pathFor(name, d), error);
    if (!data)
        return std::nullopt;
    return jsonDecode(*data, error);
}

QString md5Hex(const QByteArray &data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex());
}

QByteArray base64Encode(const QByteArray &data)
{
    return data.toBase64();
}

QByteArray base64Decode(const QByteArray &data)
{
    return QByteArray::fromBase64(data);
}

} // namespace plat
