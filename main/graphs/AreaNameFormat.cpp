/*
 * Expands a label in one left-to-right pass without handing it to a printf-style function. With
 * values 7 and 3, "%d of %u %%" becomes "7 of 3 %".
 */
#include "main/graphs/AreaNameFormat.h"

std::string FormatAreaName(const std::string& name, std::span<const std::uint32_t> values)
{
    std::size_t used = 0;
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        // The zero stands in after the last character, so a closing % is copied as written.
        const char next = i + 1 < name.size() ? name[i + 1] : '\0';
        if (c == '%' && next == '%') {
            out += '%';
            // Skipping the second % keeps "%%d" from being read as a field: it gives "%d".
            ++i;
        } else if (c == '%' && (next == 'u' || next == 'd' || next == 'i') && used < values.size()) {
            out += std::to_string(values[used++]);
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

std::string FormatAreaName(const std::string& name, std::uint32_t count, std::uint32_t threshold)
{
    const std::uint32_t values[2] = {count, threshold};
    return FormatAreaName(name, values);
}

std::string FormatAreaName(const std::string& name, std::uint32_t value)
{
    const std::uint32_t values[1] = {value};
    return FormatAreaName(name, values);
}
