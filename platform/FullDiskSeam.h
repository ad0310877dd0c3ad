#pragma once

#include <cstddef>
#include <cstdint>

// A disk that fills, for tests. While a limit is set, every write through BinaryFile spends
// it, and once it is spent writes fail with "no space" (ENOSPC) as on a full file system; a
// write that crosses the limit writes the bytes that still fit first, as the system does.
// Nothing sets a limit outside tests.
class FullDiskSeam {
public:
    // From now on only `bytes` more bytes fit, in all files together.
    static void SetFreeBytes(std::uint64_t bytes);
    // The disk has room again.
    static void Lift();
    // How many of `size` bytes fit now (all when no limit is set); they are spent.
    static std::size_t Take(std::size_t size);

    // A limit for the scope of a test.
    class Scope {
    public:
        explicit Scope(std::uint64_t freeBytes) { SetFreeBytes(freeBytes); }
        ~Scope() { Lift(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };
};
