#pragma once

#include "globals.h"
#include "platform/task.h"

#include <QByteArray>
#include <QString>
#include <QVariantList>

#include <functional>

using ProgramDataFile = Globals::ProgramDataFile;

// The till link: the client of the till's password-protected request socket.
//
// Every request opens a connection of its own to `szTillIPAddress`:`port`,
// sends the device line and the password line, reads the till's answer to
// them, sends exactly one request line and collects exactly one reply line
// by polling every `receiveTimerInterval` ms. Nothing here waits: connecting,
// the handshake and the send are bounded by timers on the program's clock.
//
// Requests are served one at a time, in the order they were made; each has
// its own socket, reply buffer, poll count and timers. A request function
// returns at once; the task that made it then waits (co_await plat::yield())
// and is resumed exactly once, on every path, with the values of its report.
// No report ever arrives before the request function has returned.
namespace comms {

// The values a request reports: the answer to a reply line, or the form its
// waiter expects for an error text.
using ReplyHandler = std::function<QVariantList(const QByteArray &reply)>;
using FailureReport = std::function<QVariantList(const QString &error)>;

struct Request {
    QString name;      // for the log
    QByteArray line;   // sent once, exactly as it stands
    ReplyHandler onReply;
    FailureReport onFailure;
    plat::Task waiter; // resumed once with the report
};
// Queues a request; it starts when every earlier one has reported.
void request(Request r);

// One program-data file into the caches directory under its `fileName`.
// Reports nothing on success; the error text and the entry (as a map of
// fileName, fileNum and name) on failure, a refusal by the till and a cache
// file that cannot be written included. With `fromFile` (or the entry's
// `fromFileInstead`) the cached copy stays and success is reported at once.
void GetProgramDataFromTill(bool fromFile, const ProgramDataFile &entry, plat::Task waiter);
// The till's copy of "PLVLanguage.def" into the documents directory.
// Reports true on any reply, also one without a file; the error text on
// failure, a file that cannot be written included. With `fromFile` nothing
// is fetched and true is reported at once.
void importLanguage(bool fromFile, plat::Task waiter);
// A kitchen print job. Reports true and "" when the till answers with
// RESPONSE; the error text when it refuses or cannot be reached. Control
// characters inside the document are sent as character references, so the
// job is always one request line ending in its carriage return.
void printTicket(const QString &document, plat::Task waiter);
// Stores a file on the till. Reports true and "" when the till answers with
// RESPONSE; false and the text of its FAILEDERROR when it refuses; false and
// "unexpected reply" for any other answer; false and the error text when it
// cannot be reached.
void exportSettings(const QString &fileName, const QByteArray &base64, plat::Task waiter);
// Fetches a file from the till. Reports true, "" and the reply line on any
// answer; false and the error text on failure. The reply is the caller's to
// read (CONFIG with FILENAME and DATA, or a refusal).
void importSettings(const QString &fileName, plat::Task waiter);

// The request lines, as they go on the wire.
QByteArray programDataRequest(const QString &fileNum);
QByteArray languageRequest();
QByteArray printRequest(const QString &document);
QByteArray saveConfigRequest(const QString &fileName, const QByteArray &base64);
QByteArray loadConfigRequest(const QString &fileName);

// Replaces every control character (CR, LF, tab, ...) by its character
// reference, so that a text can neither end a request line nor begin another.
QString escapeControls(const QString &text);

enum class Stage { Idle, Connecting, Handshake, Polling };
struct LinkStatus {
    int waiting = 0;          // requests queued behind the one being served
    Stage stage = Stage::Idle; // of the request being served
    int polls = 0;            // polls made for its reply
    qint64 received = 0;      // bytes of its reply that have arrived
};
LinkStatus linkStatus();

} // namespace comms
