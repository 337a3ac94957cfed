#include "editor/version/HttpsFetcher.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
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

bool isRedirect(int httpStatus)
{
    return httpStatus == 301 || httpStatus == 302 || httpStatus == 303 || httpStatus == 307 || httpStatus == 308;
}

}  // namespace

HttpsFetcher::HttpsFetcher(QList<QSslCertificate> extraCaCertificates)
    : extraCaCertificates_(std::move(extraCaCertificates))
{
}

FetchReply HttpsFetcher::get(const QUrl& url, const QUrl& host, const QByteArray& userAgent,
                             const FetchLimits& limits, const std::function<bool()>& stopRequested)
{
    FetchReply result = fetch(url, host, userAgent, limits, stopRequested);
    // Qt Network hands some of its objects to this thread for deletion when
    // the manager goes; the version task's thread runs no event loop after
    // this, so they are deleted here or never.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return result;
}

FetchReply HttpsFetcher::fetch(const QUrl& url, const QUrl& host, const QByteArray& userAgent,
                               const FetchLimits& limits, const std::function<bool()>& stopRequested)
{
    FetchReply result;
    const auto stopNow = [&stopRequested] { return stopRequested && stopRequested(); };
    const QDeadlineTimer deadline(limits.timeout.count());
    const qint64 maxBytes = std::max<qint64>(limits.maxBytes, 0);

    QNetworkAccessManager manager;
    manager.setAutoDeleteReplies(false);
    manager.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);

    // Redirects are followed here, one request each, so every address is
    // checked against the host before anything is sent to it: an answer can
    // never move the request off https or onto another site.
    QUrl next = url;
    for (int hop = 0; hop <= kMaxRedirects; ++hop) {
        if (!isOnWebHost(next, host)) {
            result.status = FetchStatus::Refused;
            return result;
        }
        if (stopNow()) {
            result.status = FetchStatus::Stopped;
            return result;
        }

        QNetworkRequest request(next);
        request.setHeader(QNetworkRequest::UserAgentHeader, userAgent);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        // Plain bodies only: the size limit then bounds what is received, with
        // no packed body that swells on unpacking.
        request.setRawHeader("Accept-Encoding", "identity");
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
        request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
        if (!extraCaCertificates_.isEmpty()) {
            QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
            tls.addCaCertificates(extraCaCertificates_);
            request.setSslConfiguration(tls);
        }

        QEventLoop loop;
        std::unique_ptr<QNetworkReply> reply(manager.get(request));
        FetchStatus ending = FetchStatus::Ok;  // Ok: not ended early
        QByteArray body;

        const auto giveUp = [&](FetchStatus why) {
            if (ending == FetchStatus::Ok)
                ending = why;
            reply->abort();  // raises finished, which ends the loop
        };
        QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &loop, [&] {
            const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
            if (length.isValid() && length.toLongLong() > maxBytes)
                giveUp(FetchStatus::TooLarge);
        });
        QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, [&] {
            // One byte past the limit tells "exactly at" from "over".
            body += reply->read(maxBytes - body.size() + 1);
            if (body.size() > maxBytes)
                giveUp(FetchStatus::TooLarge);
        });
        QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer watch;
        watch.setInterval(kStopPollMs);
        QObject::connect(&watch, &QTimer::timeout, &loop, [&] {
            if (stopNow())
                giveUp(FetchStatus::Stopped);
            else if (deadline.hasExpired())
                giveUp(FetchStatus::TimedOut);
        });
        watch.start();
        if (!reply->isFinished())
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        watch.stop();

        if (ending == FetchStatus::Ok && reply->isOpen()) {
            body += reply->read(maxBytes - body.size() + 1);
            if (body.size() > maxBytes)
                ending = FetchStatus::TooLarge;
        }
        if (ending != FetchStatus::Ok) {
            result.status = ending;
            return result;
        }

        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (isRedirect(status)) {
            const QUrl target = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
            if (target.isEmpty()) {
                result.status = FetchStatus::Failed;
                return result;
            }
            next = next.resolved(target);
            continue;
        }
        if (reply->error() != QNetworkReply::NoError || status != 200) {
            result.status = FetchStatus::Failed;
            return result;
        }
        result.status = FetchStatus::Ok;
        result.body = std::move(body);
        result.contentType = reply->rawHeader("Content-Type");
        return result;
    }
    result.status = FetchStatus::Failed;  // too many redirects
    return result;
}

}  // namespace irr::editor
