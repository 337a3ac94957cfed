// The HTTPS fetcher against a local HTTPS server: what counts as a page, the
// bounds on size and time, redirects, and a prompt stop.
#include "editor/ShellTestSupport.h"
#include "editor/version/LocalWebHost.h"

#include "editor/version/HttpsFetcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace irr::editor {
namespace {

using namespace std::chrono_literals;
using testing::LocalWebHost;
using testing::pumpUntil;
using testing::TestPage;
using testing::testCertificate;

// Runs `work` on a thread of its own, as the version task does, while this
// thread serves the local host.
template <class Work>
auto offMainThread(Work work, std::chrono::milliseconds limit = 20s)
{
    using Result = decltype(work());
    // Left empty until the worker fills it, so Result needs no default constructor. The worker
    // writes it before it sets done, and this thread reads it after the join, so no lock is
    // needed.
    std::optional<Result> result;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        result = work();
        done.store(true);
    });
    // The local host answers from this thread's event loop, so a plain join here would leave the
    // fetcher waiting for a server that cannot run.
    const bool finished = pumpUntil([&] { return done.load(); }, limit);
    // Joined even when the limit has passed, because the worker writes to locals of this function.
    // From then on the host is no longer served, and the fetcher's own time-out has to end the
    // work.
    worker.join();
    EXPECT_TRUE(finished);
    return *result;
}

