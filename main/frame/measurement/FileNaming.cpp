#include "main/frame/measurement/FileNaming.h"

#include "platform/Format.h"

#include <cctype>
#include <climits>

std::string FileNaming::NumberedName(const std::string& base, int counter, const std::string& ext)
{
    return base + plat::format("#%02d.", counter) + ext;
}

std::string FileNaming::WithExtension(const std::string& name, const std::string& ext)
{
    if (!name.empty() && name.back() == '.')
        return name + ext;
    const std::size_t slash = name.find_last_of('/');
    const std::size_t point = name.find_last_of('.');
    const bool hasExtension = point != std::string::npos && (slash == std::string::npos || point > slash);
    return hasExtension ? name : name + "." + ext;
}

FileNaming::BaseAndCounter FileNaming::FromPath(const std::string& path)
{
    BaseAndCounter result;
    const std::size_t hash = path.find_last_of('#');
    if (hash == std::string::npos) {
        const std::size_t point = path.find_last_of('.');
        result.base = point == std::string::npos ? path : path.substr(0, point);
        return result;
    }
    result.base = path.substr(0, hash);
    // The number is read from the file's title (no folder, no extension).
    const std::size_t slash = path.find_last_of('/');
    std::string title = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t point = title.find_last_of('.');
    if (point != std::string::npos)
        title.resize(point);
    const std::size_t titleHash = title.find_last_of('#');
    result.counter = LeadingNumber(titleHash == std::string::npos ? title : title.substr(titleHash + 1));
    return result;
}

int FileNaming::LeadingNumber(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > INT_MAX)
            return negative ? INT_MIN : INT_MAX;  // a runaway number saturates
    }
    return static_cast<int>(negative ? -value : value);
}
