#pragma once
// The online version check without any widget: the maker's web addresses, the
// reading of the two replies, the comparison with our own version, and the
// check itself over an exchangeable page fetcher (the real one speaks HTTPS,
// tests hand in their own).

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>
#include <string_view>

namespace irr::editor {

// --- Web addresses -------------------------------------------------------------

// The fixed paths on the maker's web host.
inline constexpr const char* kVersionNumberPath = "/checkversion_davudar2.php";
inline constexpr const char* kVersionDescPath = "/davudar2_desc.php";
inline constexpr const char* kProductPagePath = "/davudar/";
inline constexpr const char* kBetaDownloadPath = "/get_davudarII_beta.php";

// The user agent of the two requests: the browser text, a blank and our version.
QByteArray versionCheckUserAgent();

// The host the build was configured with (IRR_WEB_HOST), as given.
QString configuredWebHostText();

// Reads a web host setting: only "https://name[:port]" with at most a closing
// "/" is taken; anything else (another scheme, a path, a query, user data)
// gives nothing, so no address of ours ever leaves https or the host.
std::optional<QUrl> parseWebHost(const QString& text);

// The configured host when it is valid.
std::optional<QUrl> configuredWebHost();

// Whether `host` is one of the names reserved for examples and tests
// (example.com, .net, .org and their subdomains, .example, .invalid): the
// placeholder of a build that was given no real host.
bool isPlaceholderHost(const QUrl& host);

// The host the version check asks: the configured one, unless it is a
// placeholder, which is never asked.
std::optional<QUrl> versionCheckHost();

// One of the fixed paths on `host`.
QUrl webAddress(const QUrl& host, const char* path);

// Whether `url` is an https address on `host` (same name and port).
bool isOnWebHost(const QUrl& url, const QUrl& host);

// --- Replies ---------------------------------------------------------------------

// The version page's number: CR and LF removed, blanks around it ignored, then
// digits with at most one decimal point ("." or ",", so a reply reads the same
// whatever the computer's number format) and digits; read as a single-precision
// number. Anything else, or an overlong text, has no value.
std::optional<float> parseVersionNumber(QStringView text);

enum class VersionVerdict { Newer, NotNewer, Unreadable };

// Compares the version page's text with our own version.
VersionVerdict compareWithOwnVersion(QStringView remoteText, std::string_view ownVersion);

// A reply body as text, decoded by the charset of its Content-Type (UTF-8 when
// it names none or one we do not know).
QString decodeBody(const QByteArray& body, const QByteArray& contentType);

// --- Fetching ----------------------------------------------------------------------

enum class FetchStatus { Ok, Failed, TooLarge, TimedOut, Stopped, Refused };

struct FetchReply {
    FetchStatus status = FetchStatus::Failed;
    QByteArray body;         // only with Ok
    QByteArray contentType;  // the reply's Content-Type header
};

struct FetchLimits {
    std::chrono::milliseconds timeout{15000};  // the whole request, redirects included
    qint64 maxBytes = 64 * 1024;              // a longer body is refused
};

// Gets one page. `stopRequested` is polled while waiting; once it holds, the
// request is dropped and Stopped comes back promptly. Implementations accept
// nothing but an https reply with status 200 from `host`.
class PageFetcher {
public:
    virtual ~PageFetcher() = default;
    virtual FetchReply get(const QUrl& url, const QUrl& host, const QByteArray& userAgent,
                           const FetchLimits& limits, const std::function<bool()>& stopRequested) = 0;
};

struct VersionCheckLimits {
    std::chrono::milliseconds timeout{15000};  // per request
    qint64 maxVersionBytes = 256;              // a version number is a few characters
    qint64 maxDescBytes = 64 * 1024;
};

struct VersionCheckResult {
    QString versionText;  // the version page's body
    QString versionDesc;  // the description page's body
};

// The two requests, number first. Any failure, a stop, or a reply over its
// limit gives nothing: the check then ends without a word.
std::optional<VersionCheckResult> fetchVersionInfo(PageFetcher& fetcher, const QUrl& host,
                                                   const VersionCheckLimits& limits,
                                                   const std::function<bool()>& stopRequested);

}  // namespace irr::editor
