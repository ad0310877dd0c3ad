/*
 * Keeps unread bytes as one contiguous run at offset_, adding at the tail and consuming at the
 * front. Each change ends in terminate(), so a zero follows the data.
 */
#include "driver/StreamBuffer.h"

#include <cstring>
#include <new>

namespace pelkor {

void StreamBuffer::allocate(std::uint32_t heapCapacity) {
    // One byte more than the capacity keeps a terminating zero after the data.
    heap_.reset(new (std::nothrow) std::uint8_t[std::size_t{heapCapacity} + 1]);
    if (heap_) {
        data_ = heap_.get();
        capacity_ = heapCapacity;
    } else {
        // Without heap memory the buffer still works, with the smaller fallback capacity.
        data_ = fallback_;
        capacity_ = kFallbackCapacity;
    }
    clear();
}

void StreamBuffer::release() {
    heap_.reset();
    data_ = nullptr;
    capacity_ = offset_ = length_ = 0;
}

void StreamBuffer::clear() {
    offset_ = length_ = 0;
    terminate();
}

void StreamBuffer::terminate() {
    if (data_)
        data_[offset_ + length_] = 0;
}

std::uint32_t StreamBuffer::append(const void* bytes, std::uint32_t n) {
    // All or nothing: a block that does not fit is refused whole.
    if (!data_ || n == 0 || freeSpace() < n)
        return 0;
    std::memcpy(tail(), bytes, n);
    commit(n);
    return n;
}

void StreamBuffer::commit(std::uint32_t n) {
    if (n > freeSpace())
        n = freeSpace();
    length_ += n;
    terminate();
}

void StreamBuffer::consume(std::uint32_t n) {
    if (n > length_)
        n = length_;
    offset_ += n;
    length_ -= n;
    compact();
}

void StreamBuffer::compact() {
    if (!data_)
        return;
    if (length_ == 0) {
        offset_ = 0;
    } else if (offset_ > freeSpace()) {
        // The ranges may overlap, hence memmove. Pointers into the data taken earlier no longer
        // match after this.
        std::memmove(data_, data_ + offset_, length_);
        offset_ = 0;
    }
    terminate();
}

} // namespace pelkor
