#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace plat {

// The application's directories. Tests point them at temporary folders.
enum class Dir { Documents, Caches, Resources };
QString dirPath(Dir d);
void setDirPath(Dir d, const QString &path);
// The full path of `name` in a directory.
QString pathFor(const QString &name, Dir d = Dir::Documents);

std::optional<QByteArray> readFile(const QString &path, QString *error = nullptr);
// Writes through a temporary file and a rename, so a reader never sees half
// a file. `ownerOnly` makes the file readable by its owner alone.
bool writeFileAtomic(const QString &path, const QByteArray &data, QString *error = nullptr, bool ownerOnly = false);
bool removeFile(const QString &path);
bool fileExists(const QString &path);
// Seconds since the epoch of the last change, or -1.
qint64 modifiedTime(const QString &path);
qint64 fileSize(const QString &path); // -1 when missing

// JSON: encode compact or pretty; decode reports errors instead of guessing.
QByteArray jsonEncode(const QJsonValue &v, bool pretty = false);
std::optional<QJsonValue> jsonDecode(const QByteArray &text, QString *error = nullptr);

// The table store: a JSON value saved under a name in a directory.
bool saveTable(const QJsonValue &table, const QString &name, Dir d = Dir::Documents, bool ownerOnly = false);
std::optional<QJsonValue> loadTable(const QString &name, Dir d = Dir::Documents, QString *error = nullptr);

QString md5Hex(const QByteArray &data);
QByteArray base64Encode(const QByteArray &data);
QByteArray base64Decode(const QByteArray &data);

} // namespace plat
