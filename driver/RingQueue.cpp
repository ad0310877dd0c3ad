/*
 * Stores records one after another in a fixed block, with append() moving the write position and
 * front() followed by advance() moving the read position. Equal positions mean empty, which is why
 * append() must never let the writer land on the reader.
 */
#include "driver/RingQueue.h"

#include <cstring>
#include <new>

namespace pelkor {

RingQueue::RingQueue(std::int32_t capacity, Notifier notifier)
    : capacity_(capacity), notifier_(std::move(notifier)) {
    // Leaves self_ null, so valid() stays false and later calls are refused.
    if (capacity_ <= kHeaderSize)
        return;
    // The spare header's worth of bytes lets a filler header go at the very end.
    storage_.reset(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(capacity_) + kHeaderSize]);
    if (storage_)
        self_ = this;
}

void RingQueue::writeHeader(std::int32_t at, std::uint32_t length, std::uint8_t type,
                            std::uint8_t sub, std::uint32_t id) {
    std::uint8_t* p = storage_.get() + at;
    putBe32(p, length);
    p[4] = type;
    p[5] = sub;
    putBe32(p + 6, id);
}

int RingQueue::append(std::uint8_t type, std::uint8_t sub, std::uint32_t id, const void* payload,
                      std::uint32_t length) {
    if (!valid() || (length > 0 && payload == nullptr) ||
        length >= static_cast<std::uint32_t>(capacity_))
        return -1;
    const std::int64_t size = std::int64_t{length} + kHeaderSize;
    if (readPos_ > writePos_) {
        if (readPos_ - writePos_ <= size)
            return -1;
    } else {
        const std::int64_t tail = capacity_ - writePos_;
        // An exact fit also wraps, so writePos_ stays below capacity_. With capacity 100,
        // writePos_ 80, readPos_ 40 and length 15, size is 25 and tail 20: a filler of length 10
        // goes at 80, the record at 0, and writePos_ becomes 25.
        if (tail <= size) {
            if (readPos_ <= size)
                return -1;
            const std::uint32_t fill = tail > kHeaderSize ? static_cast<std::uint32_t>(tail - kHeaderSize) : 0;
            writeHeader(writePos_, fill, 0, 0, 0);
            writePos_ = 0;
        }
    }
    writeHeader(writePos_, length, type, sub, id);
    if (length > 0)
        std::memcpy(storage_.get() + writePos_ + kHeaderSize, payload, length);
    writePos_ += static_cast<std::int32_t>(size);
    // Runs after the write position has moved, so the new record is already visible, and still
    // under the caller's lock.
    if (notifier_)
        notifier_();
    return 1;
}

int RingQueue::front(RecordHeader& header, const std::uint8_t*& payload) {
    if (!valid())
        return -1;
    if (readPos_ == writePos_)
        return 0;
    const std::uint8_t* p = storage_.get() + readPos_;
    header.length = getBe32(p);
    header.type = p[4];
    header.sub = p[5];
    header.id = getBe32(p + 6);
    // A length that runs past the storage can only come from a damaged ring: empty it
    // rather than read beyond the buffer.
    if (std::int64_t{readPos_} + kHeaderSize + header.length > std::int64_t{capacity_} + kHeaderSize) {
        readPos_ = writePos_ = 0;
        return -1;
    }
    // Points into the ring itself, so it is good only until the record's space is reused.
    payload = p + kHeaderSize;
    return 1;
}

void RingQueue::advance(std::uint32_t length) {
    const std::int64_t next = std::int64_t{readPos_} + kHeaderSize + length;
    // Reaching the end means going back to 0; a filler header in a tail under 10 bytes overshoots
    // it.
    readPos_ = next >= capacity_ ? 0 : static_cast<std::int32_t>(next);
}

} // namespace pelkor
