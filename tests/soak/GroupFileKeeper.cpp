#include "GroupFileKeeper.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::mutex keeping;
std::string keptName;
fs::path keptFolder;
std::atomic<bool> keepingOn{false};

// Copies what `from` holds into a new file of the folder, its time of last change kept.
void CopyInto(int from, const fs::path& folder, const std::string& stem)
{
    struct stat st {};
    if (::fstat(from, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0)
        return;
    static std::atomic<unsigned> copies{0};
    const fs::path copy = folder / (stem + "-" + std::to_string(::getpid()) + "-" + std::to_string(++copies) + ".qrd");
    const int to = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (to < 0)
        return;
    std::vector<char> buffer(1 << 16);
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(from, buffer.data(), buffer.size(), at);
        if (n <= 0 || ::write(to, buffer.data(), static_cast<std::size_t>(n)) != n)
            break;
        at += n;
    }
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ::futimens(to, times);
    ::close(to);
}

} // namespace

void GroupFileKeeper::Keep(const std::string& name, const fs::path& folder)
{
    std::lock_guard lock(keeping);
    keptName = name;
    keptFolder = folder;
    fs::create_directories(folder);
    keepingOn = true;
}

void GroupFileKeeper::CopyAside(const fs::path& file, const fs::path& folder)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    fs::create_directories(folder);
    CopyInto(fd, folder, file.stem().string());
    ::close(fd);
}

void GroupFileKeeper::BeforeEmptying(int fd)
{
    if (!keepingOn)
        return;
    std::error_code ec;
    const fs::path path = fs::read_symlink("/proc/self/fd/" + std::to_string(fd), ec);
    std::lock_guard lock(keeping);
    if (!ec && path.filename() == keptName)
        CopyInto(fd, keptFolder, path.stem().string());
}

// The program empties a file it is about to write anew with ftruncate(fd, 0): the soak's
// program takes the call first. Only this test program does.
extern "C" int ftruncate(int fd, off_t length)
{
    if (length == 0)
        GroupFileKeeper::BeforeEmptying(fd);
    return static_cast<int>(::syscall(SYS_ftruncate, fd, length));
}
