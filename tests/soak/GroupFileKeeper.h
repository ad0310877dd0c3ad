#pragma once

#include <filesystem>
#include <string>

// Keeps each measurement's location group file: the program writes every measurement's
// located events under the one name the location gives, emptying the file it wrote for the
// measurement before as the next one begins. Just before it empties a file of that name with
// something in it, the keeper copies the file into its folder (its time of last change
// kept), so that the soak compares every measurement's group file, not only the last one.
class GroupFileKeeper {
public:
    // From now on in this process: files named `name` are copied into `folder` before they
    // are emptied.
    static void Keep(const std::string& name, const std::filesystem::path& folder);
    // The same copy, made by whoever is about to overwrite the file (the batch locator run
    // into the save folder); nothing when there is no such file or it is empty.
    static void CopyAside(const std::filesystem::path& file, const std::filesystem::path& folder);

    // Called with each file about to be emptied (fd open for reading).
    static void BeforeEmptying(int fd);
};
