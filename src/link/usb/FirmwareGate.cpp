#include "link/usb/FirmwareGate.h"

#include "link/core/Versions.h"

#include <charconv>
#include <cmath>

namespace irr::link {

namespace {

// "1.50": MinFWVersion with two decimals and a point, whatever the locale.
std::string formatMinVersion()
{
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, MinFWVersion, std::chars_format::fixed, 2);
    return std::string(buf, r.ptr);
}

bool parseVersion(std::string text, float& value)
{
    // The unit pads its text with zero bytes; "1.5" then arrives as "1.5\0".
    while (!text.empty() && (text.back() == '\0' || text.back() == ' '))
        text.pop_back();
    for (char& c : text)
        if (c == ',')
            c = '.';
    if (text.empty())
        return false;
    const char* first = text.data();
    const char* last = first + text.size();
    const auto r = std::from_chars(first, last, value, std::chars_format::fixed);
    return r.ec == std::errc() && r.ptr == last && std::isfinite(value);
}

// Only printable ASCII of a version that is not a number reaches the screen:
// control characters and 8-bit bytes from the unit are dropped.
std::string printable(const std::string& text)
{
    std::string out;
    for (char c : text)
        if (c >= 0x20 && c < 0x7F)
            out += c;
    return out;
}

}  // namespace

FirmwareGateResult checkFirmwareVersion(const std::string& hwVersion)
{
    const std::string four = hwVersion.substr(0, 4);
    float version = 0;
    if (parseVersion(four, version) && version >= MinFWVersion)
        return {true, {}};
    return {false, "Current firmware version is " + printable(four) + ". Require " + formatMinVersion() + " or higher!"};
}

}  // namespace irr::link
