#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The fixed fields of the text exports, formatted without the process's locale (a decimal
// point always) and without a format string per value: the exports write millions of them.
namespace export_format {

// The text right-aligned in a field of at least width characters.
std::string Right(std::string_view text, int width = 20);
// "%*d"-style whole number.
std::string Int(std::int64_t value, int width = 20);
// "%*.*f"-style fixed-point number.
std::string Fixed(double value, int precision, int width = 20);
// "%g"-style number.
std::string General(double value);
// Appends the text as UTF-16 little-endian bytes.
void AppendUtf16(std::string& out, std::string_view utf8);

} // namespace export_format
