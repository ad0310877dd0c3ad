#pragma once

#include "platform/BinaryFile.h"

#include <filesystem>
#include <span>

class ReplacingFile;

// Creating an output file truncates it, so a file that is also one of the operation's
// sources (the configuration in use, a file open for review, the other file of the same
// measurement) would be lost. Files are compared by identity (device and inode), which sees
// through different spellings, links and relative paths.
class OutputFileGuard {
public:
    // true when both paths name the same existing file.
    static bool IsSameFile(const std::filesystem::path& a, const std::filesystem::path& b);
    static bool IsOneOf(const std::filesystem::path& output,
                        std::span<const std::filesystem::path> sources);

    // Creates (or truncates) output for reading and writing, in the mode given. When it is
    // one of the sources it throws FileError(sharingViolation) and the file stays as it was;
    // other failures throw the FileError of the open.
    static void Create(BinaryFile& file, const std::filesystem::path& output,
                       std::span<const std::filesystem::path> sources,
                       BinaryFile::Mode mode = BinaryFile::Mode::CreateRead);
    // The same for an output saved over an existing file: the new file is written beside it
    // and replaces it at commit, so that an output that fails leaves the old file as it was.
    // An output is also refused under the name of a source not made yet (the other output
    // of the same operation).
    static void Create(ReplacingFile& file, const std::filesystem::path& output,
                       std::span<const std::filesystem::path> sources);
};
