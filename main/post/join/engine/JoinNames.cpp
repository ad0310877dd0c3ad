/*
 * Works out the texts and names the join needs: times for display, name patterns, a proposed
 * result name and the place of a new entry in a sorted list. AssignPattern turns a file's name
 * into a pattern, MatchesPattern tests names against it, and BuildResultName replaces its wildcard
 * with the numbers of the chosen files. The functions keep no state; outside their arguments they
 * depend only on the local time zone and the C locale.
 */
#include "main/post/join/engine/JoinNames.h"

#include "platform/Format.h"

#include <algorithm>
#include <cctype>

namespace join_names {

namespace {

std::size_t LastSeparator(const std::string& path)
{
    return path.find_last_of("/\\");
}

bool StartsWithNoCase(const std::string& text, const std::string& prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

std::string CutAtLastDot(const std::string& name)
{
    // Only the last extension goes: "a.b.dat" gives "a.b". A name without a dot gives an empty
    // stem, not the name itself.
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(0, dot);
}

// The text after the last "#", else after the last "~"; nothing without either.
std::string NumberPart(const std::string& stem)
{
    // A "#" wins even when a "~" follows it: "run#12~3" gives "12~3", while "run~3" gives "3".
    std::size_t at = stem.rfind('#');
    if (at == std::string::npos)
        at = stem.rfind('~');
    return at == std::string::npos ? std::string() : stem.substr(at + 1);
}

bool WildMatch(const char* text, const char* pattern)
{
    if (*pattern == '\0')
        return *text == '\0';
    // The star first stands for nothing, then takes one character at a time. For "ab" against "*b"
    // the first try fails at "a"; after the star has taken it, "b" matches.
    if (*pattern == '*')
        return WildMatch(text, pattern + 1) || (*text != '\0' && WildMatch(text + 1, pattern));
    if (*text == '\0')
        return false;
    if (*pattern != '?' && std::tolower(static_cast<unsigned char>(*pattern)) != std::tolower(static_cast<unsigned char>(*text)))
        return false;
    return WildMatch(text + 1, pattern + 1);
}

} // namespace

std::string TimeText(std::int64_t seconds)
{
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (localtime_r(&t, &local) == nullptr)
        return {};
    // tm_year counts from 1900, so 2024 arrives as 124 and is shown as 24, and 1999 as 99.
    int year = local.tm_year;
    if (year >= 100)
        year -= 100;
    return plat::format("%02d.%02d.%02d  -  %02d:%02d:%02d", local.tm_mday, local.tm_mon + 1, year,
                        local.tm_hour, local.tm_min, local.tm_sec);
}

std::string StopText(std::int32_t start, std::int32_t stop)
{
    // A stop of zero or before the start is shown as dashes; a stop equal to the start is a valid
    // time.
    if (stop == 0 || stop < start)
        return "            ----- ";
    return TimeText(stop);
}

std::string FolderOf(const std::string& path)
{
    const std::size_t at = LastSeparator(path);
    return at == std::string::npos ? std::string() : path.substr(0, at);
}

std::string FileNameOf(const std::string& path)
{
    const std::size_t at = LastSeparator(path);
    return at == std::string::npos ? path : path.substr(at + 1);
}

Pattern AssignPattern(const std::string& path)
{
    Pattern result;
    result.folder = FolderOf(path);
    std::string stem = CutAtLastDot(FileNameOf(path));
    std::size_t at = stem.rfind('#');
    if (at == std::string::npos)
        at = stem.rfind('~');
    // The mark itself stays in the pattern: "D:/m/run#12.dat" gives the folder "D:/m" and the
    // pattern "run#*". Without a mark the whole stem is kept, so "run.dat" gives "run*".
    if (at != std::string::npos)
        stem = stem.substr(0, at + 1);
    result.pattern = stem + "*";
    return result;
}

bool MatchesPattern(const std::string& name, const std::string& pattern, const std::string& extension)
{
    // Patterns carry no extension, so it is added here: "run#*" with "dat" is matched as
    // "run#*.dat", ignoring case. An empty pattern takes every name with that extension.
    const std::string full = (pattern.empty() ? std::string("*") : pattern) + "." + extension;
    return WildMatch(name.c_str(), full.c_str());
}

std::string BuildResultName(const std::string& resultPath, const std::string& patternFolder, std::string pattern,
                            const std::vector<std::string>& selectedPaths, const std::string& extension,
                            const std::function<bool(const std::string&)>& exists)
{
    if (resultPath.empty() && patternFolder.empty())
        return {};
    if (pattern.empty())
        pattern = "*";
    // The folder of a result path already entered takes precedence over the pattern's folder.
    std::string base = (resultPath.empty() ? patternFolder : FolderOf(resultPath)) + "/";
    const std::size_t wild = pattern.find_first_of("*?");
    if (wild == std::string::npos) {
        base += pattern;
    } else {
        // Whatever follows the first wildcard is dropped. For "run#*" with run#1.dat and run#2.dat
        // selected, the name becomes "run#" plus "1-2"; files with another prefix or without a
        // number add nothing.
        const std::string prefix = pattern.substr(0, wild);
        base += prefix;
        bool any = false;
        for (const std::string& path : selectedPaths) {
            const std::string stem = CutAtLastDot(FileNameOf(path));
            if (!StartsWithNoCase(stem, prefix))
                continue;
            const std::string part = NumberPart(stem);
            if (part.empty())
                continue;
            if (any)
                base += "-";
            base += part;
            any = true;
        }
    }
    std::string name = base;
    // Each try starts again from the base, giving "run#1-2$1" and then "run#1-2$2". The extension
    // is used for the test only; the returned name is without it.
    for (int n = 1; exists && exists(name + "." + extension); ++n)
        name = base + "$" + std::to_string(n);
    return name;
}

std::size_t InsertPosition(const std::vector<std::uint32_t>& keys, std::uint32_t key)
{
    // Expects ascending keys and searches from the end. Key 20 in 10, 20, 20, 30 gives position 1,
    // ahead of its equals; an empty list, or no smaller key, gives 0.
    for (std::size_t i = keys.size(); i-- > 0;)
        if (keys[i] < key)
            return i + 1;
    return 0;
}

} // namespace join_names
