#include "main/post/filter/engine/RecordWalker.h"

#include "common/NoValue.h"
#include "platform/BinaryFile.h"

#include <cstring>

RecordWalker::RecordWalker(BinaryFile& file, std::uint64_t start) : reader_(file, kBlock), length_(file.length())
{
    reader_.Seek(start);
}

std::uint32_t RecordWalker::KnownBodySize(std::uint16_t kind)
{
    switch (kind) {
    case 0: return 44;
    case 1: return 28;
    case 3: return 20;
    case 4: return 72;
    case 5: return 52;
    case 6: return 12;
    case 7: return 72;
    case 9: return 36;
    case 11: return 20;
    case 33: return 112;
    case 34: return 20;
    default: return 0;
    }
}

RecordWalker::Step RecordWalker::Next(Record& record)
{
    const std::uint64_t position = reader_.Position();
    if (position >= length_ || length_ - position < 4)
        return Step::End;
    if (reader_.Peek(4) < 4)
        return Step::End;
    std::uint32_t tag = 0;
    std::memcpy(&tag, reader_.Data(), 4);
    record.kind = static_cast<std::uint16_t>(tag & 0xFFFF);
    record.position = position;
    const std::uint32_t fixed = KnownBodySize(record.kind);
    record.known = fixed != 0;
    record.length = record.known ? fixed : tag >> 16;
    if (record.length % 4 != 0 || 4 + std::uint64_t{record.length} > length_ - position)
        return Step::Damaged;
    if (reader_.Peek(4 + record.length) < 4 + record.length)
        return Step::Damaged;
    record.body = reader_.Data() + 4;
    reader_.Skip(4 + record.length);
    return Step::Record;
}

TAG_EV_DATA_OUT RecordWalker::WidenHit(const Record& record)
{
    TAG_EV_DATA_OUT hit{};
    if (record.kind == kOldHit) {
        std::memcpy(&hit, record.body, 44);
        hit.z = NO_VALUE;
        hit.gain = 0;
    } else {
        std::memcpy(&hit, record.body, sizeof hit);
    }
    return hit;
}
