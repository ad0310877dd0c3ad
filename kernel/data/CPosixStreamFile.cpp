/*
 * Wraps one POSIX descriptor that the object owns, with -1 meaning closed. Open and Adopt close
 * the previous descriptor first, and the destructor closes the last. Failures are answered with
 * false and an error number, EBADF when nothing is open. Write either puts out all the bytes or
 * tries to bring position and length back to where they were.
 */
#include "kernel/data/CPosixStreamFile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Callers that do not want the error number pass null.
void setError(int* osError, int value)
{
    if (osError)
        *osError = value;
}

} // namespace

CPosixStreamFile::~CPosixStreamFile() { Close(); }

bool CPosixStreamFile::Open(const std::filesystem::path& path, Mode mode, int* osError)
{
    // Closed before the attempt, so a failed Open leaves the object closed, not on its former
    // file.
    Close();
    const int flags = mode == Mode::Create ? (O_RDWR | O_CREAT | O_TRUNC) : O_RDWR;
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
    if (fd < 0) {
        setError(osError, errno);
        return false;
    }
    fd_ = fd;
    return true;
}

// Takes over ownership: the descriptor is closed by this object from now on.
void CPosixStreamFile::Adopt(int fd)
{
    Close();
    fd_ = fd;
}

void CPosixStreamFile::Close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

bool CPosixStreamFile::Write(const void* data, std::size_t size, int* osError)
{
    if (fd_ < 0) {
        setError(osError, EBADF);
        return false;
    }
    std::uint64_t start = 0;
    std::uint64_t length = 0;
    // A pipe has no position, so a partial write to one cannot be taken back.
    const bool canRollBack = Position(&start, nullptr) && Length(&length, nullptr);
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::size_t done = 0;
    while (done < size) {
        // The system may take fewer bytes than asked: of 100 it may accept 60, and the next turn
        // offers the other 40.
        const ssize_t n = ::write(fd_, bytes + done, size - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // A result of 0 sets no errno; treating it as a full disk also keeps the loop from
        // spinning forever.
        const int error = n < 0 ? errno : ENOSPC;
        if (done > 0 && canRollBack)
            rollBack(start, length);
        setError(osError, error);
        return false;
    }
    return true;
}

// With length 100 and position 90, a write that failed after 30 bytes left 120: the file is cut to
// 100 and the position returns to 90, but the 10 overwritten bytes stay changed.
void CPosixStreamFile::rollBack(std::uint64_t position, std::uint64_t length)
{
    struct stat info {};
    if (::fstat(fd_, &info) == 0 && S_ISREG(info.st_mode) &&
        static_cast<std::uint64_t>(info.st_size) > length) {
        // Only what this write appended goes; bytes it overwrote are beyond repair.
        if (::ftruncate(fd_, static_cast<off_t>(std::max(length, position))) != 0) {
            // The position still goes back, so that the next write replaces the partial bytes.
        }
    }
    ::lseek(fd_, static_cast<off_t>(position), SEEK_SET);
}

bool CPosixStreamFile::Length(std::uint64_t* length, int* osError) const
{
    struct stat info {};
    if (fd_ < 0 || ::fstat(fd_, &info) != 0) {
        setError(osError, fd_ < 0 ? EBADF : errno);
        return false;
    }
    *length = static_cast<std::uint64_t>(info.st_size);
    return true;
}

bool CPosixStreamFile::FlushToDisk(int* osError)
{
    if (fd_ < 0 || ::fsync(fd_) != 0) {
        // On a closed file no system call was made, so errno would be stale.
        const int error = fd_ < 0 ? EBADF : errno;
        // A descriptor that cannot be synchronised (a pipe, a device) has nothing to push.
        if (error == EINVAL || error == EROFS)
            return true;
        setError(osError, error);
        return false;
    }
    return true;
}

bool CPosixStreamFile::Position(std::uint64_t* position, int* osError) const
{
    // Moving by 0 from the current place only reports the position.
    const off_t at = fd_ >= 0 ? ::lseek(fd_, 0, SEEK_CUR) : -1;
    if (at < 0) {
        setError(osError, fd_ < 0 ? EBADF : errno);
        return false;
    }
    *position = static_cast<std::uint64_t>(at);
    return true;
}

bool CPosixStreamFile::Seek(std::uint64_t position, int* osError)
{
    // Seeking past the end succeeds and does not lengthen the file until something is written
    // there.
    if (fd_ < 0 || ::lseek(fd_, static_cast<off_t>(position), SEEK_SET) < 0) {
        setError(osError, fd_ < 0 ? EBADF : errno);
        return false;
    }
    return true;
}
