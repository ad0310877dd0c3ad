#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

// The open data file as the data stream appends to it: the main program creates it, writes
// its header and hands it over; the data manager writes at the current position and never
// closes it.
class IStreamFile {
public:
    virtual ~IStreamFile() = default;

    // Writes all bytes at the current position, or nothing: a write that fails part-way
    // leaves the file as it was. False with the system's error number in *osError.
    virtual bool Write(const void* data, std::size_t size, int* osError) = 0;
    // The file's length in bytes; false with *osError when it cannot be read.
    virtual bool Length(std::uint64_t* length, int* osError) const = 0;
    // Pushes what was written to the disk.
    virtual bool FlushToDisk(int* osError) = 0;
    // Where the file lies, so that it can be read through a descriptor of its own; empty when
    // it lies nowhere that can be opened.
    virtual std::filesystem::path Path() const { return {}; }
};
