#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace fuzz {

// The input written to a file of this process's own (in the shared-memory folder when there
// is one), for readers that take a path or an open file. Each call replaces the file.
std::filesystem::path WriteInputFile(const char* target, const std::uint8_t* data, std::size_t size);

} // namespace fuzz
