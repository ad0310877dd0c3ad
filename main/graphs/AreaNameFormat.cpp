#include "main/graphs/AreaNameFormat.h"

std::string FormatAreaName(const std::string& name, std::uint32_t count, std::uint32_t threshold)
{
    const std::uint32_t values[2] = {count, threshold};
    int used = 0;
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        const char next = i + 1 < name.size() ? name[i + 1] : '\0';
        if (c == '%' && next == '%') {
            out += '%';
            ++i;
        } else if (c == '%' && (next == 'u' || next == 'd' || next == 'i') && used < 2) {
            out += std::to_string(values[used++]);
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}
