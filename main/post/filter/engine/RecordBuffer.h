#pragma once

#include <array>
#include <cstdint>

class BinaryFile;

// The record buffer of a filter, Save As or join output: records are gathered and written to
// the output in blocks of a little over 16 KB.
class RecordBuffer {
public:
    static constexpr std::size_t kWords = 5120;     // 20480 bytes
    static constexpr std::uint32_t kFullAbove = 4095;
    static constexpr std::uint32_t kLargestBody = 112;

    // Stores the tag and the body; true when the buffer should now be flushed. Bodies above
    // the largest record kind's are not taken, so the buffer never overflows.
    bool Append(std::uint16_t kind, const void* body, std::uint32_t length);
    // The same with a tag of the caller's.
    bool AppendTagged(std::uint32_t tag, const void* body, std::uint32_t length);
    // Writes what is held (FileError on failure: the fill stays) and empties the buffer.
    void Flush(BinaryFile& file);
    std::uint32_t Fill() const { return fill_; }

private:
    std::array<std::uint32_t, kWords> words_{};
    std::uint32_t fill_ = 0;
};
