/*
 * Turns a configured host into checked https addresses, fetches the version number and then the
 * description through the given fetcher, and reads and compares the number. Failures come back as
 * empty optionals or as Unreadable, not as exceptions of its own. The functions keep no state
 * between calls, so the caller carries the host and the fetched texts from one step to the next.
 * isOnWebHost is the test a fetcher can apply to an address before it sends anything.
 */
#include "editor/version/VersionCheck.h"

#include "link/core/Versions.h"

#include <QStringDecoder>

#include <charconv>
#include <string>

namespace irr::editor {

QByteArray versionCheckUserAgent()
{
    return QByteArrayLiteral("Mozilla/5.0 (Windows NT 6.1; rv:16.0) Gecko/20100101 Firefox/16.0 ") +
           QByteArray(link::SWVersion);
}

std::optional<QUrl> parseWebHost(const QString& text)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
        return std::nullopt;
    if (!url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment())
        return std::nullopt;
    if (!url.path().isEmpty() && url.path() != QLatin1String("/"))
        return std::nullopt;
    QUrl host;
    host.setScheme(QStringLiteral("https"));
    host.setHost(url.host());
    host.setPort(url.port());
    return host;
}

std::optional<QUrl> configuredWebHost()
{
    return parseWebHost(configuredWebHostText());
}

bool isPlaceholderHost(const QUrl& host)
{
    const QString name = host.host().toLower();
    for (const char* reserved : {"example.com", "example.net", "example.org"})
        if (name == QLatin1String(reserved) || name.endsWith(QLatin1Char('.') + QLatin1String(reserved)))
            return true;
    return name.endsWith(QLatin1String(".example")) || name.endsWith(QLatin1String(".invalid")) ||
           name == QLatin1String("example") || name == QLatin1String("invalid");
}

std::optional<QUrl> versionCheckHost()
{
    std::optional<QUrl> host = configuredWebHost();
    if (host && isPlaceholderHost(*host))
        return std::nullopt;
    return host;
}

QUrl webAddress(const QUrl& host, const char* path)
{
    QUrl url = host;
    url.setPath(QString::fromLatin1(path));
    return url;
}

bool isOnWebHost(const QUrl& url, const QUrl& host)
{
    return url.isValid() && url.scheme() == QLatin1String("https") && host.scheme() == QLatin1String("https") &&
           url.userInfo().isEmpty() && !url.host().isEmpty() &&
           url.host().compare(host.host(), Qt::CaseInsensitive) == 0 && url.port(443) == host.port(443);
}

std::optional<float> parseVersionNumber(QStringView text)
{
    // A version number is short; a long text is not one (and is not worth reading).
    constexpr qsizetype kMaxLength = 32;
    // A first bound of 128 characters, before any copying, leaves room for line breaks and blanks;
    // the limit of 32 applies to the trimmed text below.
    if (text.size() > 4 * kMaxLength)
        return std::nullopt;
    std::string digits;
    for (const QChar c : text) {
        if (c == u'\r' || c == u'\n')
            continue;
        // Checked before the cast to char, which would otherwise turn a wider character into an
        // unrelated one.
        if (c.unicode() > 0x7f)
            return std::nullopt;
        digits.push_back(static_cast<char>(c.unicode()));
    }
    const auto first = digits.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::nullopt;
    // For " 1,25 " first is 1 and the last non-blank is at 4, so 4 characters remain: "1,25".
    digits = digits.substr(first, digits.find_last_not_of(" \t") - first + 1);
    if (digits.size() > kMaxLength)
        return std::nullopt;

    // One pass checks the characters and turns a comma into a point: "1,25" becomes "1.25", while
    // "1.2.3" fails at its second separator. Signs, exponents and inner blanks fail too.
    bool separatorSeen = false;
    bool digitSeen = false;
    for (char& c : digits) {
        if (c >= '0' && c <= '9') {
            digitSeen = true;
        } else if ((c == '.' || c == ',') && !separatorSeen) {
            separatorSeen = true;
            c = '.';
        } else {
            return std::nullopt;
        }
    }
    // A digit is required on both sides of the separator, so ".5" and "5." are rejected.
    if (!digitSeen || digits.front() == '.' || digits.back() == '.')
        return std::nullopt;

    float value = 0;
    const char* end = digits.data() + digits.size();
    // from_chars ignores the locale, which is why the comma was replaced first. The whole text
    // must be consumed.
    const auto [ptr, ec] = std::from_chars(digits.data(), end, value, std::chars_format::fixed);
    if (ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

VersionVerdict compareWithOwnVersion(QStringView remoteText, std::string_view ownVersion)
{
    const std::optional<float> remote = parseVersionNumber(remoteText);
    const QString ownText = QString::fromLatin1(ownVersion.data(), static_cast<qsizetype>(ownVersion.size()));
    const std::optional<float> own = parseVersionNumber(ownText);
    if (!remote || !own)
        return VersionVerdict::Unreadable;
    // Compared as plain numbers, not part by part: 1.10 equals 1.1 and is below 1.9. Equal
    // versions are NotNewer.
    return *own < *remote ? VersionVerdict::Newer : VersionVerdict::NotNewer;
}

QString decodeBody(const QByteArray& body, const QByteArray& contentType)
{
    QByteArray charset;
    for (const QByteArray& part : contentType.split(';')) {
        const QByteArray field = part.trimmed();
        if (field.toLower().startsWith("charset=")) {
            // Skips the 8 characters of "charset="; quotes around the name are then removed, as
            // the decoder needs the bare name.
            charset = field.mid(8).trimmed();
            if (charset.size() >= 2 && charset.startsWith('"') && charset.endsWith('"'))
                charset = charset.mid(1, charset.size() - 2);
        }
    }
    QStringDecoder decoder(charset.isEmpty() ? "UTF-8" : charset.constData());
    // An unknown charset name leaves the decoder invalid, so UTF-8 takes its place before
    // decoding.
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringDecoder::Utf8);
    return decoder.decode(body);
}

std::optional<VersionCheckResult> fetchVersionInfo(PageFetcher& fetcher, const QUrl& host,
                                                   const VersionCheckLimits& limits,
                                                   const std::function<bool()>& stopRequested)
{
    if (host.scheme() != QLatin1String("https") || host.host().isEmpty())
        return std::nullopt;
    const QByteArray userAgent = versionCheckUserAgent();

    const FetchReply number = fetcher.get(webAddress(host, kVersionNumberPath), host, userAgent,
                                          FetchLimits{limits.timeout, limits.maxVersionBytes}, stopRequested);
    // The stop is asked again after a good reply, so a stop that came late still prevents the
    // second request.
    if (number.status != FetchStatus::Ok || (stopRequested && stopRequested()))
        return std::nullopt;
    // This request gets the full time limit again, so both together may take twice limits.timeout.
    const FetchReply desc = fetcher.get(webAddress(host, kVersionDescPath), host, userAgent,
                                        FetchLimits{limits.timeout, limits.maxDescBytes}, stopRequested);
    if (desc.status != FetchStatus::Ok || (stopRequested && stopRequested()))
        return std::nullopt;

    return VersionCheckResult{decodeBody(number.body, number.contentType), decodeBody(desc.body, desc.contentType)};
}

}  // namespace irr::editor
