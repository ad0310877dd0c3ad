#include "FuzzInputFile.h"

#include <cstdio>
#include <mutex>
#include <set>
#include <string>
#include <unistd.h>

namespace fuzz {

namespace {

// The scratch paths handed out, removed when the process ends normally (the fuzzer's time
// ran out, the regression tests finished), so that runs leave nothing in the shared folder.
class ScratchPaths {
public:
    void Add(const std::filesystem::path& path)
    {
        const std::lock_guard lock(mutex_);
        paths_.insert(path);
    }
    ~ScratchPaths()
    {
        std::error_code error;
        for (const std::filesystem::path& path : paths_)
            std::filesystem::remove_all(path, error);
    }

private:
    std::mutex mutex_;
    std::set<std::filesystem::path> paths_;
};

ScratchPaths& Handed()
{
    static ScratchPaths paths;
    return paths;
}

} // namespace

std::filesystem::path ScratchPath(const std::string& name)
{
    std::error_code error;
    const std::filesystem::path folder =
        std::filesystem::is_directory("/dev/shm", error) ? "/dev/shm" : std::filesystem::temp_directory_path();
    std::filesystem::path path = folder / ("ae-fuzz-" + name + "-" + std::to_string(::getpid()));
    Handed().Add(path);
    return path;
}

std::filesystem::path WriteInputFile(const char* target, const std::uint8_t* data, std::size_t size)
{
    const std::filesystem::path path = ScratchPath(target);
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size != 0)
            std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    return path;
}

} // namespace fuzz
