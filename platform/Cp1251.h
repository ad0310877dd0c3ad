#pragma once

#include <string>
#include <string_view>

namespace plat {

// The system's home code page. Every 8-bit text in stored records and files is in this
// code page, whatever the desktop's locale, so that files stay readable everywhere.
class Cp1251 {
public:
    static std::u16string toUtf16(std::string_view text);

    // Characters the code page cannot hold become '?'; *exact (when given) tells whether
    // the conversion lost nothing.
    static std::string fromUtf16(std::u16string_view text, bool* exact = nullptr);

    // One byte, or 0 when the character has no byte in the code page.
    static unsigned char byteFor(char16_t ch);
};

} // namespace plat
