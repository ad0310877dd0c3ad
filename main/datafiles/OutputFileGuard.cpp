#include "main/datafiles/OutputFileGuard.h"

#include "platform/ReplacingFile.h"

#include <cerrno>
#include <sys/stat.h>

namespace {

// The cause a share-denied open reports: the file is in use by this very program.
void RefuseSources(const std::filesystem::path& output, std::span<const std::filesystem::path> sources)
{
    if (OutputFileGuard::IsOneOf(output, sources))
        throw FileError(FileError::sharingViolation, EBUSY, output);
}

// An output written beside its name takes the name only at its end: another output of the
// same operation under that name does not exist yet and is told by the name.
void RefuseSameNames(const std::filesystem::path& output, std::span<const std::filesystem::path> sources)
{
    std::error_code error;
    const std::filesystem::path named = std::filesystem::weakly_canonical(output, error);
    if (error)
        return;
    for (const auto& source : sources)
        if (std::filesystem::weakly_canonical(source, error) == named && !error)
            throw FileError(FileError::sharingViolation, EBUSY, output);
}

} // namespace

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
                             std::span<const std::filesystem::path> sources, BinaryFile::Mode mode)
{
    RefuseSources(output, sources);
    file.open(output, mode);
}

void OutputFileGuard::Create(ReplacingFile& file, const std::filesystem::path& output,
                             std::span<const std::filesystem::path> sources)
{
    RefuseSources(output, sources);
    RefuseSameNames(output, sources);
    file.open(output);
}
