/*
 * Reads a file forward through one sliding buffer: Next has Ensure bring in the tag, then the
 * whole record, and hands out a pointer into the buffer. Only a step that returns Record advances,
 * so after Damaged the position still stands at the bad record's tag.
 */
#include "main/post/filter/engine/RecordWalker.h"

#include "common/NoValue.h"
#include "platform/BinaryFile.h"

#include <algorithm>
#include <cstring>

namespace {

// The largest record: a tag and a body of the largest length a tag can give.
constexpr std::size_t kLargestRecord = 4 + 0xFFFF;

} // namespace

RecordWalker::RecordWalker(BinaryFile& file, std::uint64_t start)
    : file_(file), length_(file.length()), buffer_(kBlock + kLargestRecord + 4), bufferPosition_(start)
{
    file_.seek(start);
}

bool RecordWalker::Ensure(std::size_t n)
{
    if (end_ - begin_ >= n)
        return true;
    // The words not yet walked move to the front, and the next block is read behind them.
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    bufferPosition_ += begin_;
    end_ -= begin_;
    begin_ = 0;
    // A read may give less than asked, so the loop goes on until n bytes are held or nothing more
    // comes.
    while (end_ < n) {
        const std::size_t room = std::min(buffer_.size() - end_, kBlock);
        const std::size_t got = file_.read(buffer_.data() + end_, room);
        if (got == 0)
            return false;
        end_ += got;
    }
    return true;
}

RecordWalker::Step RecordWalker::Next(Record& record)
{
    const std::uint64_t position = Position();
    // One to three bytes left over cannot hold a tag and count as a plain end, not as damage.
    if (position >= length_ || length_ - position < 4)
        return Step::End;
    if (!Ensure(4))
        return Step::End;
    std::uint32_t tag = 0;
    std::memcpy(&tag, buffer_.data() + begin_, 4);
    record.kind = static_cast<std::uint16_t>(tag & 0xFFFF);
    record.position = position;
    const std::uint32_t fixed = KnownBodySize(record.kind);
    record.known = fixed != 0;
    record.length = record.known ? fixed : tag >> 16;
    if (record.length % 4 != 0 || 4 + std::uint64_t{record.length} > length_ - position)
        return Step::Damaged;
    if (!Ensure(4 + record.length))
        return Step::Damaged;
    // Taken only after the last Ensure, which may move the buffer's contents.
    record.body = buffer_.data() + begin_ + 4;
    begin_ += 4 + record.length;
    return Step::Record;
}

TAG_EV_DATA_OUT RecordWalker::WidenHit(const Record& record)
{
    // The copy sizes ignore record.length, so only records whose kind IsHit accepts may come here.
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
