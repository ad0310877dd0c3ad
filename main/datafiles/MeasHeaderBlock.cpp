/*
 * Converts the measurement header between the record in memory and its stored bytes. Writing
 * copies the record as it is. Reading chooses by length: a block of exactly the record's size is
 * copied whole and its averaging interval normalised, while any other non-empty block goes through
 * a bounded reader, field by field in stored order. Seconds turned into microseconds saturate on
 * either path instead of wrapping.
 */
#include "main/datafiles/MeasHeaderBlock.h"

#include "common/CfgText.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <string>

// Numbers are copied byte for byte without swapping, so a big-endian build would misread them.
static_assert(std::endian::native == std::endian::little, "stored records are little-endian");

namespace {

// Reads the packed form front to back; every read is bounded by the block.
class BlockReader {
public:
    explicit BlockReader(std::span<const std::uint8_t> block) : block_(block) {}

    // Cannot wrap below zero: position_ moves only after the step has been checked against what
    // remains.
    std::size_t remaining() const { return block_.size() - position_; }

    // A byte count and that many bytes, copied into a field of fieldSize bytes that is
    // cleared first; bytes beyond the field are passed over. countOut gets what was kept.
    bool takeText(void* field, std::size_t fieldSize, std::uint32_t* countOut = nullptr)
    {
        std::uint32_t count = 0;
        // The count is compared with what is left after its own four bytes.
        if (!takeBytes(&count, sizeof count) || count > remaining())
            return false;
        const std::size_t kept = std::min<std::size_t>(count, fieldSize);
        std::memset(field, 0, fieldSize);
        std::memcpy(field, block_.data() + position_, kept);
        // Moves by the stored count, not the kept one, or the next field would be read from the
        // middle of this text. With 300 bytes stored for a 256-byte field, 256 are kept and
        // reported, and the position moves 300.
        position_ += count;
        if (countOut != nullptr)
            *countOut = static_cast<std::uint32_t>(kept);
        return true;
    }

    bool takeBytes(void* destination, std::size_t size)
    {
        if (remaining() < size)
            return false;
        std::memcpy(destination, block_.data() + position_, size);
        position_ += size;
        return true;
    }

    // Fields of a packed record, in order (addressed untyped: they may be unaligned).
    struct Field {
        void* at;
        std::size_t size;
    };
    // The list's order and sizes are the stored layout. A failure leaves the earlier fields
    // already filled, so the caller has to read into something it can throw away.
    bool takeFields(std::initializer_list<Field> fields)
    {
        for (const Field& field : fields)
            if (!takeBytes(field.at, field.size))
                return false;
        return true;
    }

private:
    std::span<const std::uint8_t> block_;
    std::size_t position_ = 0;
};

void PutU32At(std::uint8_t* bytes, std::size_t offset, std::uint32_t value)
{
    // Copied bytewise because a byte array promises no alignment for a 32-bit store.
    std::memcpy(bytes + offset, &value, sizeof value);
}

} // namespace

TAG_MEAS_HEADER MeasHeaderBlock::MakeDefault(std::u16string_view cfgFileName)
{
    TAG_MEAS_HEADER header{};
    header.averagingUnit = MEAS_AVERAGING_MICROSECONDS;
    // A view need not end in a zero, so a terminated copy is made for the pointer passed on.
    const std::u16string name(cfgFileName);
    WriteCfgText(name.c_str(), header.cfgFileName, sizeof header.cfgFileName);
    header.noDataFile = 1;
    header.noParamData = 1;
    header.noNoiseData = 1;
    header.noOscData = 1;
    PutU32At(header.preFilter, 4, 1);
    PutU32At(header.preFilter, 8, 1);
    return header;
}

std::uint32_t MeasHeaderBlock::SecondsToMicroseconds(std::uint32_t seconds)
{
    // The product is formed in 64 bits before the limit is applied: 4294 s gives 4294000000 and
    // fits, while 4295 s would give 4295000000 and is stored as 4294967295.
    const std::uint64_t us = std::uint64_t{seconds} * 1000000u;
    return static_cast<std::uint32_t>(
        std::min<std::uint64_t>(us, std::numeric_limits<std::uint32_t>::max()));
}

