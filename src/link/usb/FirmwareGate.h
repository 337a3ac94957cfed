#pragma once
// The unit's firmware must be MinFWVersion or newer. The version is the number
// in the first four characters of the unit's version text, read the same
// whatever the computer's locale; a text that is not a number is refused.

#include <string>

namespace irr::link {

struct FirmwareGateResult {
    bool accepted = false;
    std::string refusalText;  // for the waiting screen when refused
};

FirmwareGateResult checkFirmwareVersion(const std::string& hwVersion);

}  // namespace irr::link
