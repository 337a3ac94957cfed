/*
 * Reads and writes the fixed-size preset name as text; a name without a zero byte ends where its
 * span ends.
 */
#include "link/core/PresetConfig.h"

#include <algorithm>

namespace irr::link {

std::string nameFromBytes(std::span<const Byte> bytes)
{
    const auto end = std::find(bytes.begin(), bytes.end(), Byte{0});
    return std::string(bytes.begin(), end);
}

std::string TPresetConfig::nameText() const
{
    return nameFromBytes(std::span<const Byte>(Name, kNameLength));
}

void TPresetConfig::setNameText(const std::string& latin1)
{
    // Clearing first keeps the tail of a longer old name out.
    std::memset(Name, 0, sizeof Name);
    std::memcpy(Name, latin1.data(), std::min<std::size_t>(latin1.size(), kNameLength));
}

}  // namespace irr::link
