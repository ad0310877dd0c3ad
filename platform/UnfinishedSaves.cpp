#include "platform/UnfinishedSaves.h"

#include "platform/FileError.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The note: its state first, rewritten in place as the save goes on, then the two paths and
// the boot the note was written in; each ends with a zero byte, which no path holds. Notes
// without the boot (written before it was kept) are read as well.
constexpr char kCopying[] = "copying";
// The file holds its new contents whole as the running system sees it, and waits for them to
// reach the disk: only a crash of the system itself can still undo that.
constexpr char kCopied[] = "copied.";
constexpr char kWhole[] = "whole..";
static_assert(sizeof kCopying == sizeof kWhole && sizeof kCopied == sizeof kWhole);
constexpr const char* kNoteEnding = ".note";

// The boot the system runs in: what a killed program wrote stays in the system's cache
// until it reaches the disk, as long as the system does not go down. Empty where unknown.
std::string CurrentBoot()
{
    std::ifstream file("/proc/sys/kernel/random/boot_id");
    std::string boot;
    std::getline(file, boot);
    return boot;
}

bool LockNote(int fd)
{
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

bool WriteNote(int fd, const std::string& bytes)
{
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::string ReadNote(int fd)
{
    std::string bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return bytes;
        bytes.append(buffer, static_cast<std::size_t>(n));
        // A note holds two paths: anything far longer is no note of ours.
        if (bytes.size() > 64 * 1024)
            return {};
    }
}

void SyncNotesFolder(const std::filesystem::path& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// Whether both files hold the same bytes (false when either cannot be read).
bool SameContents(const std::filesystem::path& a, const std::filesystem::path& b)
{
    std::error_code errorA;
    std::error_code errorB;
    if (std::filesystem::file_size(a, errorA) != std::filesystem::file_size(b, errorB) || errorA || errorB)
        return false;
    std::ifstream first(a, std::ios::binary);
    std::ifstream second(b, std::ios::binary);
    if (!first || !second)
        return false;
    std::vector<char> one(1 << 20);
    std::vector<char> two(one.size());
    while (first && second) {
        first.read(one.data(), static_cast<std::streamsize>(one.size()));
        second.read(two.data(), static_cast<std::streamsize>(two.size()));
        if (first.gcount() != second.gcount() ||
            std::memcmp(one.data(), two.data(), static_cast<std::size_t>(first.gcount())) != 0)
            return false;
    }
    return first.eof() && second.eof();
}

struct ParsedNote {
    bool whole = false;
    std::filesystem::path file;
    std::filesystem::path oldContents;
};

bool ParseNote(const std::string& bytes, ParsedNote& note)
{
    std::vector<std::string> fields;
    for (std::size_t from = 0; from < bytes.size() && fields.size() <= 4;) {
        const std::size_t end = bytes.find('\0', from);
        if (end == std::string::npos)
            return false;
        fields.push_back(bytes.substr(from, end - from));
        from = end + 1;
    }
    if (fields.size() != 3 && fields.size() != 4)
        return false;
    const std::string& word = fields[0];
    if (word != kCopying && word != kCopied && word != kWhole)
        return false;
    // Copied whole in this very boot: the system still holds what the program wrote, and
    // puts it on the disk, though the program was killed while it waited for that.
    const std::string boot = CurrentBoot();
    note.whole = word == kWhole || (word == kCopied && fields.size() == 4 && !boot.empty() && fields[3] == boot);
    note.file = fields[1];
    note.oldContents = fields[2];
    return !note.file.empty() && !note.oldContents.empty();
}

} // namespace

std::filesystem::path UnfinishedSaves::Folder()
{
    std::filesystem::path config;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/')
        config = xdg;
    else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0')
        config = std::filesystem::path(home) / ".config";
    else
        config = std::filesystem::temp_directory_path();
    return config / "Mirosten" / "unfinished-saves";
}

std::vector<UnfinishedSaves::Cut> UnfinishedSaves::Collect()
{
    std::vector<Cut> cuts;
    std::error_code error;
    std::vector<std::filesystem::path> notes;
    for (std::filesystem::directory_iterator it(Folder(), error), end; !error && it != end; it.increment(error))
        if (it->path().extension() == kNoteEnding)
            notes.push_back(it->path());
    for (const std::filesystem::path& path : notes) {
        const int fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        // A save still under way holds its note.
        if (!LockNote(fd)) {
            ::close(fd);
            continue;
        }
        ParsedNote note;
        const bool parsed = ParseNote(ReadNote(fd), note);
        std::error_code missing;
        const bool kept = parsed && std::filesystem::exists(note.oldContents, missing);
        if (kept && !note.whole && !SameContents(note.file, note.oldContents)) {
            cuts.push_back({note.file, note.oldContents});
        } else if (kept) {
            // Cut before the file was touched, or after it was whole: the file is as the
            // operator last had it, and the copy is no longer needed.
            std::filesystem::remove(note.oldContents, missing);
        }
        ::unlink(path.c_str());
        ::close(fd);
    }
    return cuts;
}

UnfinishedSaves::Note::Note(const std::filesystem::path& file, const std::filesystem::path& oldContents)
{
    const std::filesystem::path folder = Folder();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    std::mt19937_64 random(std::random_device{}() ^ static_cast<std::uint64_t>(::getpid()) << 32);
    for (int attempt = 0; fd_ < 0 && attempt < 100; ++attempt) {
        path_ = folder / (std::to_string(::getpid()) + "-" + std::to_string(random() & 0xFFFFFFFF) + kNoteEnding);
        fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd_ < 0 && errno != EEXIST)
            break;
    }
    int why = errno;
    if (fd_ >= 0) {
        LockNote(fd_);
        std::string bytes(kCopying, sizeof kCopying);
        bytes += file.string() + '\0' + oldContents.string() + '\0' + CurrentBoot() + '\0';
        if (WriteNote(fd_, bytes) && ::fsync(fd_) == 0) {
            SyncNotesFolder(folder);
            return;
        }
        why = errno != 0 ? errno : EIO;
        ::unlink(path_.c_str());
        ::close(fd_);
        fd_ = -1;
    }
    FileError failure = FileError::FromErrno(why, file);
    failure.setPlace(folder);
    throw failure;
}

UnfinishedSaves::Note::~Note()
{
    if (fd_ < 0)
        return;
    if (!path_.empty())
        ::unlink(path_.c_str());
    ::close(fd_);
}

void UnfinishedSaves::Note::Leave()
{
    path_.clear();
}

void UnfinishedSaves::Note::Whole()
{
    if (fd_ >= 0)
        [[maybe_unused]] const ssize_t n = ::pwrite(fd_, kWhole, sizeof kWhole - 1, 0);
}

void UnfinishedSaves::Note::Copied()
{
    if (fd_ >= 0)
        [[maybe_unused]] const ssize_t n = ::pwrite(fd_, kCopied, sizeof kCopied - 1, 0);
}

void UnfinishedSaves::Note::Copying()
{
    if (fd_ >= 0)
        [[maybe_unused]] const ssize_t n = ::pwrite(fd_, kCopying, sizeof kCopying - 1, 0);
}
