#pragma once

#include "main/locsetup/model/AttenTable.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

// The attenuation table as a text file: a header line, then one "distance | amplitude" line
// per point with two decimals and a decimal point, each line ending in CR LF, in 16-bit
// little-endian units without a byte-order mark. Reading takes 16-bit and 8-bit files alike,
// always skips the first line whatever it says, and reads a number that is not one as 0.
// Failures to open, read or write throw FileError. A number beyond a float's range (or one
// that is no finite number) would be kept as one the file never said, and saved so: the
// file is refused with BadLine instead.
class AttenTableFile {
public:
    // The line (the header is line 1) holding the first number refused.
    struct BadLine : std::runtime_error {
        explicit BadLine(std::size_t number);
        std::size_t line;
    };

    static std::vector<std::uint8_t> Build(const std::string& header, const std::vector<AttenPoint>& points);
    static void Write(const std::filesystem::path& path, const std::string& header,
                      const std::vector<AttenPoint>& points);
    static std::vector<AttenPoint> Read(const std::filesystem::path& path);
};
