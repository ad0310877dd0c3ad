/*
 * Packs the version after a text's first blank into one number, taking its parts from fixed
 * character positions rather than splitting at the point.
 */
#include "main/datafiles/AppVersion.h"

#include <cctype>

namespace {

std::uint32_t DigitsValue(std::string_view digits)
{
    std::uint32_t value = 0;
    for (const char c : digits) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            break;
        value = value * 10 + std::uint32_t(c - '0');
    }
    return value;
}

} // namespace

std::uint32_t AppVersionNumber(std::string_view versionText)
{
    const std::size_t blank = versionText.find(' ');
    if (blank == std::string_view::npos)
        return 0;
    const std::string_view number = versionText.substr(blank + 1);
    const std::uint32_t major = DigitsValue(number.substr(0, 1));
    const std::uint32_t minor = number.size() > 2 ? DigitsValue(number.substr(2, 2)) : 0;
    const std::uint32_t suffix = number.size() > 4 ? static_cast<unsigned char>(number[4]) : 0;
    // "Version 5.04a" gives 0x61040500. The minor number sits above the major, so these values do
    // not sort in version order.
    return suffix << 24 | minor << 16 | major << 8;
}
