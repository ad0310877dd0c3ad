#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace fuzz {

// A path of this process's own for the name (in the shared-memory folder when there is one),
// for a target's inputs and outputs; nothing is made there.
std::filesystem::path ScratchPath(const std::string& name);

// The input written to a file of this process's own, for readers that take a path or an open
// file. Each call replaces the file.
std::filesystem::path WriteInputFile(const char* target, const std::uint8_t* data, std::size_t size);

} // namespace fuzz
