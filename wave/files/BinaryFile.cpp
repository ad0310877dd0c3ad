/*
 * Does file input and output on a POSIX descriptor at an offset the object keeps itself. Reads and
 * writes pass position_ to pread and pwrite and advance it by what was transferred, so seeking
 * only changes a number and the kernel's own offset plays no part. Failures come back as return
 * values, and an fd_ of -1 marks the closed state that the calls test first.
 */
#include "wave/files/BinaryFile.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

BinaryFile::~BinaryFile()
{
    close();
}

bool BinaryFile::open(const std::filesystem::path& path, Mode mode)
{
    // Reopening drops the previous descriptor, which would leak otherwise.
    close();
    int flags = O_CLOEXEC;
    switch (mode) {
    case Mode::Read: flags |= O_RDONLY; break;
    case Mode::ReadWrite: flags |= O_RDWR; break;
    case Mode::Create: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
    }
    fd_ = ::open(path.c_str(), flags, 0644);
    if (fd_ < 0)
        return false;
    struct stat st {};
    // A directory opens without error for reading, so the type is checked on the open descriptor.
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        close();
        return false;
    }
    path_ = path;
    position_ = 0;
    return true;
}

void BinaryFile::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    position_ = 0;
}

std::int64_t BinaryFile::read(void* data, std::size_t size)
{
    if (fd_ < 0)
        return -1;
    auto* out = static_cast<char*>(data);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::pread(fd_, out + done, size - done, static_cast<off_t>(position_));
        // An interrupted call transferred nothing, so it is repeated at the same offset.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
        position_ += static_cast<std::uint64_t>(got);
    }
    return static_cast<std::int64_t>(done);
}

bool BinaryFile::readExact(void* data, std::size_t size)
{
    // A short count and the -1 of an error both differ from size, so either gives false.
    return read(data, size) == static_cast<std::int64_t>(size);
}

bool BinaryFile::write(const void* data, std::size_t size)
{
    if (fd_ < 0)
        return false;
    const auto* in = static_cast<const char*>(data);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t put = ::pwrite(fd_, in + done, size - done, static_cast<off_t>(position_));
        if (put < 0 && errno == EINTR)
            continue;
        // A result of 0 counts as failure, since retrying it could loop for ever. Bytes already
        // written stay in the file.
        if (put <= 0)
            return false;
        done += static_cast<std::size_t>(put);
        position_ += static_cast<std::uint64_t>(put);
    }
    return true;
}

std::optional<std::uint64_t> BinaryFile::length() const
{
    struct stat st {};
    if (fd_ < 0 || ::fstat(fd_, &st) != 0)
        return std::nullopt;
    return static_cast<std::uint64_t>(st.st_size);
}

bool BinaryFile::isSameFile(const std::filesystem::path& path) const
{
    struct stat mine {}, other {};
    if (fd_ < 0 || ::fstat(fd_, &mine) != 0 || ::stat(path.c_str(), &other) != 0)
        return false;
    return mine.st_dev == other.st_dev && mine.st_ino == other.st_ino;
}
