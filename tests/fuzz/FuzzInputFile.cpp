#include "FuzzInputFile.h"

#include <cstdio>
#include <string>
#include <unistd.h>

namespace fuzz {

std::filesystem::path WriteInputFile(const char* target, const std::uint8_t* data, std::size_t size)
{
    std::error_code error;
    const std::filesystem::path folder =
        std::filesystem::is_directory("/dev/shm", error) ? "/dev/shm" : std::filesystem::temp_directory_path();
    const std::filesystem::path path =
        folder / ("ae-fuzz-" + std::string(target) + "-" + std::to_string(::getpid()));
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size != 0)
            std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    return path;
}

} // namespace fuzz