struct FetchCase {
    const char* name;
    TestPage page;
    FetchStatus status;
    // Compared byte for byte. For any other status the test expects an empty body, whatever the
    // host sent.
    QByteArray body;  // with Ok
    // Generous, so a loaded test machine does not turn a slow answer into a
    // time-out; the silent case uses a short one.
    std::chrono::milliseconds timeout = 10s;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// FetchCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const FetchCase& c, std::ostream* os)
{
    *os << c.name;
}

class FetchReplies : public ::testing::TestWithParam<FetchCase> {};

// The largest body accepted, in bytes: 256 must pass and 257 must not, which the table checks from
// both sides.
constexpr qint64 kLimit = 256;

// The host serves the same fixed targets in each case; the case itself decides only what /page
// answers. The longest path is /page (302) to /hop1 (301) to /hop2 (307) to /moved (200), three
// redirects before "arrived" comes back.
TEST_P(FetchReplies, FromTheLocalHost)
{
    LocalWebHost server;
    ASSERT_TRUE(server.isListening());
    server.setPage("/page", GetParam().page);
    server.setPage("/moved", TestPage{200, "text/plain", "arrived", {}, false, true});
    server.setPage("/hop1", TestPage{301, "text/plain", {}, "/hop2", false, true});
    server.setPage("/hop2", TestPage{307, "text/plain", {}, "/moved", false, true});
    const QUrl host = server.host();
    QUrl url = host;
    url.setPath("/page");
    // The fetcher lives wholly on the worker thread. It is given the local host's certificate,
    // without which the connection fails, and the empty last argument means that nothing asks it
    // to stop.
    const FetchReply reply = offMainThread([&] {
        HttpsFetcher fetcher({testCertificate()});
        return fetcher.get(url, host, "agent 1.50", FetchLimits{GetParam().timeout, kLimit}, {});
    });
    EXPECT_EQ(reply.status, GetParam().status);
    if (GetParam().status == FetchStatus::Ok)
        EXPECT_EQ(reply.body, GetParam().body);
    else
        EXPECT_TRUE(reply.body.isEmpty());
}

TestPage page(QByteArray body, int status = 200) { return TestPage{status, "text/plain", std::move(body), {}, false, true}; }
// Clearing the last flag sends the body without declaring its size first, so the fetcher has to
// notice the limit while it reads and cannot refuse from the header.
TestPage streamed(QByteArray body) { return TestPage{200, "text/plain", std::move(body), {}, false, false}; }
TestPage redirect(QByteArray location) { return TestPage{302, "text/plain", {}, std::move(location), false, true}; }

// Refused stands for an address the fetcher may not go to, Failed for an allowed one that gave no
// page. That is why the redirect loop, which stays on the host over HTTPS, ends as Failed, while a
// redirect to http, to another host or to a file is Refused. The declared case is one byte over
// the limit, the streamed one 524288 bytes in all.
INSTANTIATE_TEST_SUITE_P(
    Replies, FetchReplies,
    ::testing::Values(
        FetchCase{"Page", page("1.51\r\n"), FetchStatus::Ok, "1.51\r\n"},
        FetchCase{"EmptyPage", page(""), FetchStatus::Ok, ""},
        FetchCase{"ExactlyAtTheLimit", page(QByteArray(kLimit, 'x')), FetchStatus::Ok, QByteArray(kLimit, 'x')},
        FetchCase{"StreamedAtTheLimit", streamed(QByteArray(kLimit, 'x')), FetchStatus::Ok, QByteArray(kLimit, 'x')},
        FetchCase{"OverTheLimitDeclared", page(QByteArray(kLimit + 1, 'x')), FetchStatus::TooLarge, {}},
        FetchCase{"OverTheLimitStreamed", streamed(QByteArray(512 * 1024, 'x')), FetchStatus::TooLarge, {}},
        FetchCase{"NotFound", page("1.51", 404), FetchStatus::Failed, {}},
        FetchCase{"ServerError", page("1.51", 500), FetchStatus::Failed, {}},
        FetchCase{"NoAnswer", TestPage{200, {}, {}, {}, true, true}, FetchStatus::TimedOut, {}, 300ms},
        FetchCase{"RedirectOnTheHost", redirect("/moved"), FetchStatus::Ok, "arrived"},
        FetchCase{"RedirectChainOnTheHost", redirect("/hop1"), FetchStatus::Ok, "arrived"},
        FetchCase{"RedirectToHttp", redirect("http://127.0.0.1:1/moved"), FetchStatus::Refused, {}},
        FetchCase{"RedirectToAnotherHost", redirect("https://localhost:1/moved"), FetchStatus::Refused, {}},
        FetchCase{"RedirectToFile", redirect("file:///etc/passwd"), FetchStatus::Refused, {}},
        FetchCase{"RedirectLoop", redirect("/page"), FetchStatus::Failed, {}}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// The target differs from the page's own address in the scheme alone, with the same host, port and
// path, so nothing but the scheme can cause the refusal.
TEST(HttpsFetcher, RedirectToHttpOnTheSamePortIsNeverRequested)
{
    LocalWebHost server;
    const QUrl host = server.host();
    server.setPage("/page", redirect("http://127.0.0.1:" + QByteArray::number(host.port()) + "/page"));
    QUrl url = host;
    url.setPath("/page");
    const FetchReply reply = offMainThread([&] {
        HttpsFetcher fetcher({testCertificate()});
        return fetcher.get(url, host, "agent", FetchLimits{10s, kLimit}, {});
    });
    EXPECT_EQ(reply.status, FetchStatus::Refused);
    // The one request is the first, for the page that answered with the redirect.
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST(HttpsFetcher, SendsTheUserAgent)
{
    LocalWebHost server;
    server.setPage("/page", page("ok"));
    QUrl url = server.host();
    url.setPath("/page");
    offMainThread([&] {
        HttpsFetcher fetcher({testCertificate()});
        return fetcher.get(url, server.host(), "Mozilla/5.0 test 1.50", FetchLimits{10s, kLimit}, {});
    });
    // Has to stop the test on a mismatch, since the lines below index the first request.
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].path, "/page");
    EXPECT_EQ(server.requests()[0].userAgent, "Mozilla/5.0 test 1.50");
}

// The page would be accepted if the certificate were known. The address itself is allowed, so the
// result is Failed and not Refused.
TEST(HttpsFetcher, AServerWeDoNotTrustGivesNothing)
{
    LocalWebHost server;
    server.setPage("/page", page("1.51"));
    QUrl url = server.host();
    url.setPath("/page");
    const FetchReply reply = offMainThread([&] {
        HttpsFetcher fetcher;  // the system's certificates only
        return fetcher.get(url, server.host(), "agent", FetchLimits{10s, kLimit}, {});
    });
    EXPECT_EQ(reply.status, FetchStatus::Failed);
}

TEST(HttpsFetcher, AnAddressOffTheHostIsNotRequested)
{
    LocalWebHost server;
    server.setPage("/page", page("1.51"));
    // The first address has the wrong scheme, the second names the same machine in another way,
    // and the third is no web address at all. One host serves the whole loop, so the empty request
    // list at the end covers all three.
    for (const char* address : {"http://127.0.0.1/page", "https://localhost/page", "file:///etc/passwd"}) {
        const FetchReply reply = offMainThread([&] {
            HttpsFetcher fetcher({testCertificate()});
            return fetcher.get(QUrl(address), server.host(), "agent", FetchLimits{10s, kLimit}, {});
        });
        EXPECT_EQ(reply.status, FetchStatus::Refused) << address;
    }
    EXPECT_TRUE(server.requests().empty());
}

TEST(HttpsFetcher, AStopEndsARequestThatGetsNoAnswer)
{
    LocalWebHost server;
    server.setPage("/page", TestPage{200, {}, {}, {}, true, true});
    QUrl url = server.host();
    url.setPath("/page");
    std::atomic<bool> stop{false};
    std::atomic<bool> done{false};
    std::optional<FetchReply> reply;
    // offMainThread does not fit here: this thread has to act in the middle of the fetch, first
    // waiting for the request and then raising the stop.
    std::thread worker([&] {
        HttpsFetcher fetcher({testCertificate()});
        // A time-out beyond the wait below: an end within it is the stop's.
        reply = fetcher.get(url, server.host(), "agent", FetchLimits{60s, kLimit}, [&] { return stop.load(); });
        done.store(true);
    });
    // The stop is raised only after the request has reached the host, so it meets a request under
    // way and not one that has yet to start.
    ASSERT_TRUE(pumpUntil([&] { return !server.requests().empty(); }, 30s));
    stop.store(true);
    EXPECT_TRUE(pumpUntil([&] { return done.load(); }, 30s)) << "the fetcher did not end on the stop";
    worker.join();
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->status, FetchStatus::Stopped);
}

}  // namespace
}  // namespace irr::editor
