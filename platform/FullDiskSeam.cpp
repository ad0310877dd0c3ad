/*
 * Keeps one process-wide allowance of bytes that Take spends atomically, so two threads do not
 * spend the same bytes.
 */
#include "platform/FullDiskSeam.h"

#include <algorithm>
#include <atomic>

namespace {

std::atomic<bool> limited{false};
std::atomic<std::uint64_t> freeBytes{0};

} // namespace

void FullDiskSeam::SetFreeBytes(std::uint64_t bytes)
{
    freeBytes.store(bytes);
    limited.store(true);
}

void FullDiskSeam::Lift()
{
    limited.store(false);
}

std::size_t FullDiskSeam::Take(std::size_t size)
{
    if (!limited.load(std::memory_order_relaxed))
        return size;
    std::uint64_t left = freeBytes.load();
    std::uint64_t taken = 0;
    // With 10 bytes left and 16 asked, 10 are taken; a failed exchange reloads left.
    do {
        taken = std::min<std::uint64_t>(left, size);
    } while (!freeBytes.compare_exchange_weak(left, left - taken));
    return static_cast<std::size_t>(taken);
}
