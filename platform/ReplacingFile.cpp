#include "platform/ReplacingFile.h"

#include "platform/DiskSpaceLimit.h"
#include "platform/KeptOldContents.h"
#include "platform/SessionEnd.h"
#include "platform/UnnamedFile.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t kHexDigits = 12;

// A link under the target's name keeps pointing where it did, even where nothing is there
// yet: the file it leads to is the one replaced, or made.
std::filesystem::path Resolved(const std::filesystem::path& target)
{
    std::filesystem::path real = target;
    for (int hop = 0; hop < 40; ++hop) {
        std::error_code error;
        if (!std::filesystem::is_symlink(real, error))
            return real;
        const std::filesystem::path next = std::filesystem::read_symlink(real, error);
        if (error)
            return real;
        real = next.is_absolute() ? next : real.parent_path() / next;
    }
    return real;
}

std::filesystem::path FolderOf(const std::filesystem::path& file)
{
    return file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
}

// Hidden, so that file lists do not offer it; short enough for any name. Only a save between
// its last two steps, or on a system without files that have no name, gives a file this name.
std::string HiddenPrefix(const std::filesystem::path& real)
{
    return "." + real.filename().string().substr(0, 200) + ".";
}

std::filesystem::path NameBeside(const std::filesystem::path& real, std::mt19937_64& random)
{
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, "%012llx.tmp", static_cast<unsigned long long>(random() & 0xFFFFFFFFFFFFull));
    return FolderOf(real) / (HiddenPrefix(real) + suffix);
}

bool IsNameBeside(const std::string& name, const std::string& prefix)
{
    if (name.size() != prefix.size() + kHexDigits + 4 || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - 4, 4, ".tmp") != 0)
        return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()),
                       name.end() - 4, [](unsigned char c) { return std::isxdigit(c) != 0; });
}

// A save in progress holds a lock on its new file; a new file nobody holds is a leftover of a
// program that was killed.
bool Locked(int fd, short type)
{
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

bool HeldBySave(const std::filesystem::path& file)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return true;
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    const bool held = ::fcntl(fd, F_OFD_GETLK, &probe) != 0 || probe.l_type != F_UNLCK;
    ::close(fd);
    return held;
}

// The new name is on the disk too, not only the new contents.
void SyncFolder(const std::filesystem::path& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// Under a disk-space limit, the bytes a file holds: its removal frees them, as on a real disk.
std::uint64_t SpaceOf(const std::filesystem::path& file)
{
    struct stat st {};
    if (!DiskSpaceLimit::Active() || ::stat(file.c_str(), &st) != 0)
        return 0;
    return static_cast<std::uint64_t>(st.st_size);
}

bool FolderTakesNoFile(int error)
{
    return error == EACCES || error == EPERM || error == EROFS;
}

std::atomic<ReplacingFile::StepHook> g_stepHook{nullptr};

// The new contents of a save in place, with no name, in `folder`; -1 with errno where the
// folder takes none.
int OpenStaging(const std::filesystem::path& folder)
{
    int fd = UnnamedFile::Open(folder, 0600);
    if (fd < 0 && UnnamedFile::NoneThere(errno)) {
        std::string name = (folder / ".save-XXXXXX").string();
        fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd >= 0)
            ::unlink(name.c_str());
    }
    return fd;
}

std::filesystem::path TempFolder()
{
    std::error_code error;
    std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    return error ? std::filesystem::path("/tmp") : folder;
}

} // namespace

ReplacingFile::ReplacingFile(const std::filesystem::path& target)
{
    open(target);
}

ReplacingFile::~ReplacingFile()
{
    discard();
}

void ReplacingFile::open(const std::filesystem::path& target)
{
    discard();
    target_ = target;
    real_ = Resolved(target);
    struct stat st {};
    const bool exists = ::stat(real_.c_str(), &st) == 0;
    // A device or a pipe holds no file to keep: it is written into, never replaced by a file
    // of its name.
    if (exists && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
        file_.open(real_, BinaryFile::Mode::Create);
        file_.path_ = target_;
        way_ = Way::device;
        return;
    }
    if (exists)
        checkTarget(real_, S_ISDIR(st.st_mode));
    removeLeftovers();
    // A file with other names keeps them all: a new file would take only this one.
    if (exists && st.st_nlink > 1) {
        openInPlace();
        return;
    }
    if (!openBeside(exists ? &st : nullptr))
        openInPlace();
}

