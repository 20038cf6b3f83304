/*
 * Moves named files between the documents directory and the till, one after another, and reports
 * the outcome in one alert. sendData and getData create a coroutine task, which startTransfer puts
 * into its slot in G and resumes. To move a file, the task passes that slot to comms and yields;
 * it goes on when resumed with a report: a success flag, an error text and, for a fetch, the
 * reply. Fetched bytes are checked before they replace the old file, and settings are reloaded
 * only after the write. The two slots also tell whether a transfer is running.
 */
#include "modules/export.h"

#include "app/reinit.h"
#include "globals.h"
#include "modules/comms.h"
#include "modules/dialogs.h"
#include "modules/flib.h"
#include "modules/inputDevice.h"
#include "modules/logging.h"
#include "modules/xmlsp.h"
#include "platform/clock.h"
#include "platform/task.h"
#include "scenes/sceneRegistry.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QJsonObject>

namespace exportLib {

namespace {

const QString kModule = QStringLiteral("EXPORT");
const QString kVersionMismatch = QStringLiteral("Settings were not Imported - Plovara version mismatch");
const QString kNoSuchFile = QStringLiteral("Settings file does not exist");

// These names are checked as PNG images instead of JSON records, and after a fetch they lead to a
// reInit instead of a settings load.
bool isImage(const QString &name)
{
    return name == QStringLiteral("plvlogo.png") || name == QStringLiteral("plvbg.png");
}

// Transfers need protocol 2.2; below it the user is told and nothing moves.
bool protocolAllows(const QString &refusal)
{
    if (G.config.number(QStringLiteral("nProtocolInUse")) >= 2.2)
        return true;
    lprint(refusal);
    dlgs::showAlert({.title = QStringLiteral("COMMS ERROR"), .msg = refusal, .buttons = {QStringLiteral("OK")},
                     .handler = {}});
    return false;
}

void showSummary(const QString &title, const QString &summary)
{
    dlgs::showAlert({.title = title, .msg = summary, .buttons = {QStringLiteral("OK")}, .handler = {}});
}

// The list is taken by value so that it lives in the coroutine's frame: `name` refers into it
// across the co_await, after sendData has returned.
plat::Task sendSteps(QStringList names)
{
    QString summary;
    for (const QString &name : names) {
        // A missing file is only logged and gets no line in the summary, whereas a read failure
        // below gets one.
        if (!fLib::doesFileExist(name, plat::Dir::Documents)) {
            lprint(QStringLiteral("WARNING: sendData aborted - ") + name + QStringLiteral(" does not exist"));
            continue;
        }
        QString error;
        std::optional<QByteArray> bytes = readFile(name, plat::Dir::Documents, &error);
        // Only the settings file is rewritten before it is sent; other files go out as read. A
        // failed rewrite empties `bytes` and fills `error`, so the next test catches both kinds of
        // failure.
        if (bytes && name == G.configFile)
            bytes = tillCopyOfSettings(*bytes, &error);
        if (!bytes) {
            lprint(QStringLiteral("ERROR: ") + error);
            summary += QStringLiteral("Error: ") + error + QLatin1Char('\n');
            continue;
        }
        lprint(QStringLiteral("Exporting Plovara Config To Till..."));
        // startTransfer has already moved this task into the slot, so the argument refers to the
        // running task itself. The report is what the task is resumed with; a missing element
        // reads as false or as an empty text.
        comms::exportSettings(name, plat::base64Encode(*bytes), G.exportSettingsThread);
        const QVariantList report = co_await plat::yield();
        if (report.value(0).toBool()) {
            summary += QStringLiteral("Success on file ") + name + QLatin1Char('\n');
        } else {
            lprint(QStringLiteral("ERROR: ") + report.value(1).toString());
            summary += QStringLiteral("Error: ") + report.value(1).toString() + QLatin1Char('\n');
        }
    }
    showSummary(QStringLiteral("COMMS Result"), summary);
}

// The Base64 text of the file in a LOADCONFIG reply: the last DATA of a
// first top-level CONFIG.
std::optional<QString> fetchedData(const QByteArray &reply)
{
    std::shared_ptr<xml::XmlNode> root;
    try {
        root = xml::XmlParser().ParseXmlText(QString::fromUtf8(reply));
    } catch (const xml::XmlError &e) {
        lprint(QStringLiteral("ERROR: the till's answer with a settings file is not well-formed: ")
               + QString::fromUtf8(e.what()));
        return std::nullopt;
    }
    // The parser's root holds the top-level elements as its children, so the reply's outermost
    // element is the first child. A DATA element without a value gives nothing, the same as no
    // DATA at all.
    if (root->children().empty() || root->children().front()->name() != QStringLiteral("CONFIG"))
        return std::nullopt;
    const std::vector<xml::XmlNode *> data = root->children().front()->childList(QStringLiteral("DATA"));
    return data.empty() ? std::nullopt : data.back()->value();
}

// Takes a fetched file: checks it, writes it over the old one and applies
// it. Returns why it was not taken, or "" when it was.
QString takeFetchedFile(const QString &name, const QByteArray &reply)
{
    const std::optional<QString> data = fetchedData(reply);
    if (!data)
        return kNoSuchFile;
    QByteArray bytes = plat::base64Decode(data->toLatin1());
    const bool image = isImage(name);
    if (image) {
        lprint(QStringLiteral("Decoding image...."));
        if (const std::optional<QString> fault = imageFault(bytes))
            return *fault;
    } else {
        // A file that is not a JSON record and one with a missing or different version end in the
        // same message. Versions must be equal as text, so "1.10" does not match "1.1".
        const std::optional<QJsonValue> json = plat::jsonDecode(bytes);
        if (!json || !json->isObject())
            return kVersionMismatch;
        QJsonObject record = json->toObject();
        const QJsonValue version = record.value(QStringLiteral("savedAppVersion"));
        if (!version.isString() || version.toString() != G.appVersion)
            return kVersionMismatch;
        // The link keys are overwritten with the values in force before saving, because the merge
        // in loadConfig lets the file's values win. Secrets that tillCopyOfSettings left out are
        // absent here and keep their present values through that same merge.
        if (name == G.configFile) {
            for (const QString &key : localLinkKeys())
                record.insert(key, G.config.value(key));
            bytes = plat::jsonEncode(record);
        }
    }
    QString error;
    if (!writeFile(name, plat::Dir::Documents, bytes, &error, !image))
        return QStringLiteral("Could not write ") + name + QStringLiteral(": ") + error;
    // loadConfig reads from disk, so it must follow the write. It runs after the other JSON files
    // too, not just after the settings file.
    if (!image)
        fLib::loadConfig();
    return QString();
}

plat::Task fetchSteps(QStringList names)
{
    lprint(QStringLiteral("Importing Plovara Config From Till..."));
    QString summary;
    for (const QString &name : names) {
        comms::importSettings(name, G.importSettingsThread);
        const QVariantList report = co_await plat::yield();
        const QString message =
            report.value(0).toBool() ? takeFetchedFile(name, report.value(2).toByteArray()) : report.value(1).toString();
        if (!message.isEmpty()) {
            lprint(QStringLiteral("ERROR: ") + message);
            summary += QStringLiteral("Error: '") + name + QStringLiteral("' ") + message + QLatin1Char('\n');
            continue;
        }
        summary += QStringLiteral("Success: '") + name + QStringLiteral("' Settings imported\n");
        if (name == G.inputConfigFile)
            inputDevices::loadConfig();
        if (isImage(name)) {
            // The callback captures nothing, since the task's frame may be gone when it fires. The
            // loop does not wait for it, and two fetched images set two timers.
            plat::clock().once(500, [](plat::TimerId) {
                reInit({QStringLiteral("export:getData"), scenes::kOrders, false});
            });
        }
    }
    showSummary(QStringLiteral("COMMS"), summary);
}

// A task waiting for the till's report is valid and not dead, so it counts as running; an empty
// slot or a finished task does not.
bool running(const plat::Task &task)
{
    return task.isValid() && !task.isDead();
}

bool refusedWhileRunning()
{
    if (!transferRunning())
        return false;
    lprint(logging::tag(kModule, QStringLiteral("transfer"))
           + QStringLiteral("WARNING: A settings transfer with the till is still running; this one is not started"));
    return true;
}

// Runs the transfer's steps in their task, unless the protocol or a
// transfer still running refuses it; a refused task never runs.
void startTransfer(const QString &protocolRefusal, plat::Task &slot, plat::Task steps)
{
    // The protocol is tested first, so its alert appears even while another transfer runs; the
    // refusal for a running transfer is only logged.
    if (!protocolAllows(protocolRefusal) || refusedWhileRunning())
        return;
    // The move must come before the resume: the steps hand this slot to comms and would otherwise
    // pass an old or empty task. The check above ensures that the task overwritten here is no
    // longer running.
    slot = std::move(steps);
    slot.resume();
}

} // namespace

void sendData(QStringList fileNames)
{
    startTransfer(QStringLiteral("WARNING: NOT exporting data to till - incompatible protocol version"),
                  G.exportSettingsThread, sendSteps(std::move(fileNames)));
}

void getData(QStringList fileNames)
{
    startTransfer(QStringLiteral("WARNING: NOT importing data from till - incompatible protocol version"),
                  G.importSettingsThread, fetchSteps(std::move(fileNames)));
}

const QStringList &localLinkKeys()
{
    static const QStringList keys{QStringLiteral("szTillIPAddress"), QStringLiteral("port"),
                                  QStringLiteral("szPassword")};
    return keys;
}

bool transferRunning()
{
    return running(G.exportSettingsThread) || running(G.importSettingsThread);
}

std::optional<QByteArray> readFile(const QString &name, plat::Dir dir, QString *error)
{
    // `error` may be null, and it is left untouched on success.
    QString why;
    std::optional<QByteArray> bytes = plat::readFile(plat::pathFor(name, dir), &why);
    if (!bytes && error)
        *error = QStringLiteral("Could not read ") + name + QStringLiteral(": ") + why;
    return bytes;
}

bool writeFile(const QString &name, plat::Dir dir, const QByteArray &data, QString *error, bool ownerOnly)
{
    QString why;
    if (plat::writeFileAtomic(plat::pathFor(name, dir), data, &why, ownerOnly))
        return true;
    logging::print(QStringLiteral("File error: ") + why);
    if (error)
        *error = why;
    return false;
}

std::optional<QByteArray> tillCopyOfSettings(const QByteArray &file, QString *error)
{
    const std::optional<QJsonValue> json = plat::jsonDecode(file);
    if (!json || !json->isObject()) {
        if (error)
            *error = QStringLiteral("The settings file is not a JSON record; it is not sent");
        return std::nullopt;
    }
    QJsonObject record = json->toObject();
    // keys() returns a list of its own, so removing from the record does not disturb the loop.
    for (const QString &key : record.keys()) {
        if (isSecretKey(key))
            record.remove(key);
    }
    return plat::jsonEncode(record);
}

// The tests run from cheap to costly: byte count, signature, size in the header, then a full
// decode. Empty input fails at the signature.
std::optional<QString> imageFault(const QByteArray &bytes)
{
    if (bytes.size() > kMaxImageBytes)
        return QStringLiteral("The image is larger than 8 MiB");
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    reader.setDecideFormatFromContent(false);
    if (!bytes.startsWith("\x89PNG\r\n\x1a\n") || !reader.canRead())
        return QStringLiteral("The file is not a PNG image");
    // The size comes from the image header. Testing it first bounds the memory of the read below:
    // 4096 x 4096 at four bytes a pixel is 64 MiB. A side of 4096 passes, 4097 does not.
    const QSize size = reader.size();
    if (!size.isValid())
        return QStringLiteral("The PNG image cannot be decoded: ") + reader.errorString();
    if (size.width() > kMaxImageSide || size.height() > kMaxImageSide)
        return QStringLiteral("The image is larger than %1 x %1 pixels").arg(kMaxImageSide);
    // A valid header can be followed by damaged data, so the pixels are decoded once in full and
    // the result is dropped.
    const QImage image = reader.read();
    if (image.isNull())
        return QStringLiteral("The PNG image cannot be decoded: ") + reader.errorString();
    return std::nullopt;
}

} // namespace exportLib
