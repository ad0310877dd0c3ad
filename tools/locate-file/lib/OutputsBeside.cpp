#include "tools/locate-file/lib/OutputsBeside.h"

#include "platform/BinaryFile.h"
#include "platform/FileError.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Tries of the next name when one is taken: beyond them the folder is not usable.
constexpr unsigned kNameTries = 1000;

} // namespace

OutputsBeside::~OutputsBeside()
{
    for (const Entry& e : entries_) {
        std::error_code ec;
        if (!e.beside.empty())
            fs::remove(e.beside, ec);
    }
}

fs::path OutputsBeside::Add(const fs::path& name)
{
    // Hidden, and named after the file and this run, so that another run beside this one never
    // takes it.
    const std::string stem = "." + name.filename().string() + "." + std::to_string(::getpid()) + ".";
    for (unsigned n = 0;; ++n) {
        const fs::path beside = name.parent_path() / (stem + std::to_string(n));
        const int fd = ::open(beside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            entries_.push_back({beside, name});
            return beside;
        }
        if (errno != EEXIST || n + 1 >= kNameTries)
            throw FileError::FromErrno(errno, name);
    }
}

fs::path OutputsBeside::NameOf(const fs::path& beside) const
{
    for (const Entry& e : entries_)
        if (e.beside == beside)
            return e.name;
    return {};
}

void OutputsBeside::PutInPlace()
{
    // A full disk may refuse the written bytes only when they go to it, after every write
    // returned.
    for (const Entry& e : entries_) {
        const int fd = ::open(e.beside.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            throw FileError::FromErrno(errno, e.name);
        const int failed = ::fsync(fd) == 0 ? 0 : errno;
        ::close(fd);
        if (failed != 0)
            throw FileError::FromErrno(failed, e.name);
    }
    // A measurement may have begun recording under a name while the run located: its file
    // is not replaced (FileError sharingViolation), and no other is either.
    for (const Entry& e : entries_)
        if (BinaryFile::IsRecordedInto(e.name))
            throw FileError(FileError::sharingViolation, EAGAIN, e.name);
    for (Entry& e : entries_) {
        if (std::rename(e.beside.c_str(), e.name.c_str()) != 0)
            throw FileError::FromErrno(errno, e.name);
        e.beside.clear();
    }
}
