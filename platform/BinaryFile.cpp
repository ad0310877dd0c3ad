/*
 * Owns one POSIX descriptor and turns failed system calls on it into FileError. Opening gets the
 * descriptor without truncating, claims it against recording locks, and only then empties the file
 * and keeps the descriptor. A plain write leaves partial output in place, while in an unfinished
 * save the first failure drops the contents and stays in failedWith_, so that later writes fail as
 * well. Both kinds pass through writeAll, which charges growth to DiskSpaceLimit while a limit is
 * active; truncate gives the bytes back.
 */
#include "platform/BinaryFile.h"

#include "platform/DiskSpaceLimit.h"
#include "platform/ReplacingFile.h"
#include "platform/SessionEnd.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// A file is emptied only after the check for a recording (claimForWriting), never by the
// open itself.
int FlagsFor(BinaryFile::Mode mode)
{
    switch (mode) {
    case BinaryFile::Mode::Read:
        return O_RDONLY;
    case BinaryFile::Mode::ReadWrite:
        return O_RDWR;
    case BinaryFile::Mode::Create:
        return O_WRONLY | O_CREAT;
    case BinaryFile::Mode::CreateRead:
    case BinaryFile::Mode::Record:
        return O_RDWR | O_CREAT;
    case BinaryFile::Mode::Append:
        return O_RDWR | O_CREAT | O_APPEND;
    case BinaryFile::Mode::CreateNew:
        // O_EXCL makes the system refuse an existing name in the same step that creates the file,
        // so no other program can slip in between.
        return O_RDWR | O_CREAT | O_EXCL;
    }
    return O_RDONLY;
}

bool Empties(BinaryFile::Mode mode)
{
    return mode == BinaryFile::Mode::Create || mode == BinaryFile::Mode::CreateRead ||
           mode == BinaryFile::Mode::Record;
}

// The recording's lock covers the whole file. Open-file-description locks belong to the open
// file, not to the process: two opens in one program exclude each other too, and the lock
// goes with the last descriptor of the open file, whatever else the process closes.
struct flock WholeFile(short type)
{
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    // A length of 0 reaches to the end of the file however far it grows, so the lock also covers
    // what a recording adds later.
    lock.l_len = 0;
    // Open-file-description locks require a zero pid; the system rejects the call otherwise.
    lock.l_pid = 0;
    return lock;
}

bool HeldByARecording(int fd)
{
    // The probe asks whether a write lock could be placed and takes none. The system sets the type
    // to F_UNLCK when nothing stands in the way; a failed query counts as not held.
    struct flock probe = WholeFile(F_WRLCK);
    return ::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
}

} // namespace

BinaryFile::BinaryFile(const std::filesystem::path& path, Mode mode)
{
    open(path, mode);
}

BinaryFile::~BinaryFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

BinaryFile::BinaryFile(BinaryFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)),
      unfinishedSave_(std::exchange(other.unfinishedSave_, false)), failedWith_(std::exchange(other.failedWith_, 0)),
      place_(std::move(other.place_))
{
}

BinaryFile& BinaryFile::operator=(BinaryFile&& other) noexcept
{
    // The descriptor held so far is closed before it is replaced, or it would leak. Without the
    // self-check, that close would hit the very descriptor being moved.
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
        unfinishedSave_ = std::exchange(other.unfinishedSave_, false);
        failedWith_ = std::exchange(other.failedWith_, 0);
        place_ = std::move(other.place_);
    }
    return *this;
}

void BinaryFile::open(const std::filesystem::path& path, Mode mode)
{
    close();
    // Set before the system is asked, because fail() puts path_ into the error. After a failed
    // open the object is closed but still names the path that was tried.
    path_ = path;
    // O_CLOEXEC keeps the descriptor out of programs started from here; an inherited one would
    // share the open file and hold a recording's lock after this side had closed.
    int fd = ::open(path.c_str(), FlagsFor(mode) | O_CLOEXEC, 0666);
    if (fd < 0)
        fail(errno);
    // A folder opens for reading on this system; as a data file it is unusable.
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        fail(EISDIR);
    }
    if (mode != Mode::Read) {
        // The descriptor is not in fd_ yet, so neither the destructor nor close() would release it
        // when the claim fails.
        try {
            claimForWriting(fd, mode);
        } catch (const FileError&) {
            ::close(fd);
            throw;
        }
    }
    fd_ = fd;
}