void ReplacingFile::checkTarget(const std::filesystem::path& real, bool folder) const
{
    if (folder)
        throw FileError::FromErrno(EISDIR, target_);
    // Asked as this program writes, with its effective rights: a program started with
    // others' real ones would be told one thing here and meet another at the write.
    if (::faccessat(AT_FDCWD, real.c_str(), W_OK, AT_EACCESS) != 0)
        throw FileError::FromErrno(errno, target_);
    if (BinaryFile::IsRecordedInto(real))
        throw FileError(FileError::sharingViolation, EAGAIN, target_);
}

bool ReplacingFile::openBeside(const struct stat* old)
{
    const std::filesystem::path folder = FolderOf(real_);
    int fd = UnnamedFile::Open(folder, 0666);
    if (fd < 0 && UnnamedFile::NoneThere(errno)) {
        std::mt19937_64 random(std::random_device{}() ^ static_cast<std::uint64_t>(::getpid()) << 32);
        for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
            named_ = NameBeside(real_, random);
            fd = ::open(named_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd < 0 && errno != EEXIST)
                break;
        }
        if (fd < 0)
            named_.clear();
    }
    if (fd < 0) {
        const int error = errno;
        if (old != nullptr && FolderTakesNoFile(error))
            return false;
        throw FileError::FromErrno(error, target_);
    }
    // The replacement keeps the old file's owner and permissions; where this program may not
    // give it the owner, the old file is written in place instead.
    struct stat made {};
    if (old != nullptr && ::fstat(fd, &made) == 0 && (made.st_uid != old->st_uid || made.st_gid != old->st_gid) &&
        ::fchown(fd, old->st_uid, old->st_gid) != 0) {
        ::close(fd);
        if (!named_.empty())
            ::unlink(named_.c_str());
        named_.clear();
        return false;
    }
    if (old != nullptr)
        ::fchmod(fd, old->st_mode & 07777);
    Locked(fd, F_WRLCK);
    file_.adopt(fd, target_);
    file_.markUnfinishedSave();
    way_ = Way::beside;
    return true;
}

void ReplacingFile::openInPlace()
{
    // Opened now, so that a file that cannot be written is said before anything is written.
    inPlace_.open(real_, BinaryFile::Mode::ReadWrite);
    // The new contents wait whole in a file with no name on the file's own disk, which has
    // the room a save beside would take; only where no folder there takes one, in the
    // temporary folder, whose errors then name it.
    int fd = -1;
    for (const std::filesystem::path& folder : KeptOldContents::FoldersOnDiskOf(real_))
        if ((fd = OpenStaging(folder)) >= 0)
            break;
    std::filesystem::path place;
    if (fd < 0) {
        place = TempFolder();
        fd = OpenStaging(place);
    }
    if (fd < 0) {
        FileError failure = FileError::FromErrno(errno, target_);
        failure.setPlace(place);
        inPlace_.close();
        throw failure;
    }
    file_.adopt(fd, target_);
    file_.markUnfinishedSave();
    if (!place.empty())
        file_.setPlace(place);
    way_ = Way::inPlace;
}

void ReplacingFile::removeLeftovers() const
{
    const std::string prefix = HiddenPrefix(real_);
    std::error_code error;
    std::vector<std::filesystem::path> leftovers;
    for (std::filesystem::directory_iterator it(FolderOf(real_), error), end; !error && it != end; it.increment(error))
        if (IsNameBeside(it->path().filename().string(), prefix) && !HeldBySave(it->path()))
            leftovers.push_back(it->path());
    for (const std::filesystem::path& leftover : leftovers) {
        const std::uint64_t space = SpaceOf(leftover);
        if (::unlink(leftover.c_str()) == 0)
            DiskSpaceLimit::Give(leftover, space);
    }
}

void ReplacingFile::commit()
{
    if (way_ == Way::device) {
        file_.close();  // what was written went straight to the device
        way_ = Way::none;
        return;
    }
    try {
        file_.requireOpen();
        if (file_.failedWith_ != 0)
            file_.fail(file_.failedWith_);
        // The session ends: the save is dropped, whatever it had written.
        if (SessionEnd::Begun())
            file_.fail(ECANCELED);
        // A recording may have begun under the name since the file was opened.
        if (BinaryFile::IsRecordedInto(real_))
            throw FileError(FileError::sharingViolation, EAGAIN, target_);
        if (way_ == Way::inPlace)
            commitInPlace();
        else
            commitBeside();
    } catch (const FileError&) {
        discard();
        throw;
    }
    way_ = Way::none;
}

