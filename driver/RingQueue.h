#pragma once

#include "driver/ByteOrder.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace pelkor {

// The header of a gateway record as it sits in a ring: payload length, type, sub and id.
struct RecordHeader {
    std::uint32_t length = 0;
    std::uint8_t type = 0;
    std::uint8_t sub = 0;
    std::uint32_t id = 0;
};

// A circular byte queue of gateway records (10-byte big-endian header, then the payload).
// A record never straddles the end of the storage: when the tail is too short, a filler
// record (type 0) pads it and the record goes to the start. Appends need strictly more free
// bytes than the record occupies, so the writer never catches the reader from behind.
// Not thread-safe: every caller holds the ring's lock.
class RingQueue {
public:
    static constexpr std::int32_t kHeaderSize = 10;
    static constexpr std::int32_t kGatewayCapacity = 2048000;
    using Notifier = std::function<void()>;

    // A storage failure leaves a queue that refuses every operation.
    explicit RingQueue(std::int32_t capacity, Notifier notifier = {});
    RingQueue(const RingQueue&) = delete;
    RingQueue& operator=(const RingQueue&) = delete;

    bool valid() const { return self_ == this && storage_ != nullptr; }

    // 1 appended (and the notifier called), -1 refused (no room, invalid queue).
    int append(std::uint8_t type, std::uint8_t sub, std::uint32_t id, const void* payload,
               std::uint32_t length);

    // Takes the oldest record: calls handler(header, payload) with the payload in place and
    // returns its result (1 without a handler); 0 when empty; -1 when invalid. The record is
    // removed whatever the handler returned.
    template <class Handler>
    int pop(Handler&& handler) {
        RecordHeader header;
        const std::uint8_t* payload = nullptr;
        const int state = front(header, payload);
        if (state <= 0)
            return state;
        const int result = handler(static_cast<const RecordHeader&>(header), payload);
        advance(header.length);
        return result;
    }
    int pop() {
        return pop([](const RecordHeader&, const std::uint8_t*) { return 1; });
    }

    // Takes records from the oldest on while accept(header, payload) says so; the first one
    // refused stays queued. How many were taken; -1 for an invalid queue or a damaged ring
    // with nothing taken.
    template <class Accept>
    int takeWhile(Accept&& accept) {
        int taken = 0;
        for (;;) {
            RecordHeader header;
            const std::uint8_t* payload = nullptr;
            const int state = front(header, payload);
            if (state < 0)
                return taken > 0 ? taken : -1;
            if (state == 0 || !accept(static_cast<const RecordHeader&>(header), payload))
                return taken;
            advance(header.length);
            ++taken;
        }
    }

    bool empty() const { return readPos_ == writePos_; }
    // Bytes not taken by queued records (a filler at the end of the storage may take some).
    std::int32_t freeBytes() const {
        return readPos_ > writePos_ ? readPos_ - writePos_ : capacity_ - writePos_ + readPos_;
    }
    std::int32_t capacity() const { return capacity_; }
    std::int32_t readPosition() const { return readPos_; }
    std::int32_t writePosition() const { return writePos_; }

private:
    int front(RecordHeader& header, const std::uint8_t*& payload);
    void advance(std::uint32_t length);
    void writeHeader(std::int32_t at, std::uint32_t length, std::uint8_t type, std::uint8_t sub,
                     std::uint32_t id);

    const RingQueue* self_ = nullptr;
    std::int32_t capacity_ = 0;
    std::unique_ptr<std::uint8_t[]> storage_;
    std::int32_t writePos_ = 0;
    std::int32_t readPos_ = 0;
    Notifier notifier_;
};

} // namespace pelkor
