#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// Lists of frame numbers (counted from 1), one decimal number per line, as the frame table
// saves the selected frames and loads a selection back from saved or hand-made files.
class FrameListFile {
public:
    // What a line of a loaded list gave.
    struct LineResult {
        enum Kind { Accepted, Empty, NotPositive, OutOfRange } kind = Empty;
        std::uint32_t number = 0;
        std::string ignored;   // a second token after an accepted number
    };
    // A warning the loader may show: a string-table id and its arguments.
    struct Warning {
        std::uint32_t id = 0;
        int line = 0;
        std::int64_t number = 0;
        std::string text;
    };

    // The numbers (index + 1) of frames whose mark is 1, each ended by CR LF.
    static std::string Text(const std::vector<std::uint8_t>& marks);
    // Writes Text(marks) into a new file. Throws FileError.
    static void Save(const std::filesystem::path& path, const std::vector<std::uint8_t>& marks);

    // Sets mark 1 of every frame the file names; returns the accepted count. Warnings go to
    // warnings in the order of the lines, and 20134 ends them when nothing was accepted.
    // Throws FileError when the file cannot be read.
    static std::uint32_t Load(const std::filesystem::path& path, std::uint32_t frameCount,
                              std::vector<std::uint8_t>& marks, std::vector<Warning>& warnings);

    // The first token of one line judged against the frame count.
    static LineResult ParseLine(const std::string& line, std::uint32_t frameCount);
};
