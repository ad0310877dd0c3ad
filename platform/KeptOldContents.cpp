/*
 * Sets a file's old contents aside as a copy, with a note of it, so that they can be put back. The
 * constructor tries folders on the file's own disk and then the notes folder, fills and syncs a
 * copy there, makes its note and only then gives it its final name; on failure it cleans up and
 * throws a FileError. From then on note_ carries the state: Done and a successful PutBack delete
 * the copy and clear it, after which Copied, Whole, Done and PutBack have no effect. An object
 * destroyed while note_ is still set leaves the copy in place.
 */
#include "platform/KeptOldContents.h"

#include "platform/DiskSpaceLimit.h"
#include "platform/FileError.h"
#include "platform/UnnamedFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The callback runs after each part, so this bounds how much is copied before a cancel is noticed.
constexpr std::uint64_t kCopyPart = 1 << 20;

std::string CopySuffix()
{
    std::mt19937_64 random(std::random_device{}() ^ static_cast<std::uint64_t>(::getpid()) << 32);
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "%012llx", static_cast<unsigned long long>(random() & 0xFFFFFFFFFFFFull));
    return suffix;
}

// A new name lives in its folder, so the folder is synced too. Errors are passed over, as the copy
// itself is already synced and named.
void SyncCopyFolder(const std::filesystem::path& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

int WriteCopyAt(int fd, const unsigned char* bytes, std::size_t size, std::uint64_t at)
{
    for (std::size_t done = 0; done < size;) {
        const ssize_t n = ::pwrite(fd, bytes + done, size - done, static_cast<off_t>(at + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return ENOSPC;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

// These make Copy fall back to pread and pwrite instead of failing; a descriptor that is really
// bad fails again there and is reported then.
bool RangeCopyUnsupported(int error)
{
    return error == EXDEV || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == EBADF;
}

[[noreturn]] void FailKeeping(int error, const std::filesystem::path& target, const std::filesystem::path& place)
{
    FileError failure = FileError::FromErrno(error, target);
    failure.setPlace(place);
    throw failure;
}

} // namespace

std::vector<std::filesystem::path> KeptOldContents::FoldersOnDiskOf(const std::filesystem::path& real)
{
    std::vector<std::filesystem::path> folders;
    struct stat file {};
    if (::stat(real.c_str(), &file) != 0)
        return folders;
    const auto onDisk = [&](const std::filesystem::path& folder) {
        struct stat st {};
        return !folder.empty() && ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_dev == file.st_dev;
    };
    const auto add = [&](const std::filesystem::path& folder) {
        if (onDisk(folder) && std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(folder);
    };
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(real, error).lexically_normal();
    // Nearest folder first: for /data/docs/a.txt, with /data on another disk than /, this yields
    // /data/docs and /data. The root is its own parent, hence the break.
    for (std::filesystem::path above = absolute.parent_path(); onDisk(above); above = above.parent_path()) {
        add(above);
        if (above == above.parent_path())
            break;
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/')
        add(std::filesystem::path(home).lexically_normal());
    add(std::filesystem::temp_directory_path(error));
    return folders;
}

int KeptOldContents::Copy(int from, int to, std::uint64_t size, const std::function<bool()>& afterPart)
{
    bool ranged = true;
    std::vector<unsigned char> buffer;
    for (std::uint64_t done = 0; done < size;) {
        const std::size_t part = static_cast<std::size_t>(std::min(kCopyPart, size - done));
        ssize_t n = 0;
        if (ranged) {
            // Within one disk the system copies without the bytes passing through here, or
            // shares them at once where the file system can.
            loff_t in = static_cast<loff_t>(done);
            loff_t out = static_cast<loff_t>(done);
            n = ::copy_file_range(from, &in, to, &out, part, 0);
            if (n < 0 && RangeCopyUnsupported(errno)) {
                // done has not moved, so the fallback goes on where the system copy stopped.
                ranged = false;
                continue;
            }
        } else {
            buffer.resize(kCopyPart);
            n = ::pread(from, buffer.data(), part, static_cast<off_t>(done));
            if (n > 0) {
                if (const int error = WriteCopyAt(to, buffer.data(), static_cast<std::size_t>(n), done); error != 0)
                    return error;
            }
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        // The source is shorter than it was said to be.
        if (n == 0)
            return EIO;
        done += static_cast<std::uint64_t>(n);
        if (afterPart && !afterPart())
            return ECANCELED;
    }
    return 0;
}

KeptOldContents::KeptOldContents(int fd, const std::filesystem::path& real, const std::filesystem::path& target,
                                 std::uint64_t size, const std::function<bool()>& cancelled)
    : size_(size)
{
    std::vector<std::filesystem::path> folders = FoldersOnDiskOf(real);
    // Where no folder on the file's disk takes the copy, the user's own folder does.
    const std::filesystem::path notes = UnfinishedSaves::Folder();
    std::error_code error;
    std::filesystem::create_directories(notes, error);
    folders.push_back(notes);
    int copy = -1;
    int why = EACCES;
    std::filesystem::path place;
    for (const std::filesystem::path& folder : folders) {
        place = folder;
        copy = Make(folder, real);
        if (copy >= 0)
            break;
        why = errno;
    }
    if (copy < 0)
        FailKeeping(why, target, place);
    why = 0;
    std::uint64_t counted = 0;
    if (DiskSpaceLimit::Active()) {
        counted = DiskSpaceLimit::Take(path_, size);
        if (counted < size)
            why = ENOSPC;
    }
    // The room first: a full disk shows before a byte is copied.
    if (why == 0 && size > 0 && ::fallocate(copy, 0, 0, static_cast<off_t>(size)) != 0 && errno == ENOSPC)
        why = ENOSPC;
    // Other fallocate errors are passed over, since a file system that cannot reserve room may
    // still take the copy; a size of 0 skips the call because fallocate rejects an empty range.
    if (why == 0)
        why = Copy(fd, copy, size, [&] { return !cancelled || !cancelled(); });
    if (why == 0 && ::ftruncate(copy, static_cast<off_t>(size)) != 0)
        why = errno;
    // The bytes are synced before the copy gets its name, so after a crash the name does not stand
    // for half-written contents.
    if (why == 0 && ::fsync(copy) != 0)
        why = errno;
    try {
        if (why == 0) {
            // The note comes first, so the copy does not appear under its final name without one.
            note_ = std::make_unique<UnfinishedSaves::Note>(std::filesystem::absolute(target, error), path_);
            Name(copy, target);
        }
    } catch (const FileError& failure) {
        // why must end up nonzero here, or the cleanup below would be skipped and the constructor
        // would succeed without a copy.
        why = failure.osError() != 0 ? failure.osError() : EIO;
        place = failure.place().empty() ? place : failure.place();
        note_.reset();
    }
    ::close(copy);
    // The destructor does not run when a constructor throws, so the cleanup is done here. For an
    // unnamed file hidden_ is empty and there is nothing to unlink.
    if (why != 0) {
        if (!hidden_.empty())
            ::unlink(hidden_.c_str());
        if (counted > 0)
            DiskSpaceLimit::Give(path_, counted);
        FailKeeping(why, target, place);
    }
}

// Sets path_ to the name that Name gives the copy later; hidden_ is set only where an unnamed file
// is not to be had. For a.txt the two could be a.txt.0123456789ab.old and .a.txt.0123456789ab.tmp.
int KeptOldContents::Make(const std::filesystem::path& folder, const std::filesystem::path& real)
{
    const std::string suffix = CopySuffix();
    path_ = folder / (real.filename().string() + "." + suffix + ".old");
    int fd = UnnamedFile::Open(folder, 0600);
    if (fd >= 0 || !UnnamedFile::NoneThere(errno))
        return fd;
    // A hidden name until the copy is whole: one a later save of the file clears when its
    // program is gone, as it does its own new files.
    hidden_ = folder / ("." + real.filename().string().substr(0, 200) + "." + suffix + ".tmp");
    fd = ::open(hidden_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        hidden_.clear();
        return -1;
    }
    // This kind of lock belongs to the open file, so it falls away when the descriptor closes or
    // the program ends. The empty braces matter: a length of 0 covers the whole file, and l_pid
    // has to be 0.
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    ::fcntl(fd, F_OFD_SETLK, &lock);
    return fd;
}

void KeptOldContents::Name(int fd, const std::filesystem::path& target)
{
    const bool named = hidden_.empty() ? UnnamedFile::Link(fd, path_) : ::rename(hidden_.c_str(), path_.c_str()) == 0;
    if (!named) {
        const int why = errno;
        FailKeeping(why != 0 ? why : EEXIST, target, path_.parent_path());
    }
    hidden_.clear();
    SyncCopyFolder(path_.parent_path());
}

KeptOldContents::~KeptOldContents()
{
    // The copy is all that is left of the old contents: its note stays for the next start.
    if (note_)
        note_->Leave();
}

void KeptOldContents::Remove()
{
    if (::unlink(path_.c_str()) == 0 && DiskSpaceLimit::Active())
        DiskSpaceLimit::Give(path_, size_);
    note_.reset();
}

void KeptOldContents::Copied()
{
    if (note_)
        note_->Copied();
}

void KeptOldContents::Whole()
{
    if (note_)
        note_->Whole();
}

void KeptOldContents::Done()
{
    if (!note_)
        return;
    note_->Whole();
    Remove();
}

bool KeptOldContents::PutBack(int fd)
{
    if (!note_)
        return false;
    // The file is cut again until the old contents are back in it.
    note_->Copying();
    const int copy = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (copy < 0)
        return false;
    int why = Copy(copy, fd, size_, nullptr);
    ::close(copy);
    // The file may be longer than the old contents: with 5000 bytes in it and 3000 to restore,
    // Copy rewrites the first 3000 and this drops the other 2000.
    if (why == 0 && ::ftruncate(fd, static_cast<off_t>(size_)) != 0)
        why = errno;
    if (why == 0 && ::fsync(fd) != 0)
        why = errno;
    if (why != 0)
        return false;
    // The copy goes only after the old contents are synced into the file; a failure above keeps
    // both it and its note.
    Remove();
    return true;
}
