#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

// The texts and names of the join's source list: the start and stop texts of a measurement,
// the name pattern derived from a chosen file, and the result name built from the selected
// files. Paths are split at either separator, as stored names may come from another system.
namespace join_names {

// "dd.mm.yy  -  hh:mm:ss" of a local time.
std::string TimeText(std::int64_t seconds);
// The stop text: the dashes when there is no stop, or it lies before the start.
std::string StopText(std::int32_t start, std::int32_t stop);

// The folder part (before the last separator; empty without one) and the file name.
std::string FolderOf(const std::string& path);
std::string FileNameOf(const std::string& path);

// The pattern of a chosen file: its name cut at its last ".", then after its last "#" (else
// its last "~") when it has one, followed by "*": tank#017.qrd gives tank#*.
struct Pattern {
    std::string folder;
    std::string pattern;
};
Pattern AssignPattern(const std::string& path);

// Whether a file name (without folder) matches a pattern of "*" and "?" wildcards with the
// extension given, without regard to case.
bool MatchesPattern(const std::string& name, const std::string& pattern, const std::string& extension);

// The result's base name (the caller appends the extension): in the folder of the result
// path given (else the pattern folder), the pattern's prefix followed by the parts of the
// selected files that follow their last "#" (or "~"), joined by "-"; "$1", "$2" ... added while
// a file of that name and the extension exists. Empty when the result path and the pattern
// folder are both empty.
std::string BuildResultName(const std::string& resultPath, const std::string& patternFolder, std::string pattern,
                            const std::vector<std::string>& selectedPaths, const std::string& extension,
                            const std::function<bool(const std::string&)>& exists);

// The row at which a row with the key goes: after the last row whose key is smaller.
std::size_t InsertPosition(const std::vector<std::uint32_t>& keys, std::uint32_t key);

} // namespace join_names
