#pragma once

#include <cstdint>
#include <filesystem>

// A full disk on demand: while a limit is set, the files under one folder may grow by a given
// number of bytes in all, as on a small file system. A write through BinaryFile that would
// grow such a file beyond what is free writes what fits and then fails with "no space", as the
// system's write does; a file cut shorter frees its bytes again. Off unless a test or a tool
// sets it, and then only the folder named is limited.
class DiskSpaceLimit {
public:
    // From now on the files under `folder` may grow by `freeBytes` bytes in all.
    static void Set(const std::filesystem::path& folder, std::uint64_t freeBytes);
    // Space freed by hand: `bytes` more are free.
    static void Free(std::uint64_t bytes);
    // No limit any more.
    static void Lift();
    // Bytes still free under the limit (0 without one).
    static std::uint64_t FreeBytes();

    // Whether a limit is set at all: the one check a write makes when none is.
    static bool Active();
    // Of `growth` bytes that the file at `path` is about to grow by, how many fit: those are
    // taken from what is free. All of them for a file outside the folder.
    static std::uint64_t Take(const std::filesystem::path& path, std::uint64_t growth);
    // The file at `path` shrank by `bytes`: they are free again.
    static void Give(const std::filesystem::path& path, std::uint64_t bytes);
};
