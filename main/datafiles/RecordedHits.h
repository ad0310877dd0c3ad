#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

// The hit records a data file holds, counted from the records themselves: a recording whose
// program ended before Stop never had its pulses sum written, so only its records tell.
class RecordedHits {
public:
    // Hit records from the file's first record to its last whole one; none when the file or
    // its head cannot be read.
    static std::optional<std::uint64_t> Count(const std::filesystem::path& dataFile);
};
