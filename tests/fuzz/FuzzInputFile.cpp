#include "FuzzInputFile.h"

#include <cstdio>
#include <string>
#include <unistd.h>

namespace fuzz {

std::filesystem::path ScratchPath(const std::string& name)
{
    std::error_code error;
    const std::filesystem::path folder =
        std::filesystem::is_directory("/dev/shm", error) ? "/dev/shm" : std::filesystem::temp_directory_path();
    return folder / ("ae-fuzz-" + name + "-" + std::to_string(::getpid()));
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