void ReplacingFile::commitBeside()
{
    file_.sync();
    std::filesystem::path name = named_;
    if (name.empty()) {
        std::mt19937_64 random(std::random_device{}() ^ static_cast<std::uint64_t>(::getpid()) << 32);
        for (int attempt = 0; name.empty(); ++attempt) {
            const std::filesystem::path candidate = NameBeside(real_, random);
            if (UnnamedFile::Link(file_.fd_, candidate))
                name = candidate;
            else if (errno != EEXIST || attempt == 100)
                file_.fail(errno);
        }
    }
    named_.clear();
    Locked(file_.fd_, F_UNLCK);
    const std::uint64_t replaced = SpaceOf(real_);
    if (::rename(name.c_str(), real_.c_str()) != 0) {
        const int error = errno;
        ::unlink(name.c_str());
        file_.fail(error);
    }
    file_.close();
    DiskSpaceLimit::Give(real_, replaced);
    SyncFolder(FolderOf(real_));
}

void ReplacingFile::commitInPlace()
{
    // From here the session's end waits: a copy over the old contents cut half-way would
    // leave a file that is neither.
    const SessionEnd::Hold hold;
    const std::uint64_t size = file_.length();
    const std::uint64_t old = inPlace_.length();
    // The room the new contents need is taken before the old ones are touched.
    if (size > old && ::fallocate(inPlace_.fd_, FALLOC_FL_KEEP_SIZE, static_cast<off_t>(old),
                                  static_cast<off_t>(size - old)) != 0 &&
        !UnnamedFile::NoneThere(errno) && errno != ENOSYS)
        inPlace_.fail(errno);
    // Until the new contents are whole, the old ones are kept whole elsewhere; making that
    // copy is all a session's end cuts short, the file untouched.
    KeptOldContents kept(inPlace_.fd_, real_, target_, old, [] { return SessionEnd::Begun(); });
    Reached(Step::oldContentsKept);
    // The new contents took their room under a disk-space limit as they were written into
    // the file with no name: copied over the old ones, they take none again.
    int error = KeptOldContents::Copy(file_.fd_, inPlace_.fd_, size, [] {
        Reached(Step::copyingInPlace);
        return true;
    });
    if (error == 0 && ::ftruncate(inPlace_.fd_, static_cast<off_t>(size)) != 0)
        error = errno;
    // The file holds the new contents whole from here, as the system sees it: a program
    // killed while the disk takes them leaves it whole, and its next start must not say cut.
    if (error == 0) {
        kept.Copied();
        Reached(Step::syncingInPlace);
    }
    if (error == 0 && ::fsync(inPlace_.fd_) != 0)
        error = errno;
    if (error != 0) {
        kept.PutBack(inPlace_.fd_);
        inPlace_.fail(error);
    }
    kept.Whole();
    Reached(Step::copiedInPlace);
    kept.Done();
    inPlace_.close();
    file_.close();
    DiskSpaceLimit::Give(real_, old);
}

bool ReplacingFile::tryCommit() noexcept
{
    try {
        commit();
        return true;
    } catch (const FileError&) {
        return false;
    }
}

void ReplacingFile::discard()
{
    std::uint64_t written = 0;
    if (way_ != Way::device && file_.isOpen() && DiskSpaceLimit::Active()) {
        try {
            written = file_.length();
        } catch (const FileError&) {
        }
    }
    file_.close();
    inPlace_.close();
    if (!named_.empty()) {
        ::unlink(named_.c_str());
        named_.clear();
    }
    if (way_ == Way::beside || way_ == Way::inPlace)
        DiskSpaceLimit::Give(target_, written);
    way_ = Way::none;
}

void ReplacingFile::Save(const std::filesystem::path& target, const void* data, std::size_t size)
{
    ReplacingFile file(target);
    file.write(data, size);
    file.commit();
}

void ReplacingFile::Probe(const std::filesystem::path& target)
{
    ReplacingFile probe(target);
}

void ReplacingFile::SetStepHook(StepHook hook)
{
    g_stepHook.store(hook);
}

void ReplacingFile::Reached(Step step)
{
    if (const StepHook hook = g_stepHook.load())
        hook(step);
}
