/*
 * Stores and loads files, with saves made in the background. writeFileLater hands the bytes to one
 * worker thread, which compares them with the file on disk and replaces it when they differ. Until
 * then the bytes sit in a table under a mutex, and readFile, fileExists and fileSize look there
 * before the disk, so a caller sees its own save at once. Direct writes and removals first wait
 * for a queued write of the same path. Failures are collected and reported later.
 */
#include "platform/files.h"

#include "platform/display.h"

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
#include <QMutex>
#include <QObject>
#include <QStandardPaths>
#include <QThread>
#include <QWaitCondition>

#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace plat {

namespace {
class FileWriter;
void reportFileWriteFailures();
std::atomic<FileWriter *> &liveWriter();

std::map<Dir, QString> &overrides()
{
    static std::map<Dir, QString> m;
    return m;
}

// The file writer: one worker thread that writes, syncs and renames the
// files handed to it, oldest first. The bytes of a file stay in `pending`
// until its rename is done, so that a reader sees them meanwhile.
constexpr QFileDevice::Permissions kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                           | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                           | QFileDevice::WriteOther | QFileDevice::ExeOther;

// A path has an entry in m_pending exactly while it waits in m_queue or is being written, and
// stands in the queue at most once. m_mutex guards the table, queue, failures, counts, write
// function and quit flag; it is released during disk work, so submitting and reading do not wait
// for a slow disk.
class FileWriter {
public:
    FileWriter() : m_home(std::make_unique<QObject>())
    {
        if (QCoreApplication *app = QCoreApplication::instance())
            m_home->moveToThread(app->thread());
        m_thread.reset(QThread::create([this] { run(); }));
        m_thread->start();
    }
    ~FileWriter()
    {
        {
            QMutexLocker lock(&m_mutex);
            m_quit = true;
            m_wake.wakeAll();
        }
        m_thread->wait();
        // Cleared only after the thread has ended, because until then readers can still need the
        // bytes of the last queued files.
        liveWriter().store(nullptr, std::memory_order_release);
    }

    void submit(const QString &path, const QByteArray &data, bool ownerOnly)
    {
        QMutexLocker lock(&m_mutex);
        auto it = m_pending.find(path);
        if (it != m_pending.end()) {
            // The waiting bytes are replaced; bytes being written now are
            // followed by a second write of the newer ones.
            if (it->second.data == data && it->second.ownerOnly == ownerOnly && !it->second.busy)
                return;
            // Still waiting: the path keeps its place in the queue and only the newest bytes get
            // written. Owner-only is sticky here, so a later plain save does not widen a file that
            // was queued as private.
            if (!it->second.busy) {
                it->second.data = data;
                it->second.ownerOnly = it->second.ownerOnly || ownerOnly;
                return;
            }
            // The worker is writing the older bytes from its own copy, so these go to a single
            // follow-up slot. With A being written and B then C submitted, C replaces B, and the
            // disk sees A and then C.
            it->second.next = Next{data, ownerOnly};
            return;
        }
        m_pending.emplace(path, Pending{data, ownerOnly, false, std::nullopt});
        m_queue.push_back(path);
        m_wake.wakeAll();
    }

    std::optional<QByteArray> pendingBytes(const QString &path)
    {
        QMutexLocker lock(&m_mutex);
        auto it = m_pending.find(path);
        if (it == m_pending.end())
            return std::nullopt;
        return it->second.next ? it->second.next->data : it->second.data;
    }

    void waitFor(const QString &path)
    {
        QMutexLocker lock(&m_mutex);
        // m_idle wakes for every finished file, so the path is tested again each time. A follow-up
        // keeps the entry, so this waits for the newer bytes too. Called on the writer thread for
        // the file in hand, it would wait for itself.
        while (m_pending.count(path))
            m_idle.wait(&m_mutex);
    }

    void waitForAll()
    {
        QMutexLocker lock(&m_mutex);
        while (!m_pending.empty())
            m_idle.wait(&m_mutex);
    }

    std::vector<std::pair<QString, QString>> takeFailures()
    {
        QMutexLocker lock(&m_mutex);
        return std::exchange(m_failures, {});
    }

    FileWriteCounts counts()
    {
        QMutexLocker lock(&m_mutex);
        return m_counts;
    }

    void setWriteFunction(WriteFileFunction write)
    {
        QMutexLocker lock(&m_mutex);
        m_write = std::move(write);
    }

