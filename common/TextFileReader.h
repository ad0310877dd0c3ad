#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

// Reads a text file line by line or token by token as ReadTextLine and ReadTextToken do
// (TextLineReader.h), from a window of the file kept in memory: the look at a line's form and
// the step back to a token's end cost no call to the file, so a file of many lines is read in
// time linear in its length. The file is read from where it stands; its own position is
// left wherever the window's last read took it.
class TextFileReader {
public:
    explicit TextFileReader(std::FILE* file);

    bool ReadLine(char16_t* buffer, int n);
    bool ReadToken(char16_t* buffer, int n, char16_t separator);

    // The source the line readers take their bytes from; a byte costs a look in the window.
    int get() { return at_ < window_.size() ? window_[at_++] : NextWindow(); }
    long tell() const { return windowStart_ + long(at_); }
    void seek(long position);

private:
    static constexpr std::size_t kWindow = 64 * 1024;

    // Reads the part of the file after the window into it; its first byte, or EOF.
    int NextWindow();

    std::FILE* file_;
    std::vector<std::uint8_t> window_;
    long windowStart_ = 0;
    std::size_t at_ = 0;
};
