#pragma once

#include <filesystem>
#include <vector>

// The groups' located-event files, each written beside the name it is to have and put in
// place only once the whole run has written every one of them: a write that fails (a full
// disk) leaves no cut file under a group's name, and the file an earlier run left there stays
// as it was. Files not put in place are removed with the object.
class OutputsBeside {
public:
    OutputsBeside() = default;
    OutputsBeside(const OutputsBeside&) = delete;
    OutputsBeside& operator=(const OutputsBeside&) = delete;
    ~OutputsBeside();

    // A new empty file in the folder of `name`, for the group to write in its place; throws
    // FileError naming `name` when the folder takes none.
    std::filesystem::path Add(const std::filesystem::path& name);
    // The name a file written beside is to have; empty for a path that is none of them.
    std::filesystem::path NameOf(const std::filesystem::path& beside) const;
    // Every file on the disk, then each renamed to its name; throws FileError naming the file
    // that could not be. None is renamed unless all are on the disk and no name is a file a
    // measurement records into.
    void PutInPlace();

private:
    struct Entry {
        std::filesystem::path beside;
        std::filesystem::path name;
    };
    std::vector<Entry> entries_;
};
