#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>

#include <functional>
#include <map>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

namespace plat {

class Clock;
using TimerId = quint64;
using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

struct HttpRequest {
    QString method = QStringLiteral("GET"); // GET, POST, PUT or DELETE; DELETE may carry a body
    QUrl url;
    HttpHeaders headers;
    QByteArray body;
    int timeoutMs = 30000; // on the program's clock; 0 waits for ever
};

// What came back. A reply from the server, whatever its status code, is a
// response; only a request that got no reply at all is an error.
struct HttpResponse {
    bool isError = false;
    QString error; // when isError: "Connection refused", "Request timed out", ...
    int status = 0;
    QByteArray body;
    HttpHeaders headers;

    // The first header of that name, compared without regard to case.
    QByteArray header(const QByteArray &name) const;
};

// Called exactly once per request, never from inside send(). It may send the
// next request.
using HttpCallback = std::function<void(const HttpResponse &)>;

// An asynchronous HTTP client on the event loop. Requests go straight to the
// address, never through a proxy: the program only talks to machines on its
// own network.
class HttpClient {
public:
    HttpClient();
    // Requests still open are dropped and their callbacks are not called.
    virtual ~HttpClient();

    virtual void send(const HttpRequest &request, HttpCallback done);
    int pendingRequests() const { return int(m_pending.size()); }

private:
    struct Pending {
        QNetworkReply *reply = nullptr;
        HttpCallback done;
        Clock *clock = nullptr;
        TimerId timer = 0;
    };
    void finished(quint64 id);
    void timedOut(quint64 id);
    void complete(quint64 id, const HttpResponse &response);
    void failLater(const QString &error, HttpCallback done);

    std::unique_ptr<QObject> m_context; // owns the replies; cuts callbacks when the client goes
    QNetworkAccessManager *m_manager = nullptr;
    std::map<quint64, Pending> m_pending;
    quint64 m_nextId = 1;
};

// The process's client; replaced by tests.
HttpClient &http();
void setHttpClient(std::unique_ptr<HttpClient> c);

} // namespace plat
