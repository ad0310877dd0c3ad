#pragma once

#include "platform/DiskSpaceLimit.h"

#include <cstdint>
#include <filesystem>

// A small disk under a test's own folder while the object lives: the files there may grow by
// `freeBytes` in all, and a write beyond fails part-way with "no space" (DiskSpaceLimit).
class FullDisk {
public:
    FullDisk(const std::filesystem::path& folder, std::uint64_t freeBytes) { DiskSpaceLimit::Set(folder, freeBytes); }
    ~FullDisk() { DiskSpaceLimit::Lift(); }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    // The operator deletes something: `bytes` more are free.
    void Free(std::uint64_t bytes) { DiskSpaceLimit::Free(bytes); }
};
