#include "platform/ReplacingFile.h"

#include "platform/DiskSpaceLimit.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A link under the target's name keeps pointing where it did: the file it leads to is the
// one replaced.
std::filesystem::path Resolved(const std::filesystem::path& target)
{
    std::error_code error;
    if (!std::filesystem::is_symlink(target, error))
        return target;
    std::filesystem::path real = std::filesystem::weakly_canonical(target, error);
    return error ? target : real;
}

// Hidden, so that file lists do not offer it while it is written; short enough for any name.
std::filesystem::path NameBeside(const std::filesystem::path& real, std::mt19937_64& random)
{
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, ".%012llx.tmp", static_cast<unsigned long long>(random() & 0xFFFFFFFFFFFFull));
    return real.parent_path() / ("." + real.filename().string().substr(0, 200) + suffix);
}

// The new name is on the disk too, not only the new contents.
void SyncFolder(const std::filesystem::path& folder)
{
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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
        return;
    }
    if (exists)
        checkTarget(real_, S_ISDIR(st.st_mode));
    openBeside(real_);
}

void ReplacingFile::checkTarget(const std::filesystem::path& real, bool folder) const
{
    if (folder)
        throw FileError::FromErrno(EISDIR, target_);
    if (::access(real.c_str(), W_OK) != 0)
        throw FileError::FromErrno(errno, target_);
    if (BinaryFile::IsRecordedInto(real))
        throw FileError(FileError::sharingViolation, EAGAIN, target_);
}

void ReplacingFile::openBeside(const std::filesystem::path& real)
{
    std::mt19937_64 random(std::random_device{}() ^ static_cast<std::uint64_t>(::getpid()) << 32);
    for (int attempt = 0;; ++attempt) {
        const std::filesystem::path name = NameBeside(real, random);
        try {
            file_.open(name, BinaryFile::Mode::CreateNew);
            temporary_ = name;
            break;
        } catch (const FileError& error) {
            if (error.osError() != EEXIST || attempt == 100)
                throw FileError(error.cause(), error.osError(), target_);
        }
    }
    // The replacement keeps the old file's owner and permissions, as far as this program may
    // give them.
    struct stat st {};
    if (::stat(real.c_str(), &st) == 0) {
        if (::chown(temporary_.c_str(), st.st_uid, st.st_gid) != 0) {
            // Only an owner's own files or a privileged program can change hands.
        }
        ::chmod(temporary_.c_str(), st.st_mode & 07777);
    }
    file_.path_ = target_;
}

void ReplacingFile::commit()
{
    if (temporary_.empty() && file_.isOpen()) {
        file_.close();  // a device: what was written went straight to it
        return;
    }
    try {
        file_.sync();
        file_.close();
        // A recording may have begun under the name since the file was opened.
        if (BinaryFile::IsRecordedInto(real_))
            throw FileError(FileError::sharingViolation, EAGAIN, target_);
        const std::uint64_t replaced = SpaceOf(real_);
        if (::rename(temporary_.c_str(), real_.c_str()) != 0)
            throw FileError::FromErrno(errno, target_);
        DiskSpaceLimit::Give(real_, replaced);
    } catch (const FileError&) {
        discard();
        throw;
    }
    temporary_.clear();
    SyncFolder(real_.parent_path());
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
    file_.close();
    if (!temporary_.empty()) {
        const std::uint64_t written = SpaceOf(temporary_);
        if (::unlink(temporary_.c_str()) == 0)
            DiskSpaceLimit::Give(temporary_, written);
        temporary_.clear();
    }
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
