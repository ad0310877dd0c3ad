#pragma once

#include <filesystem>

class BinaryFile;
class IDataKernel;

// Copies a data file, as written so far, into another file through a read-only descriptor of
// its own, so that the measurement's file stays open and where it was. Failures are shown
// through the kernel.
class DataFileCopier {
public:
    // 1 copied, 0 not (a file is never copied onto itself).
    static int Copy(const std::filesystem::path& source, BinaryFile& target, IDataKernel& kernel);
};
