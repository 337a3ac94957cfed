// A firmware image is accepted only at a size the unit can take, and then the
// chunks cut from it carry every byte once, in order, with nothing past its end.
#include "link/jobs/FirmwareUpdate.h"

#include <cstdint>
#include <cstdlib>
#include <span>

using namespace irr::link;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const Byte> image(data, size);
    const bool valid = firmware::sizeIsValid(size);
    if (valid != (size > 0 && size % 16 == 0 && size <= firmware::kMaxImageBytes))
        std::abort();
    if (!valid)
        return 0;
    const int erase = firmware::eraseCount(size);
    if (erase < 1 || erase > 255 || static_cast<std::uint64_t>(erase) * firmware::kEraseUnitBytes < size)
        std::abort();
    const std::size_t chunks = firmware::chunkCount(size);
    for (std::size_t i = 0; i < chunks; ++i) {
        const auto frame = firmware::chunk(image, i);
        if (!frame || frame->report[1] != cmdFwChunk || ((frame->report[2] << 8) | frame->report[3]) != static_cast<int>(i))
            std::abort();
        for (std::size_t k = 0; k < firmware::kChunkBytes; ++k) {
            const std::size_t at = i * firmware::kChunkBytes + k;
            if (frame->report[4 + k] != (at < size ? data[at] : 0))
                std::abort();
        }
    }
    if (firmware::chunk(image, chunks))
        std::abort();
    return 0;
}
