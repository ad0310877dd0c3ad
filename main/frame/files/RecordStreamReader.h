#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class BinaryFile;

// Reads a data file's record stream through a large buffer: the readers look at a few bytes
// at a time and sometimes step back (the recovery's byte-wise resynchronisation), which
// direct reads of four bytes would make slow on large files.
class RecordStreamReader {
public:
    explicit RecordStreamReader(BinaryFile& file, std::size_t chunk = 1 << 20);

    // Starts reading at a file position.
    void Seek(std::uint64_t position);
    std::uint64_t Position() const { return position_; }
    // Makes up to size bytes from the position readable; the bytes present (fewer only at the
    // end of the file). Data() points at them until the next call.
    std::size_t Peek(std::size_t size);
    const std::uint8_t* Data() const { return buffer_.data() + (position_ - bufferStart_); }
    void Skip(std::uint64_t size) { position_ += size; }

private:
    BinaryFile& file_;
    std::size_t chunk_;
    std::vector<std::uint8_t> buffer_;
    std::uint64_t bufferStart_ = 0;
    std::uint64_t position_ = 0;
};
