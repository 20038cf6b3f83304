#include "modules/logging.h"

#include "app/dates.h"
#include "app/session.h"
#include "globals.h"
#include "modules/flib.h"
#include "platform/alertbox.h"
#include "platform/clock.h"
#include "platform/device.h"
#include "platform/files.h"
#include "platform/mail.h"
#include "platform/memory.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <cstdio>

#ifndef PLV_SUPPORT_MAIL
#define PLV_SUPPORT_MAIL "support@plovara.example"
#endif

namespace logging {

namespace {

// A flush that cannot write keeps the entries for the next one, but no more
// than this many, so a full disk cannot make the log eat the memory.
constexpr int kMaxUnwrittenEntries = 5000;

QString logTimeFile()
{
    return QStringLiteral("logtime.txt");
}

void toConsole(const QString &line)
{
    if (G.consoleSink) {
        G.consoleSink(line);
        return;
    }
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
}

QString orNil(const QString &s)
{
    return s.isEmpty() ? QStringLiteral("nil") : s;
}

void flush()
{
    checkLogs();
    const QString path = plat::pathFor(G.debugLogFile);
    QFile f(path);
    // Log lines are appended: a cut-off write can lose at most the end of
    // the last line, and the file is never rewritten whole.
    bool ok = f.open(QIODevice::WriteOnly | QIODevice::Append);
    if (ok) {
        const QByteArray &text = G.PTDEBUGLOG.text();
        ok = f.write(text) == text.size();
        ok = f.flush() && ok;
    }
    if (!ok) {
        toConsole(QStringLiteral("ERROR: could not write the debug log ") + path + QStringLiteral(": ") + f.errorString());
        G.PTDEBUGLOG.keepNewest(kMaxUnwrittenEntries);
        return;
    }
    G.PTDEBUGLOG.clear();
    lprint(QStringLiteral("Wrote to Debug Logs..."));
}

} // namespace

QString logText(const QJsonValue &v)
{
    switch (v.type()) {
    case QJsonValue::Bool:
        return logText(v.toBool());
    case QJsonValue::Double:
        return logText(v.toDouble());
    case QJsonValue::String:
        return v.toString();
    case QJsonValue::Array:
    case QJsonValue::Object:
        return QStringLiteral("table");
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("nil");
}

QString tag(const QString &module, const QString &function)
{
    return QLatin1Char('[') + module + QStringLiteral("] ") + function + QStringLiteral(" > ");
}

namespace {

// The date and time that open an entry, and the blanks after them. Lines
// come in bursts within one second; its stamp is formatted once.
const QString &entryStamp()
{
    static qint64 stampSecond = -1;
    static QString stamp;
    const qint64 now = plat::clock().epochSeconds();
    if (now != stampSecond || stamp.isEmpty()) {
        stamp = formatDate(QStringLiteral("%x %X"), now) + QStringLiteral("     ");
        stampSecond = now;
    }
    return stamp;
}

// A logged entry's line: its opening, then each part after the separator.
// An order's whole document is logged as one part, so the line is made at
// its final size and each part copied once.
QString entryLine(QStringView opening, QChar separator, const QStringList &parts)
{
    qsizetype length = opening.size();
    for (const QString &p : parts)
        length += 1 + p.size();
    QString line;
    line.reserve(length);
    line += opening;
    for (const QString &p : parts) {
        line += separator;
        line += p;
    }
    return line;
}

// The console's form of a logged entry.
QString consoleLine(const QStringList &parts)
{
    return entryLine(u"[L] ", QLatin1Char('\t'), parts);
}

} // namespace

void lprintParts(const QStringList &parts)
{
    if (!G.appDebugOn)
        return;
    toConsole(consoleLine(parts));
    G.PTDEBUGLOG.append(entryLine(entryStamp(), QLatin1Char(' '), parts));
}

void lprintDecoded(const QString &text, QByteArrayView utf8)
{
    if (!G.appDebugOn)
        return;
    // Bytes that are not valid UTF-8 were decoded with replacements, so the
    // text's own encoding is what the entry must hold.
    if (!utf8.isValidUtf8()) {
        lprintParts(QStringList{text});
        return;
    }
    toConsole(consoleLine(QStringList{text}));
    G.PTDEBUGLOG.append(entryStamp() + QLatin1Char(' '), utf8);
}

void printParts(const QStringList &parts)
{
    toConsole(parts.join(QLatin1Char('\t')));
}

void setConsoleSink(ConsoleSink sink)
{
    G.consoleSink = std::move(sink);
}

void appDebug(bool on)
{
    G.appDebugOn = on;
}

static void trace(const QString &functionName, const QString &moduleName, const QString &what)
{
    const QString fn = functionName.isNull() ? QStringLiteral("UNDEFINED") : functionName;
    const QString mod = moduleName.isNull() ? QStringLiteral("UNDEFINED") : moduleName.toUpper();
    lprint(QLatin1Char('[') + mod + QStringLiteral("] ") + fn, what);
}

void enterFunction(const QString &functionName, const QString &moduleName)
{
    trace(functionName, moduleName, QStringLiteral(" >> Entering..."));
}

void exitFunction(const QString &functionName, const QString &moduleName)
{
    trace(functionName, moduleName, QStringLiteral(" << Exiting..."));
}

Trace::Trace(const char *functionName, const QString &moduleName)
    : m_function(QString::fromLatin1(functionName))
    , m_module(moduleName)
{
    enterFunction(m_function, m_module);
}

Trace::~Trace()
{
    exitFunction(m_function, m_module);
}

void saveLog(bool force)
{
    if (G.PTDEBUGLOG.size() > G.maxDebugTableSize)
        flush();
    if (force)
        flush();
}

plat::TimerId startPeriodicSave()
{
    return plat::clock().repeat(G.debugInterval, [](plat::TimerId) {
        saveLog(false);
        // The lines just written, and whatever else the last half minute
        // let go, go back to the system.
        plat::returnFreeMemory();
    });
}

void checkLogs()
{
    const QString path = plat::pathFor(G.debugLogFile);
    if (fLib::doesFileExist(G.debugLogFile, plat::Dir::Documents)) {
        lprint(QStringLiteral("Existing Debug Log found"));
        const qint64 modified = plat::modifiedTime(path);
        const qint64 size = plat::fileSize(path);
        G.lastLogTimeStamp = modified;
        G.lastLogTime = dateTable(modified);
        const qint64 hours = qint64(std::floor(double(plat::clock().epochSeconds() - modified) / 3600.0));
        lprint(QStringLiteral("Hours Since File Created: "), hours);
        if (hours > 48)
            deleteLogs();
        if (size > G.maxDebugLogSize) {
            lprint(QStringLiteral("log file is over max size, delete it"));
            deleteLogs();
        }
    } else {
        lprint(QStringLiteral("Debug Log does not exist. Creating one."));
        createLogs();
    }
    checkSessionTime();
}

void createLogs()
{
    lprint(QStringLiteral("Creating Log File..."));
    // The log is written as every flush appends to it, without waiting for
    // the disk, and its time stamp goes to the file writer: a new log comes
    // at the first start and every two days, often in the middle of service.
    const QByteArray created = QByteArray::number(plat::clock().epochSeconds());
    QFile log(plat::pathFor(G.debugLogFile));
    const QByteArray firstLine = created + '\n';
    if (!log.open(QIODevice::WriteOnly | QIODevice::Truncate) || log.write(firstLine) != firstLine.size() ||
        !log.flush())
        lprint(QStringLiteral("ERROR: could not create the debug log: "), log.errorString());
    const QByteArray stamp = QByteArray::number(plat::clock().epochSeconds());
    plat::writeFileLater(plat::pathFor(logTimeFile()), stamp);
}

void deleteLogs()
{
    QFile log(plat::pathFor(G.debugLogFile));
    if (log.remove())
        lprint(QStringLiteral("Log File Deleted"));
    else
        lprint(QStringLiteral("Attempted to delete Log File ... Log File does not exist..."), log.errorString());
    if (plat::removeFile(plat::pathFor(logTimeFile())))
        lprint(QStringLiteral("Log File TimeStamp Deleted"));
    else
        lprint(QStringLiteral("Attempted to delete Log File TimeStamp... File does not exist..."));
}

namespace {

// The folder of the caches directory that holds the copies of the debug log
// handed to the mail program.
const QString kMailedLogs = QStringLiteral("mailed-logs");
constexpr qint64 kMailedLogHours = 48;

// A copy of the debug log as it stands now, for the mail. The mail program
// reads its attachment when the mail is sent, perhaps much later; a flush
// of the log in the meantime must not change what was asked to be sent.
// Copies older than two days are removed. Nothing when no copy can be made.
std::optional<QString> mailCopyOfLog()
{
    const QString folder = plat::pathFor(kMailedLogs, plat::Dir::Caches);
    if (!QDir().mkpath(folder)) {
        lprint(QStringLiteral("ERROR: could not make the folder for the mailed log: "), folder);
        return std::nullopt;
    }
    const qint64 now = plat::clock().epochSeconds();
    for (const QFileInfo &old : QDir(folder).entryInfoList(QDir::Files))
        if (now - plat::modifiedTime(old.absoluteFilePath()) > kMailedLogHours * 3600)
            plat::removeFile(old.absoluteFilePath());

    // A log not written yet is mailed as an empty one.
    QString error;
    const QString source = plat::pathFor(G.debugLogFile);
    const std::optional<QByteArray> log = plat::fileExists(source) ? plat::readFile(source, &error) : QByteArray();
    if (!log) {
        lprint(QStringLiteral("ERROR: could not read the debug log for the mail: "), error);
        return std::nullopt;
    }
    const QString stamp = QDateTime::fromSecsSinceEpoch(now).toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString path = folder + QStringLiteral("/plovaradebuglog-") + stamp + QStringLiteral(".txt");
    for (int n = 2; plat::fileExists(path); ++n)
        path = folder + QStringLiteral("/plovaradebuglog-") + stamp + QLatin1Char('-') + QString::number(n) +
               QStringLiteral(".txt");
    if (!plat::writeFileAtomic(path, *log, &error, true)) {
        lprint(QStringLiteral("ERROR: could not copy the debug log for the mail: "), error);
        return std::nullopt;
    }
    return path;
}

} // namespace

QString supportMailAddress()
{
    return QStringLiteral(PLV_SUPPORT_MAIL);
}

void emailLog()
{
    enterFunction(QStringLiteral("emailLog"), QStringLiteral("LOGGING"));
    saveLog(false);
    const plat::DeviceInfo info = plat::device().info();
    const QStringList lines{
        QString(),
        QStringLiteral("Version: ") + G.appVersion,
        QStringLiteral("Protocol: ") + logText(G.config.value(QStringLiteral("nProtocolInUse"))),
        QStringLiteral("Device Model: ") + orNil(info.model),
        QStringLiteral("Platform: ") + orNil(info.platformName) + QStringLiteral(" (") + orNil(info.platformVersion)
            + QStringLiteral(")"),
        QStringLiteral("Architecture: ") + orNil(info.architecture),
        QString(),
        QStringLiteral("Please include any relevant information and description of the problem before submitting:"),
        QStringLiteral("If you experienced a 'crash' or 'lockup', please include the time & date of the problem."),
    };
    QString body;
    for (const QString &l : lines)
        body += l + QLatin1Char('\n');
    lprint(body);

    plat::MailRequest mail;
    mail.to = QStringList{supportMailAddress()};
    mail.subject = QStringLiteral("Plovara Debug Log File");
    mail.body = body;
    // Plain text: the log holds the tills' XML, which an HTML view would
    // interpret.
    const std::optional<QString> copy = mailCopyOfLog();
    if (!copy)
        lprint(QStringLiteral("WARNING: the debug log itself is attached, not a copy"));
    mail.attachments.push_back({copy.value_or(plat::pathFor(G.debugLogFile)), QStringLiteral("text/plain; charset=utf-8")});
    const plat::MailOutcome outcome = plat::mailSender().compose(mail);
    if (!outcome.opened()) {
        lprint(QStringLiteral("WARNING: no mail program: "), outcome.error);
        plat::showNativeAlert(QStringLiteral("Alert!"), QStringLiteral("Mail cannot be send."), {QStringLiteral("OK")});
    } else if (outcome.status == plat::MailOutcome::Status::OpenedWithoutAttachment) {
        lprint(QStringLiteral("WARNING: the mail was opened without the debug log attached: "), outcome.error);
    }
    exitFunction(QStringLiteral("emailLog"), QStringLiteral("LOGGING"));
}

} // namespace logging
