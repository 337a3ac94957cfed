#include "editor/shell/NData.h"

#include <QFile>

#include <array>
#include <bit>
#include <cstdint>
#include <mutex>

namespace irr::editor {

namespace {

std::array<double, kNDataBufLength> g_buffer{};  // zero until loaded
std::size_t g_loaded = 0;
std::once_flag g_loadOnce;

double doubleFromLittleEndian(const unsigned char* p)
{
    std::uint64_t bits = 0;
    for (int b = 7; b >= 0; --b)
        bits = (bits << 8) | p[b];
    return std::bit_cast<double>(bits);
}

void readResource()
{
    QFile file(QStringLiteral(":/NDATA"));
    if (!file.open(QIODevice::ReadOnly))
        return;  // built into the program; a missing one leaves the buffer silent
    // Read at most the buffer's size; a shorter resource leaves the tail at zero.
    const QByteArray bytes = file.read(static_cast<qint64>(kNDataBufLength * sizeof(double)));
    const auto* raw = reinterpret_cast<const unsigned char*>(bytes.constData());
    const std::size_t samples = static_cast<std::size_t>(bytes.size()) / sizeof(double);
    for (std::size_t i = 0; i < samples; ++i)
        g_buffer[i] = doubleFromLittleEndian(raw + i * sizeof(double));
    g_loaded = samples;
}

}  // namespace

std::size_t loadNData()
{
    std::call_once(g_loadOnce, readResource);
    return g_loaded;
}

std::span<const double> NDataBuf()
{
    return g_buffer;
}

}  // namespace irr::editor
