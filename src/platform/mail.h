#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace plat {

struct MailAttachment {
    QString path;
    QString contentType; // a MIME type; the user's mail program may decide by itself
};

struct MailRequest {
    QStringList to;
    QString subject;
    QString body;
    std::vector<MailAttachment> attachments;
};

struct MailOutcome {
    enum class Status {
        Opened,                  // the mail program was started with everything
        OpenedWithoutAttachment, // started, but the system cannot hand it files
        Unavailable,             // no mail program could be started
    };
    Status status = Status::Unavailable;
    QString error; // why, when not simply Opened

    bool opened() const { return status != Status::Unavailable; }
};

// Opens a new message in the user's mail program for the user to send. The
// program does not learn whether the mail was sent.
class MailSender {
public:
    virtual ~MailSender();
    virtual MailOutcome compose(const MailRequest &request) = 0;
};

// The desktop's mail program: on Linux through "xdg-email", which can attach
// files; elsewhere through a "mailto:" link, which cannot.
class SystemMailSender : public MailSender {
public:
    MailOutcome compose(const MailRequest &request) override;

    // The arguments given to "xdg-email" for a request, or an error text when
    // the request cannot be passed safely.
    static QStringList xdgEmailArguments(const MailRequest &request, QString *error);
};

// A sender for tests: records every request and answers with `reply`.
class RecordingMailSender : public MailSender {
public:
    MailOutcome compose(const MailRequest &request) override;
    std::vector<MailRequest> requests;
    MailOutcome reply{MailOutcome::Status::Opened, {}};
};

// The process's mail sender; replaced by tests.
MailSender &mailSender();
void setMailSender(std::unique_ptr<MailSender> s);

} // namespace plat
