#include "platform/mail.h"

#include "platform/service.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <QUrlQuery>

namespace plat {

namespace {

// An address that could pass for an option, or that carries blanks or
// control characters, is refused rather than handed on.
bool plainAddress(const QString &a)
{
    if (a.isEmpty() || a.startsWith(QLatin1Char('-')) || !a.contains(QLatin1Char('@')))
        return false;
    for (QChar c : a)
        if (c.isSpace() || c.category() == QChar::Other_Control)
            return false;
    return true;
}

} // namespace

MailSender::~MailSender() = default;

QStringList SystemMailSender::xdgEmailArguments(const MailRequest &request, QString *error)
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return QStringList();
    };
    if (request.to.isEmpty())
        return fail(QStringLiteral("no recipient"));
    for (const QString &a : request.to)
        if (!plainAddress(a))
            return fail(QStringLiteral("not a mail address: %1").arg(a));
    QStringList args{QStringLiteral("--utf8"), QStringLiteral("--subject"), request.subject, QStringLiteral("--body"),
                     request.body};
    for (const MailAttachment &att : request.attachments) {
        const QFileInfo fi(att.path);
        if (!fi.isFile() || !fi.isReadable())
            return fail(QStringLiteral("attachment not found: %1").arg(att.path));
        // An absolute path can never be taken for an option.
        args << QStringLiteral("--attach") << fi.absoluteFilePath();
    }
    args << request.to;
    return args;
}

MailOutcome SystemMailSender::compose(const MailRequest &request)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS) && !defined(Q_OS_ANDROID)
    QString error;
    const QStringList args = xdgEmailArguments(request, &error);
    if (args.isEmpty())
        return {MailOutcome::Status::Unavailable, error};
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (program.isEmpty())
        return {MailOutcome::Status::Unavailable, QStringLiteral("xdg-email is not installed")};
    // The mail program outlives the request and may outlive this program, so
    // it is started on its own; an argument list, never a shell line.
    if (!QProcess::startDetached(program, args))
        return {MailOutcome::Status::Unavailable, QStringLiteral("xdg-email could not be started")};
    return {MailOutcome::Status::Opened, {}};
#else
    for (const QString &a : request.to)
        if (!plainAddress(a))
            return {MailOutcome::Status::Unavailable, QStringLiteral("not a mail address: %1").arg(a)};
    if (request.to.isEmpty())
        return {MailOutcome::Status::Unavailable, QStringLiteral("no recipient")};
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(request.to.join(QLatin1Char(',')));
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("subject"), QString::fromLatin1(QUrl::toPercentEncoding(request.subject)));
    q.addQueryItem(QStringLiteral("body"), QString::fromLatin1(QUrl::toPercentEncoding(request.body)));
    url.setQuery(q);
    if (!QDesktopServices::openUrl(url))
        return {MailOutcome::Status::Unavailable, QStringLiteral("no mail program is set up")};
    if (!request.attachments.empty()) {
        // A mail link cannot carry files: say so, so the user can attach the
        // file by hand.
        QStringList files;
        for (const MailAttachment &att : request.attachments)
            files << QFileInfo(att.path).absoluteFilePath();
        return {MailOutcome::Status::OpenedWithoutAttachment,
                QStringLiteral("attach by hand: %1").arg(files.join(QStringLiteral(", ")))};
    }
    return {MailOutcome::Status::Opened, {}};
#endif
}

MailOutcome RecordingMailSender::compose(const MailRequest &request)
{
    requests.push_back(request);
    return reply;
}

MailSender &mailSender()
{
    return service<MailSender, SystemMailSender>();
}

void setMailSender(std::unique_ptr<MailSender> s)
{
    setService(std::move(s));
}

} // namespace plat
