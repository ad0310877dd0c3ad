#pragma once

#include "common/TagEvDataOut.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class BinaryFile;

// Walks a data file's record stream: each record a 32-bit tag (kind in the low half, body
// length in the high half) and its body. The known kinds are taken with their fixed body
// sizes whatever the tag says; other kinds are stepped over by the tag's length. A length
// that is not a multiple of 4, or a record that runs past the end of the file, ends the walk
// as damage: what came before it stands. The file is read in blocks; the tail of a block that
// begins a record is carried over to the next, so a record is always taken whole.
class RecordWalker {
public:
    // A block of this size is read at a time.
    static constexpr std::size_t kBlock = 262144;

    enum class Step { Record, End, Damaged };

    struct Record {
        std::uint16_t kind = 0;
        std::uint32_t length = 0;        // the body bytes taken
        const std::uint8_t* body = nullptr; // valid until the next step
        std::uint64_t position = 0;      // of the tag
        bool known = false;
    };

    RecordWalker(BinaryFile& file, std::uint64_t start);

    Step Next(Record& record);
    // The position after the last record taken.
    std::uint64_t Position() const { return bufferPosition_ + begin_; }
    std::uint64_t Length() const { return length_; }

    // The fixed body size of a known kind; 0 for another kind.
    static std::uint32_t KnownBodySize(std::uint16_t kind)
    {
        constexpr std::uint8_t kSizes[35] = {44, 28, 0, 20, 72, 52, 12, 72, 0, 36, 0, 20, 0, 0, 0, 0, 0, 0,
                                             0,  0,  0, 0,  0,  0,  0,  0,  0,  0, 0,  0, 0,  0, 0, 112, 20};
        return kind < sizeof kSizes ? kSizes[kind] : 0;
    }
    static bool IsHit(std::uint16_t kind) { return kind == 0 || kind == 5; }
    // A hit record as the current layout holds it: an old 44-byte hit gets no location value
    // in its third field and no gain of its own.
    static TAG_EV_DATA_OUT WidenHit(const Record& record);

    static constexpr std::uint16_t kOldHit = 0;
    static constexpr std::uint16_t kChanStatus = 1;
    static constexpr std::uint16_t kHit = 5;
    static constexpr std::uint32_t kHitTag = 0x00340005;

private:
    // Makes n bytes from the position readable; false when the file has fewer.
    bool Ensure(std::size_t n);

    BinaryFile& file_;
    std::uint64_t length_;
    std::vector<std::uint8_t> buffer_;
    std::uint64_t bufferPosition_;  // the file position of buffer_[0]
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
};
