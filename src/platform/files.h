#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonValue>
#include <QString>

#include <functional>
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
// The bytes of a file given piece by piece: a FileFill passes each piece to
// `put` in turn, stops once `put` returns false, and returns whether every
// piece was put.
using FilePut = std::function<bool(QByteArrayView piece)>;
using FileFill = std::function<bool(const FilePut &put)>;
// As writeFileAtomic, with the bytes `fill` gives, so that no caller holds
// the whole file at once. Nothing replaces the file unless every piece was
// written.
bool writeFileAtomicInPieces(const QString &path, const FileFill &fill, QString *error = nullptr,
                             bool ownerOnly = false);
// Hands the bytes to the file writer's thread, which writes them as
// writeFileAtomic does, and returns at once, so that the disk's sync holds
// up no caller. Until the file is on disk, readFile, fileExists and
// fileSize of `path` answer with the bytes handed over, and a newer write of
// the same path takes the place of one still waiting. Bytes equal to the
// file's are not written again. A failed write is passed to the failure
// listener on the thread of the first call.
void writeFileLater(const QString &path, const QByteArray &data, bool ownerOnly = false);
// Blocks until every write handed over is on disk or has failed, and passes
// the failures to the listener before it returns. For a stop, and for tests.
void waitForFileWrites();
using FileWriteFailure = std::function<void(const QString &path, const QString &error)>;
// Where failed writes are reported; without a listener they go to qWarning.
void setFileWriteFailureListener(FileWriteFailure listener);
// How many writes the writer's thread has done or skipped as unchanged.
struct FileWriteCounts {
    int written = 0;
    int unchanged = 0;
    int failed = 0;
};
FileWriteCounts fileWriteCounts();
// Replaces the function that writes a file on the writer's thread; an empty
// one restores writeFileAtomic. For tests and benchmarks.
using WriteFileFunction = std::function<bool(const QString &path, const QByteArray &data, bool ownerOnly, QString *error)>;
void setFileWriteFunction(WriteFileFunction write);

// Removes the file, after any write of it still waiting.
bool removeFile(const QString &path);
bool fileExists(const QString &path);
// Seconds since the epoch of the last change, or -1.
qint64 modifiedTime(const QString &path);
qint64 fileSize(const QString &path); // -1 when missing

// JSON: encode compact or pretty; decode reports errors instead of guessing.
QByteArray jsonEncode(const QJsonValue &v, bool pretty = false);
std::optional<QJsonValue> jsonDecode(const QByteArray &text, QString *error = nullptr);

// The table store: a JSON value saved under a name in a directory. The
// save goes through writeFileLater; false only when the table cannot be
// encoded, a failed write is reported to the failure listener.
bool saveTable(const QJsonValue &table, const QString &name, Dir d = Dir::Documents, bool ownerOnly = false);
std::optional<QJsonValue> loadTable(const QString &name, Dir d = Dir::Documents, QString *error = nullptr);

QString md5Hex(const QByteArray &data);
QByteArray base64Encode(const QByteArray &data);
QByteArray base64Decode(const QByteArray &data);

} // namespace plat
