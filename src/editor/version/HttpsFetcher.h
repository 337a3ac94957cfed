#pragma once
// The page fetcher of the real program: one HTTPS GET over Qt Network, run to
// its end in a local event loop on the calling thread (the version task's own
// thread), with a bound on time and size and a prompt stop.

#include "editor/version/VersionCheck.h"

#include <QList>
#include <QSslCertificate>

namespace irr::editor {

class HttpsFetcher final : public PageFetcher {
public:
    // `extraCaCertificates` are trusted besides the system's (tests use a
    // server of their own).
    explicit HttpsFetcher(QList<QSslCertificate> extraCaCertificates = {});

    // Refused for an address that is not https on `host`; a redirect is
    // followed only to an https address on `host`, at most five times, and
    // the time limit covers them all. Only a status of 200 counts; a body over
    // the limit is cut off as TooLarge.
    FetchReply get(const QUrl& url, const QUrl& host, const QByteArray& userAgent, const FetchLimits& limits,
                   const std::function<bool()>& stopRequested) override;

private:
    FetchReply fetch(const QUrl& url, const QUrl& host, const QByteArray& userAgent, const FetchLimits& limits,
                     const std::function<bool()>& stopRequested);

    QList<QSslCertificate> extraCaCertificates_;
};

}  // namespace irr::editor
