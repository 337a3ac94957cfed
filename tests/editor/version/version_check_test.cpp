// The version check without a network: reading the version number, the
// comparison with our own version, the web host setting, body decoding, and
// the two requests over a scripted fetcher.
#include "editor/version/VersionCheck.h"
#include "link/core/Versions.h"

#include <QLocale>

#include <gmock/gmock.h>

#include <deque>

namespace irr::editor {
namespace {

using ::testing::Optional;

struct CompareCase {
    const char* name;
    QString reply;
    VersionVerdict verdict;
};

void PrintTo(const CompareCase& c, std::ostream* os)
{
    *os << c.name;
}

class VersionCompare : public ::testing::TestWithParam<CompareCase> {};

TEST_P(VersionCompare, AgainstOwnVersion)
{
    EXPECT_EQ(compareWithOwnVersion(GetParam().reply, link::SWVersion), GetParam().verdict);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, VersionCompare,
    ::testing::Values(CompareCase{"NewerWithLineBreak", "1.51\r\n", VersionVerdict::Newer},
                      CompareCase{"NewerBare", "1.51", VersionVerdict::Newer},
                      CompareCase{"NewerMajor", "2", VersionVerdict::Newer},
                      CompareCase{"NewerCommaSeparator", "1,51", VersionVerdict::Newer},
                      CompareCase{"NewerWithBlanks", "  1.6 \n", VersionVerdict::Newer},
                      CompareCase{"NewerLineBreakInside", "1.\n51", VersionVerdict::Newer},
                      CompareCase{"Same", "1.50", VersionVerdict::NotNewer},
                      CompareCase{"SameShort", "1.5", VersionVerdict::NotNewer},
                      CompareCase{"SameWithinSinglePrecision", "1.500000001", VersionVerdict::NotNewer},
                      CompareCase{"Older", "1.49", VersionVerdict::NotNewer},
                      CompareCase{"OlderZero", "0", VersionVerdict::NotNewer},
                      CompareCase{"Empty", "", VersionVerdict::Unreadable},
                      CompareCase{"OnlyLineBreaks", "\r\n\r\n", VersionVerdict::Unreadable},
                      CompareCase{"Html", "<html>1.51</html>", VersionVerdict::Unreadable},
                      CompareCase{"TwoSeparators", "1.5.1", VersionVerdict::Unreadable},
                      CompareCase{"Negative", "-2", VersionVerdict::Unreadable},
                      CompareCase{"Exponent", "1e9", VersionVerdict::Unreadable},
                      CompareCase{"LeadingSeparator", ".9", VersionVerdict::Unreadable},
                      CompareCase{"TrailingSeparator", "2.", VersionVerdict::Unreadable},
                      CompareCase{"Infinity", "inf", VersionVerdict::Unreadable},
                      CompareCase{"NonAsciiDigit", QString::fromUtf8("\xd9\xa2.0"), VersionVerdict::Unreadable},
                      CompareCase{"Overlong", QString(40, QChar(u'9')), VersionVerdict::Unreadable},
                      CompareCase{"Huge", QString(100000, QChar(u'1')), VersionVerdict::Unreadable}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST(VersionNumber, ReadsTheSameWhateverTheComputersNumberFormat)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_THAT(parseVersionNumber(u"1.51"), Optional(1.51f));
    EXPECT_THAT(parseVersionNumber(u"1,51"), Optional(1.51f));
    EXPECT_EQ(compareWithOwnVersion(u"1.51\n", link::SWVersion), VersionVerdict::Newer);
    QLocale::setDefault(before);
}

TEST(VersionNumber, OwnVersionAlwaysReads)
{
    EXPECT_THAT(parseVersionNumber(QString::fromLatin1(link::SWVersion)), Optional(1.5f));
}

struct HostCase {
    const char* name;
    QString setting;
    QString host;  // empty: refused
};

void PrintTo(const HostCase& c, std::ostream* os)
{
    *os << c.name;
}

class WebHostSetting : public ::testing::TestWithParam<HostCase> {};

TEST_P(WebHostSetting, OnlyAnHttpsHostIsTaken)
{
    const std::optional<QUrl> host = parseWebHost(GetParam().setting);
    if (GetParam().host.isEmpty()) {
        EXPECT_FALSE(host.has_value());
    } else {
        ASSERT_TRUE(host.has_value());
        EXPECT_EQ(host->toString(), GetParam().host);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Settings, WebHostSetting,
    ::testing::Values(HostCase{"Plain", "https://www.example.com", "https://www.example.com"},
                      HostCase{"ClosingSlash", "https://www.example.com/", "https://www.example.com"},
                      HostCase{"WithPort", "https://127.0.0.1:8443", "https://127.0.0.1:8443"},
                      HostCase{"Http", "http://www.example.com", ""},
                      HostCase{"Ftp", "ftp://www.example.com", ""},
                      HostCase{"NoScheme", "www.example.com", ""},
                      HostCase{"WithPath", "https://www.example.com/shop", ""},
                      HostCase{"WithQuery", "https://www.example.com/?a=1", ""},
                      HostCase{"WithFragment", "https://www.example.com/#x", ""},
                      HostCase{"WithUser", "https://me@www.example.com", ""},
                      HostCase{"NoHost", "https://", ""},
                      HostCase{"Empty", "", ""}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST(WebHostSetting, TheBuildsSettingIsAnHttpsHost)
{
    const std::optional<QUrl> host = configuredWebHost();
    ASSERT_TRUE(host.has_value()) << configuredWebHostText().toStdString();
    EXPECT_EQ(host->scheme(), "https");
}

TEST(WebHostSetting, PlaceholderNamesAreNeverAsked)
{
    for (const char* name : {"https://example.com", "https://www.example.com", "https://WWW.EXAMPLE.ORG",
                             "https://a.example.net:8443", "https://maker.example", "https://maker.invalid"})
        EXPECT_TRUE(isPlaceholderHost(*parseWebHost(name))) << name;
    for (const char* name : {"https://maker.com", "https://example.com.maker.com", "https://notexample.com",
                             "https://127.0.0.1:8443", "https://localhost"})
        EXPECT_FALSE(isPlaceholderHost(*parseWebHost(name))) << name;
    const std::optional<QUrl> configured = configuredWebHost();
    ASSERT_TRUE(configured.has_value());
    EXPECT_EQ(versionCheckHost().has_value(), !isPlaceholderHost(*configured));
}

TEST(WebAddresses, FixedPathsOnTheHost)
{
    const QUrl host = *parseWebHost("https://www.example.com");
    EXPECT_EQ(webAddress(host, kVersionNumberPath).toString(), "https://www.example.com/checkversion_davudar2.php");
    EXPECT_EQ(webAddress(host, kVersionDescPath).toString(), "https://www.example.com/davudar2_desc.php");
    EXPECT_EQ(webAddress(host, kProductPagePath).toString(), "https://www.example.com/davudar/");
    EXPECT_EQ(webAddress(host, kBetaDownloadPath).toString(), "https://www.example.com/get_davudarII_beta.php");
}

TEST(WebAddresses, OnlyHttpsOnTheSameHostAndPortCounts)
{
    const QUrl host = *parseWebHost("https://www.example.com");
    EXPECT_TRUE(isOnWebHost(QUrl("https://www.example.com/x?y=1"), host));
    EXPECT_TRUE(isOnWebHost(QUrl("https://WWW.EXAMPLE.COM:443/x"), host));
    EXPECT_FALSE(isOnWebHost(QUrl("http://www.example.com/x"), host));
    EXPECT_FALSE(isOnWebHost(QUrl("https://www.example.com:8443/x"), host));
    EXPECT_FALSE(isOnWebHost(QUrl("https://www.example.com.evil.test/x"), host));
    EXPECT_FALSE(isOnWebHost(QUrl("https://user@www.example.com/x"), host));
    EXPECT_FALSE(isOnWebHost(QUrl("file:///etc/passwd"), host));
    EXPECT_FALSE(isOnWebHost(QUrl(), host));
}

TEST(UserAgent, BrowserTextBlankAndOurVersion)
{
    EXPECT_EQ(versionCheckUserAgent(),
              QByteArray("Mozilla/5.0 (Windows NT 6.1; rv:16.0) Gecko/20100101 Firefox/16.0 1.50"));
}

TEST(ReplyText, DecodedByItsOwnCharset)
{
    const QByteArray latin1("caf\xe9");
    EXPECT_EQ(decodeBody(latin1, "text/plain; charset=ISO-8859-1"), QString::fromUtf8("caf\xc3\xa9"));
    EXPECT_EQ(decodeBody(latin1, "text/plain; charset=\"latin1\""), QString::fromUtf8("caf\xc3\xa9"));
    EXPECT_EQ(decodeBody(QByteArray("caf\xc3\xa9"), "text/html; charset=utf-8"), QString::fromUtf8("caf\xc3\xa9"));
    EXPECT_EQ(decodeBody(QByteArray("caf\xc3\xa9"), ""), QString::fromUtf8("caf\xc3\xa9"));
    EXPECT_EQ(decodeBody(QByteArray("1.51"), "text/plain; charset=no-such-set"), QString("1.51"));
}

// A fetcher that answers from a script and records the calls.
class ScriptedFetcher final : public PageFetcher {
public:
    struct Call {
        QUrl url;
        QByteArray userAgent;
        qint64 maxBytes;
    };
    std::deque<FetchReply> replies;
    std::vector<Call> calls;

    FetchReply get(const QUrl& url, const QUrl&, const QByteArray& userAgent, const FetchLimits& limits,
                   const std::function<bool()>&) override
    {
        calls.push_back({url, userAgent, limits.maxBytes});
        if (replies.empty())
            return {};
        FetchReply reply = replies.front();
        replies.pop_front();
        return reply;
    }
};

FetchReply ok(const char* body, const char* type = "text/plain")
{
    return {FetchStatus::Ok, QByteArray(body), QByteArray(type)};
}

TEST(FetchVersionInfo, NumberThenDescriptionWithOurUserAgent)
{
    ScriptedFetcher fetcher;
    fetcher.replies = {ok("1.51\n"), ok("Faster IR loading.")};
    const QUrl host = *parseWebHost("https://www.example.com");
    const auto result = fetchVersionInfo(fetcher, host, VersionCheckLimits{}, {});
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->versionText, "1.51\n");
    EXPECT_EQ(result->versionDesc, "Faster IR loading.");
    ASSERT_EQ(fetcher.calls.size(), 2u);
    EXPECT_EQ(fetcher.calls[0].url, webAddress(host, kVersionNumberPath));
    EXPECT_EQ(fetcher.calls[1].url, webAddress(host, kVersionDescPath));
    EXPECT_EQ(fetcher.calls[0].userAgent, versionCheckUserAgent());
    EXPECT_EQ(fetcher.calls[1].userAgent, versionCheckUserAgent());
    EXPECT_EQ(fetcher.calls[0].maxBytes, VersionCheckLimits{}.maxVersionBytes);
    EXPECT_EQ(fetcher.calls[1].maxBytes, VersionCheckLimits{}.maxDescBytes);
}

TEST(FetchVersionInfo, AnyFailedRequestGivesNothing)
{
    const QUrl host = *parseWebHost("https://www.example.com");
    for (FetchStatus failure : {FetchStatus::Failed, FetchStatus::TooLarge, FetchStatus::TimedOut,
                                FetchStatus::Stopped, FetchStatus::Refused}) {
        ScriptedFetcher first;
        first.replies = {FetchReply{failure, {}, {}}, ok("text")};
        EXPECT_FALSE(fetchVersionInfo(first, host, {}, {}).has_value());
        EXPECT_EQ(first.calls.size(), 1u) << "no second request after a failed first one";

        ScriptedFetcher second;
        second.replies = {ok("1.51"), FetchReply{failure, {}, {}}};
        EXPECT_FALSE(fetchVersionInfo(second, host, {}, {}).has_value());
    }
}

TEST(FetchVersionInfo, AStopBetweenTheRequestsEndsTheCheck)
{
    ScriptedFetcher fetcher;
    fetcher.replies = {ok("1.51"), ok("desc")};
    bool stop = false;
    // The stop arrives while the first request is answered.
    class StoppingFetcher final : public PageFetcher {
    public:
        StoppingFetcher(ScriptedFetcher& inner, bool& stop) : inner_(inner), stop_(stop) {}
        FetchReply get(const QUrl& u, const QUrl& h, const QByteArray& a, const FetchLimits& l,
                       const std::function<bool()>& s) override
        {
            FetchReply r = inner_.get(u, h, a, l, s);
            stop_ = true;
            return r;
        }

    private:
        ScriptedFetcher& inner_;
        bool& stop_;
    } stopping(fetcher, stop);
    EXPECT_FALSE(fetchVersionInfo(stopping, *parseWebHost("https://www.example.com"), {}, [&] { return stop; })
                     .has_value());
    EXPECT_EQ(fetcher.calls.size(), 1u);
}

TEST(FetchVersionInfo, NoHttpsHostNoRequest)
{
    ScriptedFetcher fetcher;
    EXPECT_FALSE(fetchVersionInfo(fetcher, QUrl("http://www.example.com"), {}, {}).has_value());
    EXPECT_FALSE(fetchVersionInfo(fetcher, QUrl(), {}, {}).has_value());
    EXPECT_TRUE(fetcher.calls.empty());
}

}  // namespace
}  // namespace irr::editor
