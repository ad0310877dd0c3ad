#pragma once

#include <string>
#include <string_view>

namespace plat {

// The core keeps text as UTF-8; records that store 16-bit text use UTF-16. Malformed input
// never stops a conversion: a bad sequence becomes U+FFFD.
std::string toUtf8(std::u16string_view text);
std::u16string toUtf16(std::string_view utf8);
// The bytes of the text as the system's text files store it: UTF-16 little-endian, without a
// byte-order mark.
std::string toUtf16LeBytes(std::string_view utf8);

} // namespace plat
