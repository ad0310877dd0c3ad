#pragma once

#include <filesystem>
#include <sys/types.h>

// Files with no name in a folder (O_TMPFILE): what a program killed while writing one leaves
// is nothing. A name is given once the file is whole.
class UnnamedFile {
public:
    // A file with no name in `folder`, open for reading and writing; -1 with errno where the
    // system makes none there.
    static int Open(const std::filesystem::path& folder, mode_t mode);
    // Whether the error of Open() says that the folder's file system makes no file without a
    // name (a file with a hidden name takes its place there).
    static bool NoneThere(int error);
    // Gives the file open under `fd` the name `name`; false with errno (EEXIST: taken).
    static bool Link(int fd, const std::filesystem::path& name);
};
