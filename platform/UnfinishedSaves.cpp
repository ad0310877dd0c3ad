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

// The note: its state first, rewritten in place once the file is whole, then the two paths;
// each ends with a zero byte, which no path holds.
constexpr char kCopying[] = "copying";
constexpr char kWhole[] = "whole..";
static_assert(sizeof kCopying == sizeof kWhole);
constexpr const char* kNoteEnding = ".note";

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
    const std::size_t state = bytes.find('\0');
    const std::size_t file = state == std::string::npos ? state : bytes.find('\0', state + 1);
    const std::size_t old = file == std::string::npos ? file : bytes.find('\0', file + 1);
    if (old == std::string::npos || old + 1 != bytes.size())
        return false;
    const std::string word = bytes.substr(0, state);
    if (word != kCopying && word != kWhole)
        return false;
    note.whole = word == kWhole;
    note.file = bytes.substr(state + 1, file - state - 1);
    note.oldContents = bytes.substr(file + 1, old - file - 1);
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
        bytes += file.string() + '\0' + oldContents.string() + '\0';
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