    bool onWriterThread() const { return QThread::currentThread() == m_thread.get(); }

private:
    struct Next {
        QByteArray data;
        bool ownerOnly;
    };
    struct Pending {
        QByteArray data;
        bool ownerOnly;
        bool busy;
        std::optional<Next> next;
    };

    void run()
    {
        for (;;) {
            QMutexLocker lock(&m_mutex);
            while (m_queue.empty() && !m_quit)
                m_wake.wait(&m_mutex);
            // Reached with an empty queue only when quitting: files still queued are written
            // before the thread ends.
            if (m_queue.empty())
                return;
            const QString path = m_queue.front();
            m_queue.pop_front();
            Pending &pending = m_pending.at(path);
            pending.busy = true;
            const QByteArray data = pending.data;
            const bool ownerOnly = pending.ownerOnly;
            const WriteFileFunction write = m_write;
            lock.unlock();

            QString error;
            bool unchanged = false;
            bool ok = true;
            {
                // A file that already holds these bytes is left alone, which keeps its
                // modification time. The size test avoids reading files that differ anyway. A
                // missing file has size 0 and so passes it for empty data, but then fails to open
                // and gets written. An owner-only save also rewrites a file that admits group or
                // others.
                QFile current(path);
                if (current.size() == data.size() && current.open(QIODevice::ReadOnly) && current.readAll() == data
                    && (!ownerOnly || !(current.permissions() & kOthers)))
                    unchanged = true;
            }
            if (!unchanged)
                ok = write ? write(path, data, ownerOnly, &error) : writeFileAtomic(path, data, &error, ownerOnly);

            lock.relock();
            Pending &done = m_pending.at(path);
            if (unchanged)
                ++m_counts.unchanged;
            else if (ok)
                ++m_counts.written;
            else
                ++m_counts.failed;
            if (!ok)
                m_failures.emplace_back(path, error);
            // Newer bytes came in during the write: the entry becomes a waiting one again and goes
            // to the back of the queue. Otherwise it is removed, also after a failure, so readers
            // then get what is on disk and no retry follows.
            if (done.next) {
                done.data = std::move(done.next->data);
                done.ownerOnly = done.next->ownerOnly;
                done.next.reset();
                done.busy = false;
                m_queue.push_back(path);
            } else {
                m_pending.erase(path);
            }
            m_idle.wakeAll();
            lock.unlock();
            // Queued to the thread of m_home, so that the listener runs there, outside the mutex
            // and off the worker.
            if (!ok)
                QMetaObject::invokeMethod(m_home.get(), [] { reportFileWriteFailures(); }, Qt::QueuedConnection);
        }
    }

    std::unique_ptr<QObject> m_home; // lives on the application's thread, receives the failure calls
    std::unique_ptr<QThread> m_thread;
    QMutex m_mutex;
    QWaitCondition m_wake;
    QWaitCondition m_idle;
    std::map<QString, Pending> m_pending;
    std::deque<QString> m_queue;
    std::vector<std::pair<QString, QString>> m_failures;
    WriteFileFunction m_write;
    FileWriteCounts m_counts;
    bool m_quit = false;
};

FileWriteFailure &failureListener()
{
    static FileWriteFailure listener;
    return listener;
}

// The writer once it is made; the threads that read or write files only
// look at it.
std::atomic<FileWriter *> &liveWriter()
{
    static std::atomic<FileWriter *> writer{nullptr};
    return writer;
}

// Null until the first writeFileLater or setFileWriteFunction, and again once the writer has
// ended, so callers test it and go straight to the disk. Reading alone never starts the thread.
FileWriter *writerSlot()
{
    return liveWriter().load(std::memory_order_acquire);
}

FileWriter &fileWriter()
{
    // Ended, after its last writes, when the program ends.
    static FileWriter writer;
    liveWriter().store(&writer, std::memory_order_release);
    return writer;
}

void reportFileWriteFailures()
{
    if (!writerSlot())
        return;
    for (const auto &[path, error] : writerSlot()->takeFailures()) {
        if (failureListener())
            failureListener()(path, error);
        else
            qWarning("Could not write %s: %s", qPrintable(path), qPrintable(error));
    }
}

} // namespace

