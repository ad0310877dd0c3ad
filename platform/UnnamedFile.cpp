/*
 * Creates a file without a name and later links it into a folder through its open descriptor.
 */
#include "platform/UnnamedFile.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <unistd.h>

int UnnamedFile::Open(const std::filesystem::path& folder, mode_t mode)
{
    int fd = -1;
    do
        fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

bool UnnamedFile::NoneThere(int error)
{
    // EISDIR comes from kernels that do not know O_TMPFILE and see only a folder opened for
    // writing.
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

bool UnnamedFile::Link(int fd, const std::filesystem::path& name)
{
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return true;
    if (errno == EEXIST)
        return false;
    // Second way, for when the /proc path fails.
    return ::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0;
}