void BinaryFile::claimForWriting(int fd, Mode mode) const
{
    if (mode == Mode::Record) {
        struct flock lock = WholeFile(F_WRLCK);
        // F_OFD_SETLK does not wait: when another open of the file holds a conflicting lock it
        // fails at once with EAGAIN or EACCES. Other errors are reported as they are.
        if (::fcntl(fd, F_OFD_SETLK, &lock) != 0) {
            const int error = errno;
            if (error == EAGAIN || error == EACCES)
                throw FileError(FileError::sharingViolation, error, path_);
            fail(error);
        }
    } else if (HeldByARecording(fd)) {
        // Modes other than Record only test for a lock and take none, so ordinary writers do not
        // exclude each other.
        throw FileError(FileError::sharingViolation, EAGAIN, path_);
    }
    // Only a regular file has a length to cut; a device such as the null device keeps none.
    struct stat st {};
    if (Empties(mode) && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::ftruncate(fd, 0) != 0)
        fail(errno);
}

bool BinaryFile::IsRecordedInto(const std::filesystem::path& path)
{
    // Without blocking: a pipe under the name must not wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // A file that is missing or cannot be opened counts as not recorded into.
    if (fd < 0)
        return false;
    const bool held = HeldByARecording(fd);
    ::close(fd);
    return held;
}

bool BinaryFile::isUnlinked() const
{
    requireOpen();
    struct stat st {};
    return ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 0;
}

void BinaryFile::close()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    // The marks of a replacing save go with the descriptor, so the next file opened in this object
    // starts as a plain one. path_ stays for later error messages.
    unfinishedSave_ = false;
    failedWith_ = 0;
    place_.clear();
}

void BinaryFile::adopt(int fd, const std::filesystem::path& path)
{
    // This also clears the save marks, so markUnfinishedSave() and setPlace() have to follow
    // adopt(), not precede it.
    close();
    fd_ = fd;
    path_ = path;
}

void BinaryFile::fail(int osError) const
{
    FileError error = FileError::FromErrno(osError, path_);
    if (!place_.empty())
        error.setPlace(place_);
    throw error;
}

void BinaryFile::requireOpen() const
{
    if (fd_ < 0)
        throw FileError(FileError::invalidFile, EBADF, path_);
}

