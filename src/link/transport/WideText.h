#pragma once
// Device strings arrive from hidapi as zero-terminated wchar_t text (UTF-32 on
// Linux). The link keeps text as UTF-8.

#include <string>

namespace irr::link {

// UTF-8 text of a zero-terminated wide string; a null pointer gives "".
// Characters that are not valid code points (surrogates, beyond U+10FFFF)
// become U+FFFD, so a misbehaving device cannot make us emit invalid UTF-8.
std::string wideCStrToString(const wchar_t* text);

}  // namespace irr::link