QString dirPath(Dir d)
{
    // An override wins even over the remembered resources folder, and is returned as given,
    // without creating it.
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
    case Dir::Resources: {
        // The program's own files stay where they are while it runs; every
        // sound and image asks for their folder.
        static QString resources;
        if (!resources.isEmpty())
            return resources;
#ifdef PLV_SOURCE_DIR
        if (QFileInfo::exists(QStringLiteral(PLV_SOURCE_DIR "/images")))
            p = QStringLiteral(PLV_SOURCE_DIR);
        else
#endif
            p = QCoreApplication::applicationDirPath();
        // Before the application exists its folder is not known yet.
        if (QCoreApplication::instance())
            resources = p;
        break;
    }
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
    // The entry goes only after the rename, so a reader that finds none after a successful write
    // gets the new file from disk.
    if (writerSlot()) {
        if (std::optional<QByteArray> pending = writerSlot()->pendingBytes(path))
            return pending;
    }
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
    return writeFileAtomicInPieces(
        path, [&data](const FilePut &put) { return put(data); }, error, ownerOnly);
}

bool writeFileAtomicInPieces(const QString &path, const FileFill &fill, QString *error, bool ownerOnly)
{
    // A write of the same file still waiting would land after this one.
    if (writerSlot() && !writerSlot()->onWriterThread())
        writerSlot()->waitFor(path);
    // The pieces go to a temporary file that commit() renames over the target, so a failure before
    // that leaves the old file whole.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    // Done before the first byte, so that the temporary file is narrowed before it holds any
    // contents.
    if (ownerOnly)
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const bool filled = fill([&f](QByteArrayView piece) {
        return f.write(piece.data(), piece.size()) == piece.size();
    });
    if (!filled) {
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
    // Must follow the rename: dropped earlier, the shared image could be read again from the old
    // file.
    forgetImageFile(path);
    return true;
}

void writeFileLater(const QString &path, const QByteArray &data, bool ownerOnly)
{
    fileWriter().submit(path, data, ownerOnly);
}

void waitForFileWrites()
{
    if (!writerSlot())
        return;
    // The failures are then reported on the calling thread, without waiting for the event loop;
    // report calls already queued find the list empty.
    writerSlot()->waitForAll();
    reportFileWriteFailures();
}

void setFileWriteFailureListener(FileWriteFailure listener)
{
    failureListener() = std::move(listener);
}

FileWriteCounts fileWriteCounts()
{
    return writerSlot() ? writerSlot()->counts() : FileWriteCounts{};
}

void setFileWriteFunction(WriteFileFunction write)
{
    fileWriter().setWriteFunction(std::move(write));
}

bool removeFile(const QString &path)
{
    // A queued write that finished after the removal would bring the file back.
    if (writerSlot())
        writerSlot()->waitFor(path);
    const bool removed = QFile::remove(path);
    forgetImageFile(path);
    return removed;
}

bool fileExists(const QString &path)
{
    if (writerSlot() && writerSlot()->pendingBytes(path))
        return true;
    return QFileInfo::exists(path);
}

qint64 modifiedTime(const QString &path)
{
    const QFileInfo fi(path);
    return fi.exists() ? fi.lastModified().toSecsSinceEpoch() : -1;
}

qint64 fileSize(const QString &path)
{
    if (writerSlot()) {
        if (std::optional<QByteArray> pending = writerSlot()->pendingBytes(path))
            return pending->size();
    }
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
    // Strips the brackets: 5 is encoded as [5] and gives 5. The compact form adds no line break,
    // so exactly one character goes at each end.
    return s.mid(1, s.size() - 2);
}

std::optional<QJsonValue> jsonDecode(const QByteArray &text, QString *error)
{
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &pe);
    if (pe.error != QJsonParseError::NoError) {
        // Bare values are valid JSON too.
        const QJsonDocument wrapped = QJsonDocument::fromJson("[" + text + "]", &pe);
        // The text 5 becomes [5] and yields its one element. The count refuses 1,2, which wraps to
        // a valid array of two, and empty text, which wraps to an array of none.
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
    // The true returned below says only that the save was queued; a write that fails later goes to
    // the failure listener.
    writeFileLater(pathFor(name, d), jsonEncode(table), ownerOnly);
    return true;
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
    // Characters outside the Base64 alphabet are skipped, so damaged text gives some bytes rather
    // than an error.
    return QByteArray::fromBase64(data);
}

} // namespace plat
