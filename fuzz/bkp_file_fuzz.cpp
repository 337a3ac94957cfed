// Backup files of any size and content. The input's first bytes pick an IR
// mode and a size near one a backup can have (the rest of the input fills the
// file), so the parser meets whole files, not only short ones. A file it takes
// writes back to the very same bytes; every other file is refused.
#include "link/jobs/PresetBackup.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace irr::link;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<Byte> file;
    if (size >= 3 && (data[0] & 0x80) != 0) {
        static constexpr std::array<std::size_t, 3> sizes{66560, 132096, 263168};
        const std::size_t base = sizes[data[1] % sizes.size()];
        const int delta = static_cast<int>(data[2] % 5) - 2;  // -2..+2 bytes
        file.resize(base + static_cast<std::size_t>(static_cast<long>(delta)));
        const std::span<const Byte> fill(data + 3, size - 3);
        for (std::size_t i = 0; i < file.size() && !fill.empty(); ++i)
            file[i] = fill[i % fill.size()];
        file[backup::kIRModeByte] = static_cast<Byte>(data[0] & 0x07);
    } else {
        file.assign(data, data + size);
    }

    auto parsed = backup::parse(file);
    if (const auto* ok = std::get_if<backup::BackupFile>(&parsed)) {
        if (file.size() != backup::fileSizeFor(ok->layout) || ok->layout.usedCount() > ok->layout.fileBlocks)
            std::abort();
        const auto again = backup::serialize(*ok);
        if (!again || *again != file)
            std::abort();
    } else if (file.size() > backup::kIRModeByte
               && file.size() == backup::fileSizeFor(backup::layoutFor(file[backup::kIRModeByte]))) {
        std::abort();  // a file of exactly its record's size must be taken
    }
    return 0;
}
