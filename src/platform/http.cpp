/*
 * Sends HTTP requests through one network manager and hands each outcome to a callback from the
 * event loop. send() checks the request, starts it and files it in m_pending under a fresh id.
 * Either the reply's finished signal or the timer then looks that id up and ends in complete(),
 * which takes the entry off the list before calling back. Whichever comes second finds no entry
 * and returns, so the callback runs once. Rejected requests never enter the list and go through
 * failLater().
 */
#include "platform/http.h"

#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/service.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

namespace plat {

namespace {

// Errors of the connection itself (refused, closed, timed out, host not
// found, proxy trouble) mean no complete reply came, even when a status line
// did: a body cut short must not pass for the whole one.
bool isTransportError(QNetworkReply::NetworkError e)
{
    // Qt numbers its errors in groups: connection errors lie below 100, proxy errors below 200,
    // and content errors start at 201. A 404 is ContentNotFoundError (203), so it is false here
    // and still counts as a response.
    return e != QNetworkReply::NoError && int(e) < 200;
}

} // namespace

QByteArray HttpResponse::header(const QByteArray &name) const
{
    for (const auto &h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    return {};
}

HttpClient::HttpClient() : m_context(std::make_unique<QObject>())
{
    m_manager = new QNetworkAccessManager(m_context.get());
    m_manager->setProxy(QNetworkProxy::NoProxy);
}

HttpClient::~HttpClient()
{
    for (auto &[id, p] : m_pending) {
        // Only the clock that armed a timer knows its id.
        if (p.timer && p.clock == &clock())
            p.clock->cancel(p.timer);
        // The replies go when m_context is reset below, so they are cut off first: none may call
        // finished() on a client that is being destroyed.
        if (p.reply)
            p.reply->disconnect(m_context.get());
    }
    m_pending.clear();
    m_context.reset();
}

void HttpClient::failLater(const QString &error, HttpCallback done)
{
    HttpResponse r;
    r.isError = true;
    r.error = error;
    // Queued on m_context, so send() returns before the callback runs, and a client destroyed in
    // between takes the waiting call with it.
    QMetaObject::invokeMethod(
        m_context.get(), [r, done = std::move(done)] { runGuarded("http", [&] { done(r); }); }, Qt::QueuedConnection);
}

void HttpClient::send(const HttpRequest &request, HttpCallback done)
{
    // Calling an empty std::function throws, so a caller that wants no answer gets a callback that
    // does nothing.
    if (!done)
        done = [](const HttpResponse &) {};
    const QByteArray method = request.method.trimmed().toUpper().toLatin1();
    if (method != "GET" && method != "POST" && method != "PUT" && method != "DELETE") {
        failLater(QStringLiteral("Unsupported method \"%1\"").arg(request.method), std::move(done));
        return;
    }
    const QString scheme = request.url.scheme().toLower();
    if (!request.url.isValid() || request.url.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        failLater(QStringLiteral("Invalid URL \"%1\"").arg(request.url.toString()), std::move(done));
        return;
    }

    QNetworkRequest req(request.url);
    for (const auto &[name, value] : request.headers)
        req.setRawHeader(name, value);

    QNetworkReply *reply = nullptr;
    if (method == "GET")
        reply = m_manager->get(req);
    else if (method == "POST")
        reply = m_manager->post(req, request.body);
    else if (method == "PUT")
        reply = m_manager->put(req, request.body);
    else if (request.body.isEmpty())
        reply = m_manager->deleteResource(req);
    else
        reply = m_manager->sendCustomRequest(req, "DELETE", request.body);

    // Ids only rise, so a late signal or timer of an old request cannot hit a newer one.
    const quint64 id = m_nextId++;
    Pending &p = m_pending[id];
    p.reply = reply;
    p.done = std::move(done);
    QObject::connect(reply, &QNetworkReply::finished, m_context.get(), [this, id] { finished(id); });
    if (request.timeoutMs > 0) {
        p.clock = &clock();
        // The timer can outlive the client, since the destructor cancels only timers of the
        // current clock. `alive` turns null with m_context and is tested before `this` is used.
        QPointer<QObject> alive = m_context.get();
        p.timer = p.clock->once(request.timeoutMs, [this, alive, id](TimerId) {
            if (alive)
                timedOut(id);
        });
    }
}

void HttpClient::finished(quint64 id)
{
    auto it = m_pending.find(id);
    if (it == m_pending.end())
        return;
    QNetworkReply *reply = it->second.reply;
    HttpResponse r;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (isTransportError(reply->error()) || !status.isValid()) {
        r.isError = true;
        r.error = reply->errorString();
    } else {
        r.status = status.toInt();
        r.body = reply->readAll();
        r.headers = reply->rawHeaderPairs();
    }
    complete(id, r);
}

void HttpClient::timedOut(quint64 id)
{
    auto it = m_pending.find(id);
    if (it == m_pending.end())
        return;
    // This timer has fired, so complete() must not cancel its id.
    it->second.timer = 0;
    HttpResponse r;
    r.isError = true;
    r.error = QStringLiteral("Request timed out");
    complete(id, r);
}

void HttpClient::complete(quint64 id, const HttpResponse &response)
{
    auto it = m_pending.find(id);
    if (it == m_pending.end())
        return;
    // Moved out and erased before the callback, which may call send() and so change m_pending.
    Pending p = std::move(it->second);
    m_pending.erase(it);
    if (p.timer && p.clock == &clock())
        p.clock->cancel(p.timer);
    if (p.reply) {
        p.reply->disconnect(m_context.get());
        // Aborting emits "finished" at once; the request is already off the list.
        if (p.reply->isRunning())
            p.reply->abort();
        // Deleted later because this may run inside the reply's own finished signal.
        p.reply->deleteLater();
    }
    runGuarded("http", [&] { p.done(response); });
}

HttpClient &http()
{
    return service<HttpClient>();
}

void setHttpClient(std::unique_ptr<HttpClient> c)
{
    setService(std::move(c));
}

} // namespace plat
