/*
 * Fetches one page by GET and waits for it in a local event loop, so the caller sees a plain
 * blocking call. The address and a stop request are checked before any traffic; then signal
 * handlers and a polling timer watch redirects, size, time and stop requests. The first of them to
 * object records its reason in one local variable and aborts the reply, which ends the loop. Only
 * after that is the outcome turned into a status, and the body is handed over with Ok alone.
 */
#include "editor/HttpsFetcher.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTimer>

#include <memory>

namespace irr::editor {

namespace {

constexpr int kMaxRedirects = 5;
constexpr int kStopPollMs = 10;

}  // namespace

HttpsFetcher::HttpsFetcher(QList<QSslCertificate> extraCaCertificates)
    : extraCaCertificates_(std::move(extraCaCertificates))
{
}

FetchReply HttpsFetcher::get(const QUrl& url, const QUrl& host, const QByteArray& userAgent,
                             const FetchLimits& limits, const std::function<bool()>& stopRequested)
{
    FetchReply result;
    if (!isOnWebHost(url, host)) {
        result.status = FetchStatus::Refused;
        return result;
    }
    // An empty stopRequested counts as no wish to stop.
    const auto stopNow = [&stopRequested] { return stopRequested && stopRequested(); };
    if (stopNow()) {
        result.status = FetchStatus::Stopped;
        return result;
    }

    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, userAgent);
    // Plain bodies only: the size limit then bounds what is received, with no
    // packed body that swells on unpacking.
    request.setRawHeader("Accept-Encoding", "identity");
    // Each redirect is checked against the host before it is taken, so an
    // answer can never move the request off https or onto another site.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    // Past this count Qt ends the reply with an error, which comes out as Failed below.
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    if (!extraCaCertificates_.isEmpty()) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        // Added to the default authorities, not put in their place, so ordinary public
        // certificates still verify.
        tls.addCaCertificates(extraCaCertificates_);
        request.setSslConfiguration(tls);
    }

    QEventLoop loop;
    QNetworkAccessManager manager;
    // The unique_ptr below owns the reply, so the manager must not delete it as well. Being
    // declared after the manager, the reply is also destroyed before it.
    manager.setAutoDeleteReplies(false);
    std::unique_ptr<QNetworkReply> reply(manager.get(request));

    enum class Ending { None, Refused, TooLarge, TimedOut, Stopped };
    Ending ending = Ending::None;
    QByteArray body;
    // A negative limit becomes 0, which lets only an empty body through.
    const qint64 maxBytes = std::max<qint64>(limits.maxBytes, 0);

    const auto giveUp = [&](Ending why) {
        // The first reason stands; a later call during the abort cannot overwrite it.
        if (ending == Ending::None)
            ending = why;
        reply->abort();  // raises finished, which ends the loop
    };

    QObject::connect(reply.get(), &QNetworkReply::redirected, &loop, [&](const QUrl& target) {
        // A redirect target may be relative, so it is resolved against the current address before
        // the host check.
        if (isOnWebHost(reply->url().resolved(target), host))
            emit reply->redirectAllowed();
        else
            giveUp(Ending::Refused);
    });
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &loop, [&] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        // An answer without a Content-Length passes here; the count of received bytes then
        // decides.
        if (length.isValid() && length.toLongLong() > maxBytes)
            giveUp(Ending::TooLarge);
    });
    // With a limit of 100 and 60 bytes held, at most 41 more are read; a total of 101 proves the
    // excess without taking in the rest.
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, [&] {
        // Read one byte past the limit to tell "exactly at" from "over".
        body += reply->read(maxBytes - body.size() + 1);
        if (body.size() > maxBytes)
            giveUp(Ending::TooLarge);
    });
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);

    QElapsedTimer clock;
    clock.start();
    QTimer watch;
    watch.setInterval(kStopPollMs);
    QObject::connect(&watch, &QTimer::timeout, &loop, [&] {
        // Stop is asked first, so it wins when the time is up in the same tick. The clock covers
        // the whole fetch, redirects included, not the pause between two packets.
        if (stopNow())
            giveUp(Ending::Stopped);
        else if (clock.elapsed() >= limits.timeout.count())
            giveUp(Ending::TimedOut);
    });
    watch.start();
    // A reply that has already finished would not raise the signal again, and the loop would have
    // nothing to end it. User input is held back until the loop is over.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    watch.stop();

    // Collects what is still buffered after the finish, under the same size limit.
    if (ending == Ending::None && reply->isOpen()) {
        body += reply->read(maxBytes - body.size() + 1);
        if (body.size() > maxBytes)
            ending = Ending::TooLarge;
    }

    switch (ending) {
    case Ending::Refused: result.status = FetchStatus::Refused; return result;
    case Ending::TooLarge: result.status = FetchStatus::TooLarge; return result;
    case Ending::TimedOut: result.status = FetchStatus::TimedOut; return result;
    case Ending::Stopped: result.status = FetchStatus::Stopped; return result;
    case Ending::None: break;
    }
    // Without a status attribute this is 0, so it fails the test for 200 just as a 404 does.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // The final address is checked again: whatever happened on the way, only a
    // page from the host counts.
    if (reply->error() != QNetworkReply::NoError || status != 200 || !isOnWebHost(reply->url(), host)) {
        result.status = FetchStatus::Failed;
        return result;
    }
    result.status = FetchStatus::Ok;
    result.body = std::move(body);
    result.contentType = reply->rawHeader("Content-Type");
    return result;
}

}  // namespace irr::editor
