#pragma once

#include <cstdio>
#include <filesystem>

// Opens a file named by the operator or a stored setting for reading as data. Only regular
// files open: a folder, a device or a pipe under that name fails at once (errno set) instead
// of reading nothing or waiting for a writer.
class RegularFile {
public:
    static std::FILE* OpenForReading(const std::filesystem::path& path);
};
