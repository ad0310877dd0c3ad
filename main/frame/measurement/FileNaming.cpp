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
    // Only the file's own name counts: a "#" or a point in a folder's name (a laboratory's
    // "run#7 data") is no number and no extension, and the series stays in that folder.
    const std::size_t slash = path.find_last_of('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::string folder = path.substr(0, nameStart);
    std::string title = path.substr(nameStart);
    BaseAndCounter result;
    const std::size_t hash = title.find_last_of('#');
    if (hash == std::string::npos) {
        const std::size_t point = title.find_last_of('.');
        result.base = folder + (point == std::string::npos ? title : title.substr(0, point));
        return result;
    }
    result.base = folder + title.substr(0, hash);
    // The number is read from the file's title (no extension).
    const std::size_t point = title.find_last_of('.');
    if (point != std::string::npos && point > hash)
        title.resize(point);
    result.counter = LeadingNumber(title.substr(hash + 1));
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
