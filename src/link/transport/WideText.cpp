#include "link/transport/WideText.h"

#include <QString>

#include <type_traits>

namespace irr::link {

std::string wideCStrToString(const wchar_t* text)
{
    if (text == nullptr)
        return {};
    // Qt encodes; what is not a character is replaced first, because Qt's
    // UTF-32 decoding lets a lone surrogate or a value past U+10FFFF through
    // (pairing it with its neighbour or turning it into '?').
    std::u32string chars;
    for (const wchar_t* p = text; *p != 0; ++p) {
        const auto c = static_cast<char32_t>(static_cast<std::make_unsigned_t<wchar_t>>(*p));
        const bool character = c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
        chars.push_back(character ? c : U'\uFFFD');
    }
    return QString::fromUcs4(chars.data(), static_cast<qsizetype>(chars.size())).toStdString();
}

}  // namespace irr::link
