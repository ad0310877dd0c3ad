#pragma once

#include <vector>
#include <cstdint>

class BinaryFile;

// The record buffer of a filter, Save As or join output: records are gathered and written to
// the output in blocks of about a megabyte, so that a large output costs few system calls.
class RecordBuffer {
public:
    static constexpr std::uint32_t kLargestBody = 112;
    static constexpr std::size_t kWords = 1u << 18;  // 1 MB
    // Full when the next record might not fit.
    static constexpr std::uint32_t kFullAbove = kWords - 1 - kLargestBody / 4;

    // Stores the tag and the body; true when the buffer should now be flushed. Bodies above
    // the largest record kind's are not taken, so the buffer never overflows.
    bool Append(std::uint16_t kind, const void* body, std::uint32_t length);
    // The same with a tag of the caller's.
    bool AppendTagged(std::uint32_t tag, const void* body, std::uint32_t length);
    // Writes what is held (FileError on failure: the fill stays) and empties the buffer.
    void Flush(BinaryFile& file);
    std::uint32_t Fill() const { return fill_; }

private:
    std::vector<std::uint32_t> words_ = std::vector<std::uint32_t>(kWords);
    std::uint32_t fill_ = 0;
};
