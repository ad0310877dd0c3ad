#pragma once

#include "common/TagEvDataOut.h"
#include "main/frame/files/RecordStreamReader.h"

#include <cstdint>

class BinaryFile;

// Walks a data file's record stream: each record a 32-bit tag (kind in the low half, body
// length in the high half) and its body. The known kinds are taken with their fixed body
// sizes whatever the tag says; other kinds are stepped over by the tag's length. A length
// that is not a multiple of 4, or a record that runs past the end of the file, ends the walk
// as damage: what came before it stands.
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
    std::uint64_t Position() const { return reader_.Position(); }
    std::uint64_t Length() const { return length_; }

    // The fixed body size of a known kind; 0 for another kind.
    static std::uint32_t KnownBodySize(std::uint16_t kind);
    static bool IsHit(std::uint16_t kind) { return kind == 0 || kind == 5; }
    // A hit record as the current layout holds it: an old 44-byte hit gets no location value
    // in its third field and no gain of its own.
    static TAG_EV_DATA_OUT WidenHit(const Record& record);

    static constexpr std::uint16_t kOldHit = 0;
    static constexpr std::uint16_t kChanStatus = 1;
    static constexpr std::uint16_t kHit = 5;
    static constexpr std::uint32_t kHitTag = 0x00340005;

private:
    RecordStreamReader reader_;
    std::uint64_t length_;
};
