#pragma once

#include <cstdint>
#include <memory>

namespace pelkor {

// A connection's receive or send buffer: unconsumed bytes between an offset and a length,
// moved to the front only when the consumed part exceeds the free tail. Storage is 600,000
// bytes from the heap, or a small in-place area when that allocation fails.
class StreamBuffer {
public:
    static constexpr std::uint32_t kHeapCapacity = 600000;
    static constexpr std::uint32_t kFallbackCapacity = 16386;

    StreamBuffer() = default;
    StreamBuffer(const StreamBuffer&) = delete;
    StreamBuffer& operator=(const StreamBuffer&) = delete;

    // Gives the buffer storage (heap, or the fallback); empties it.
    void allocate(std::uint32_t heapCapacity = kHeapCapacity);
    // Frees heap storage; the buffer then has none and refuses appends.
    void release();

    bool hasStorage() const { return data_ != nullptr; }
    std::uint32_t capacity() const { return capacity_; }
    std::uint32_t offset() const { return offset_; }
    std::uint32_t length() const { return length_; }
    std::uint32_t freeSpace() const { return data_ ? capacity_ - offset_ - length_ : 0; }
    const std::uint8_t* data() const { return data_ + offset_; }

    // Appends n bytes; returns n, or 0 (nothing taken) when n is 0, there is no storage or
    // the free space is smaller than n.
    std::uint32_t append(const void* bytes, std::uint32_t n);
    // The free tail for a direct receive; commit() then takes the bytes written there.
    std::uint8_t* tail() { return data_ + offset_ + length_; }
    void commit(std::uint32_t n);
    // Drops n bytes from the front, then compacts.
    void consume(std::uint32_t n);
    void clear();

private:
    void compact();
    void terminate();

    std::unique_ptr<std::uint8_t[]> heap_;
    std::uint8_t fallback_[kFallbackCapacity + 1] = {};
    std::uint8_t* data_ = nullptr;
    std::uint32_t capacity_ = 0;
    std::uint32_t offset_ = 0;
    std::uint32_t length_ = 0;
};

} // namespace pelkor
