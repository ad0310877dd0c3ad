/*
 * Keeps one process-wide byte budget for the files under a folder. Growth is drawn from it before
 * a write, and cutting a file or freeing by hand puts bytes back. One mutex guards the state; the
 * atomic flag lets writers skip the lock when no limit is set.
 */
#include "platform/DiskSpaceLimit.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <system_error>

namespace {

struct Limit {
    std::mutex mutex;
    std::atomic<bool> active{false};
    std::filesystem::path folder;
    std::uint64_t free = 0;
};

Limit& limit()
{
    static Limit instance;
    return instance;
}

std::filesystem::path Normal(const std::filesystem::path& path)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    // Normalising works on the text of the path alone, so symbolic links are not followed.
    return (error ? path : absolute).lexically_normal();
}

// With the lock held: whether the file lies under the limited folder.
bool Limited(const Limit& l, const std::filesystem::path& path)
{
    const std::filesystem::path file = Normal(path);
    // Whole path elements are compared: /a/b contains /a/b/x but not /a/bc/x, which a comparison
    // of characters would let through.
    return std::mismatch(l.folder.begin(), l.folder.end(), file.begin(), file.end()).first == l.folder.end();
}

} // namespace

void DiskSpaceLimit::Set(const std::filesystem::path& folder, std::uint64_t freeBytes)
{
    Limit& l = limit();
    std::lock_guard held(l.mutex);
    l.folder = Normal(folder);
    // A folder named with a trailing separator ends in an empty element that no file has.
    if (!l.folder.empty() && l.folder.filename().empty())
        l.folder = l.folder.parent_path();
    l.free = freeBytes;
    l.active = true;
}

void DiskSpaceLimit::Free(std::uint64_t bytes)
{
    Limit& l = limit();
    std::lock_guard held(l.mutex);
    l.free += bytes;
}

void DiskSpaceLimit::Lift()
{
    Limit& l = limit();
    std::lock_guard held(l.mutex);
    l.active = false;
    l.free = 0;
    l.folder.clear();
}

std::uint64_t DiskSpaceLimit::FreeBytes()
{
    Limit& l = limit();
    std::lock_guard held(l.mutex);
    return l.active ? l.free : 0;
}

bool DiskSpaceLimit::Active()
{
    // Relaxed order is enough because Take and Give look at the flag again under the lock.
    return limit().active.load(std::memory_order_relaxed);
}

std::uint64_t DiskSpaceLimit::Take(const std::filesystem::path& path, std::uint64_t growth)
{
    Limit& l = limit();
    std::lock_guard held(l.mutex);
    if (!l.active || !Limited(l, path))
        return growth;
    // A request for 30 bytes with 20 free gets 20 and leaves 0; the caller handles the shortfall.
    const std::uint64_t taken = std::min(growth, l.free);
    l.free -= taken;
    return taken;
}

void DiskSpaceLimit::Give(const std::filesystem::path& path, std::uint64_t bytes)
{
    Limit& l = limit();
    std::lock_guard held(l.mutex);
    if (l.active && Limited(l, path))
        l.free += bytes;
}
