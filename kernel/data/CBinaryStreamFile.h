#pragma once

#include "kernel/data/IStreamFile.h"

class BinaryFile;

// The main program's open data file (a BinaryFile) as the data stream appends to it.
class CBinaryStreamFile : public IStreamFile {
public:
    explicit CBinaryStreamFile(BinaryFile& file) : file_(file) {}

    // A write that fails part-way leaves the file as it was before it: no record is cut.
    bool Write(const void* data, std::size_t size, int* osError) override;
    bool Length(std::uint64_t* length, int* osError) const override;
    bool FlushToDisk(int* osError) override;
    std::filesystem::path Path() const override;

private:
    BinaryFile& file_;
};
