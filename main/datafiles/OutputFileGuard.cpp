#include "main/datafiles/OutputFileGuard.h"

#include "platform/BinaryFile.h"

#include <cerrno>
#include <sys/stat.h>

bool OutputFileGuard::IsSameFile(const std::filesystem::path& a, const std::filesystem::path& b)
{
    if (a.empty() || b.empty())
        return false;
    struct stat first {};
    struct stat second {};
    if (::stat(a.c_str(), &first) != 0 || ::stat(b.c_str(), &second) != 0)
        return false;
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

bool OutputFileGuard::IsOneOf(const std::filesystem::path& output,
                              std::span<const std::filesystem::path> sources)
{
    for (const auto& source : sources)
        if (IsSameFile(output, source))
            return true;
    return false;
}

void OutputFileGuard::Create(BinaryFile& file, const std::filesystem::path& output,
                             std::span<const std::filesystem::path> sources)
{
    // The cause a share-denied open reports: the file is in use by this very program.
    if (IsOneOf(output, sources))
        throw FileError(FileError::sharingViolation, EBUSY, output);
    file.open(output, BinaryFile::Mode::CreateRead);
}
