// Feeds the version check's reply handling whatever a web host might send: the
// first byte picks the reply's declared charset, the rest is the body. A number
// read from it is finite and not negative, and a web host read from it never
// yields an address off https or off that host.
#include "editor/version/VersionCheck.h"
#include "link/core/Versions.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace irr::editor;
    if (size == 0)
        return 0;
    static const QByteArray kTypes[] = {"", "text/plain", "text/plain; charset=utf-8", "text/html; charset=ISO-8859-1",
                                        "text/plain; charset=\"utf-16\"", "text/plain; charset=bogus",
                                        "text/plain; charset=", "text/plain;charset=UTF-32"};
    const QByteArray& type = kTypes[data[0] % std::size(kTypes)];
    const QByteArray body(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));

    const QString text = decodeBody(body, type);
    if (const std::optional<float> number = parseVersionNumber(text))
        if (!std::isfinite(*number) || *number < 0)
            std::abort();
    (void)compareWithOwnVersion(text, irr::link::SWVersion);

    if (const std::optional<QUrl> host = parseWebHost(text)) {
        for (const char* path : {kVersionNumberPath, kVersionDescPath, kProductPagePath, kBetaDownloadPath})
            if (!isOnWebHost(webAddress(*host, path), *host))
                std::abort();
    }
    return 0;
}
