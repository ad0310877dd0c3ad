/*
 * Follows symbolic links when it checks what the path names, so a link to a regular file opens; a
 * refusal looks like fopen's own failure, a null pointer.
 */
#include "main/graphs/files/RegularFile.h"

#include <cerrno>

std::FILE* RegularFile::OpenForReading(const std::filesystem::path& path)
{
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (!std::filesystem::exists(status)) {
        errno = ENOENT;
        return nullptr;
    }
    if (!std::filesystem::is_regular_file(status)) {
        errno = std::filesystem::is_directory(status) ? EISDIR : EINVAL;
        return nullptr;
    }
    return std::fopen(path.c_str(), "rb");
}
