#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ReplacingFile.h"

// A text file as the waveform program writes its exports: UTF-16 little-endian without a
// byte-order mark, lines ended by CR LF. Lines are collected in a buffer and written in large
// blocks; a failing write throws FileError (from the line that filled the buffer or from
// close()). The file is written beside an existing file of its name and replaces it at
// close(); a file not closed, or one whose writing failed, leaves that file as it was.
class Utf16TextFile {
public:
    // Starts the file; throws FileError when it cannot.
    explicit Utf16TextFile(const std::filesystem::path& path);
    ~Utf16TextFile();
    Utf16TextFile(const Utf16TextFile&) = delete;
    Utf16TextFile& operator=(const Utf16TextFile&) = delete;

    // Appends the UTF-8 text and CR LF.
    void writeLine(std::string_view utf8);
    // Writes what is buffered and puts the file in its place.
    void close();

private:
    void flush();

    ReplacingFile file_;
    std::vector<char> buffer_;
};