std::size_t BinaryFile::read(void* buffer, std::size_t size)
{
    requireOpen();
    auto* out = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    // One system read may deliver less than asked, from a pipe for example, so the loop goes on
    // until the buffer is full or a read returns 0, the end of the file. EINTR is only an
    // interruption by a signal and is tried again.
    while (done < size) {
        ssize_t n = ::read(fd_, out + done, size - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
        }
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

void BinaryFile::readExact(void* buffer, std::size_t size)
{
    // The bytes that did come are in the buffer and the position has moved past them when this
    // throws.
    if (read(buffer, size) != size)
        throw FileError(FileError::endOfFile, 0, path_);
}

void BinaryFile::write(const void* buffer, std::size_t size)
{
    requireOpen();
    if (!unfinishedSave_) {
        writeAll(buffer, size);
        return;
    }
    // The session's end is looked at only while no failure is stored, so the first cause is kept.
    // dropContents() does not throw; the check below it does.
    if (failedWith_ == 0 && SessionEnd::Begun())
        dropContents(ECANCELED);
    if (failedWith_ != 0)
        fail(failedWith_);
    try {
        writeAll(buffer, size);
    } catch (const FileError& error) {
        dropContents(error.osError());
        throw;
    }
    ReplacingFile::Reached(ReplacingFile::Step::written);
}

void BinaryFile::dropContents(int osError)
{
    // Zero in failedWith_ means no failure, so an error without a system code is stored as EIO. It
    // is stored before the cut, whose own failure is ignored in favour of the first cause.
    failedWith_ = osError != 0 ? osError : EIO;
    try {
        truncate(0);
    } catch (const FileError&) {
    }
}

void BinaryFile::writeAll(const void* buffer, std::size_t size)
{
    const std::size_t fits = DiskSpaceLimit::Active() ? bytesThatFit(size) : size;
    const auto* in = static_cast<const unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < fits) {
        ssize_t n = ::write(fd_, in + done, fits - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
        }
        // No progress on a non-empty request is taken as a full disk; going round again could loop
        // for ever.
        if (n == 0)
            fail(ENOSPC);
        done += static_cast<std::size_t>(n);
    }
    // Under a limit the part that fits is written first and the error comes after it, as on a disk
    // that fills up.
    if (fits < size)
        fail(ENOSPC);
}

std::size_t BinaryFile::bytesThatFit(std::size_t size) const
{
    // Only bytes beyond the file's end take space; a file opened for appending grows at its end.
    const std::uint64_t end = length();
    const bool appending = (::fcntl(fd_, F_GETFL) & O_APPEND) != 0;
    const std::uint64_t at = appending ? end : position();
    // With 100 bytes in the file, the position at 90 and 30 to write, the growth is 120 - 100 =
    // 20. If only 5 of those are free, 15 are cut and 15 written, ending at 105.
    const std::uint64_t growth = at + size > end ? at + size - end : 0;
    const std::uint64_t taken = DiskSpaceLimit::Take(path_, growth);
    const std::uint64_t cut = growth - taken;
    // A write starting beyond the end also counts the gap as growth, so the cut can exceed size;
    // then nothing is written.
    return cut < size ? size - static_cast<std::size_t>(cut) : 0;
}

void BinaryFile::writeWhole(const void* buffer, std::size_t size)
{
    // Both values are taken before writing. If 7 of 20 bytes get appended to a 100-byte file, the
    // cut goes back to 100 and so does the position.
    const std::uint64_t start = position();
    const std::uint64_t end = length();
    try {
        write(buffer, size);
    } catch (const FileError&) {
        // Each step on its own: the position goes back even when the cut fails.
        try {
            truncate(std::max(start, end));
        } catch (const FileError&) {
        }
        try {
            seek(start);
        } catch (const FileError&) {
        }
        throw;
    }
}

void BinaryFile::truncate(std::uint64_t length)
{
    requireOpen();
    // off_t is signed, so a larger value would turn negative in the cast below.
    if (length > static_cast<std::uint64_t>(INT64_MAX))
        fail(EINVAL);
    // The old length matters only for giving bytes back to a limit; without one the extra query is
    // spared.
    const std::uint64_t before = DiskSpaceLimit::Active() ? this->length() : 0;
    while (::ftruncate(fd_, static_cast<off_t>(length)) != 0) {
        if (errno != EINTR)
            fail(errno);
    }
    if (before > length)
        DiskSpaceLimit::Give(path_, before - length);
}

std::uint64_t BinaryFile::position() const
{
    requireOpen();
    off_t pos = ::lseek(fd_, 0, SEEK_CUR);
    if (pos < 0)
        fail(errno);
    return static_cast<std::uint64_t>(pos);
}

void BinaryFile::seek(std::uint64_t position)
{
    requireOpen();
    if (position > static_cast<std::uint64_t>(INT64_MAX))
        fail(EINVAL);
    if (::lseek(fd_, static_cast<off_t>(position), SEEK_SET) < 0)
        fail(errno);
}

std::uint64_t BinaryFile::length() const
{
    requireOpen();
    struct stat st {};
    if (::fstat(fd_, &st) != 0)
        fail(errno);
    return static_cast<std::uint64_t>(st.st_size);
}

std::uint64_t BinaryFile::remaining() const
{
    std::uint64_t len = length();
    std::uint64_t pos = position();
    // The position may lie past the end after a seek or a cut; the unsigned subtraction would then
    // wrap to a huge number.
    return pos < len ? len - pos : 0;
}

void BinaryFile::flush()
{
    // Writes go straight to the system; there is no buffer of our own to push out.
    requireOpen();
}

void BinaryFile::sync()
{
    requireOpen();
    while (::fsync(fd_) != 0) {
        if (errno != EINTR)
            fail(errno);
    }
}
