// The hidapi side of the transport, as far as it runs without a unit.
#include "link/transport/HidApiBus.h"
#include "link/transport/WideText.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace irr::link {
namespace {

TEST(WideText, ConvertsDeviceStringsToUtf8)
{
    EXPECT_EQ(wideCStrToString(nullptr), "");
    EXPECT_EQ(wideCStrToString(L""), "");
    EXPECT_EQ(wideCStrToString(L"BLUMO IR Recovery"), "BLUMO IR Recovery");
    const wchar_t mixed[] = {L'A', 0xE9, 0x20AC, 0x1F3B8, 0};
    EXPECT_EQ(wideCStrToString(mixed), "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB8");
    // The first zero ends the text.
    const wchar_t cut[] = {L'a', 0, L'b', 0};
    EXPECT_EQ(wideCStrToString(cut), "a");
    // Not a code point: replaced, never emitted as invalid UTF-8.
    const wchar_t bad[] = {0xD800, static_cast<wchar_t>(0x110000), 0};
    EXPECT_EQ(wideCStrToString(bad), "\xEF\xBF\xBD\xEF\xBF\xBD");
    // Two halves of a surrogate pair are not a character in UTF-32 either.
    const wchar_t halves[] = {0xD800, 0xDC00, 0};
    EXPECT_EQ(wideCStrToString(halves), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(HidApiBusTest, EnumeratingAnAbsentDeviceGivesAnEmptyList)
{
    HidApiBus bus;
    // A vendor id nobody uses; run twice so a list that was not freed would show up under ASan.
    EXPECT_TRUE(bus.enumerate(0xFFFE, 0xFFFE).empty());
    EXPECT_TRUE(bus.enumerate(0xFFFE, 0xFFFE).empty());
}

TEST(HidApiBusTest, OpeningAMissingNodeFailsWithoutAnAccessProblem)
{
    HidApiBus bus;
    HidDeviceInfo info;
    info.path = "/dev/hidraw-does-not-exist";
    const HidOpenResult r = bus.open(info);
    EXPECT_EQ(r.device, nullptr);
    EXPECT_FALSE(r.accessDenied);
    EXPECT_FALSE(r.error.empty());
}

TEST(HidApiBusTest, ANodeThisUserMayNotOpenIsAnAccessProblem)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root opens every node";
    const auto path = std::filesystem::temp_directory_path() / ("irr-hidraw-" + std::to_string(::getpid()));
    std::ofstream(path).put('x');
    std::filesystem::permissions(path, std::filesystem::perms::none);
    HidApiBus bus;
    HidDeviceInfo info;
    info.path = path.string();
    const HidOpenResult r = bus.open(info);
    std::filesystem::remove(path);
    EXPECT_EQ(r.device, nullptr);
    EXPECT_TRUE(r.accessDenied);
}

}  // namespace
}  // namespace irr::link
