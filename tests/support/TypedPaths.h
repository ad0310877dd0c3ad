#pragma once

#include "platform/Utf.h"

#include <filesystem>
#include <set>
#include <string>

// Save folders as people type them, for the tests that try every save of the programs there.

// A folder under `root` whose files' full paths come to `length` characters for a file named
// `name` (extension included): `start`, then as many `fill` characters as make up the rest, a
// folder every 100 so that no part passes the file system's 255 bytes.
inline std::filesystem::path FolderOfLength(const std::filesystem::path& root, const std::u16string& start,
                                            char16_t fill, std::size_t length, const std::string& name)
{
    std::u16string rest = start;
    const std::size_t used = root.u16string().size() + 1 + rest.size() + 1 + plat::toUtf16(name).size();
    for (std::size_t i = 0; used + i < length; ++i)
        rest.push_back(i > 0 && i % 100 == 0 ? u'/' : fill);
    return root / std::filesystem::path(rest);
}

// Every file under `root`, in any folder: what a save left behind.
inline std::set<std::filesystem::path> FilesUnder(const std::filesystem::path& root)
{
    std::set<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (!entry.is_directory())
            files.insert(entry.path());
    return files;
}