void MeasHeaderBlock::NormaliseAveraging(TAG_MEAS_HEADER& header)
{
    // Without this check an interval already in microseconds would be multiplied again.
    if (header.averagingUnit >= MEAS_AVERAGING_MICROSECONDS)
        return;
    header.averagingUs = SecondsToMicroseconds(header.averagingUs);
    header.averagingUnit = MEAS_AVERAGING_MICROSECONDS;
}

// The block's length is what FromBlock later recognises the full image by, so nothing may be added
// to or cut from it.
std::vector<std::uint8_t> MeasHeaderBlock::ToBlock(const TAG_MEAS_HEADER& header)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&header);
    return std::vector<std::uint8_t>(bytes, bytes + sizeof header);
}

bool MeasHeaderBlock::FromBlock(std::span<const std::uint8_t> block, TAG_MEAS_HEADER& header)
{
    if (block.empty())
        return false;
    if (block.size() != sizeof(TAG_MEAS_HEADER))
        return FromLegacyBlock(block, header);
    std::memcpy(&header, block.data(), sizeof header);
    NormaliseAveraging(header);
    // A unit above 1 passes NormaliseAveraging unchanged; it becomes 1 here and the interval keeps
    // its value.
    header.averagingUnit = MEAS_AVERAGING_MICROSECONDS;
    return true;
}

bool MeasHeaderBlock::FromLegacyBlock(std::span<const std::uint8_t> block,
                                      TAG_MEAS_HEADER& header)
{
    // Parsed into a copy: a damaged block leaves the frame's header as it was.
    TAG_MEAS_HEADER h = header;
    BlockReader in(block);
    std::uint32_t commentLength = 0;
    // The chain runs left to right, so the texts are taken in stored order and the first one that
    // does not fit ends the read.
    if (!in.takeText(h.objectName, sizeof h.objectName)
        || !in.takeText(h.operatorName, sizeof h.operatorName)
        || !in.takeText(h.reference, sizeof h.reference)
        || !in.takeText(h.comments, sizeof h.comments, &commentLength))
        return false;
    h.commentLength = commentLength;
    std::uint32_t seconds = 0;
    if (!in.takeFields({{&h.maxTimeHours, 4}, {&h.maxTimeMinutes, 4}, {&h.timeScaleHours, 4},
                        {&h.timeScaleMinutes, 4}, {&seconds, 4}, {&h.noDataFile, 4},
                        {&h.noParamData, 4}, {&h.noNoiseData, 4}, {&h.noOscData, 4},
                        {&h.oscWavesToRecord, 4}, {&h.usePreFilter, 4},
                        {h.preFilter, sizeof h.preFilter}}))
        return false;
    // The packed form kept the interval in seconds; the unit stays the frame's.
    h.averagingUs = SecondsToMicroseconds(seconds);

    // A block that ends right after the pre-filter has no tail. It gets fixed limits, with the
    // time limit as the only active stop condition.
    if (in.remaining() == 0) {
        h.maxPulses = 50;
        h.maxCounts = 1000;
        h.maxFileSizeKb = 100;
        h.maxOscWaves = 10;
        h.stopAtTime = 1;
        h.stopAtPulses = h.stopAtCounts = h.stopAtFileSize = h.stopAtOscWaves = 0;
        h.autoRestart = 0;
        h.stopReason = MEAS_STOP_MANUAL;
    } else if (!in.takeFields({{&h.maxPulses, 4}, {&h.maxCounts, 4}, {&h.maxFileSizeKb, 4},
                               {&h.maxOscWaves, 4}, {&h.stopAtTime, 2}, {&h.stopAtPulses, 2},
                               {&h.stopAtCounts, 2}, {&h.stopAtFileSize, 2},
                               {&h.stopAtOscWaves, 2}, {&h.autoRestart, 2},
                               {&h.stopReason, 4}})) {
        // Reached with 1 to 31 bytes left, since the tail needs 4 * 4 + 6 * 2 + 4 = 32. Bytes
        // after a whole tail are ignored.
        return false;
    }
    header = h;
    return true;
}
