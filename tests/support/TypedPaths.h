#pragma once

#include "platform/Utf.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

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

// A save's folder and name as the operator types them.
struct TypedSave {
    const char* kind;
    std::filesystem::path folder;
    std::string name;  // UTF-8, without what the save adds after it

    // The file the save makes: the name with `suffix` (its extension, say), in the folder.
    std::filesystem::path File(const std::string& suffix) const
    {
        return folder / std::filesystem::path(plat::toUtf16(name + suffix));
    }
};

// The folders and names every save is tried in, under `root`, for a file named with `suffix`
// after its name: a "#" and spaces in both; long ASCII, 280 characters with the file; long
// with letters outside ASCII, 150 characters with the file.
inline std::vector<TypedSave> SavesAsTyped(const std::filesystem::path& root, const std::string& suffix)
{
    return {
        {"a \"#\" and spaces", root / "run#7 data" / "Tank #1", "Tank #1 run#2"},
        {"long ASCII, 280 characters", FolderOfLength(root, u"d", u'd', 280, "Tank" + suffix), "Tank"},
        {"long, letters outside ASCII, 150 characters",
         FolderOfLength(root, u"Pr\u00fcfstand S\u00fcd/", u'x', 150, "Tank\xc3\xa4" + suffix), "Tank\xc3\xa4"},
    };
}

// Takes away the folder a typed save made under `root`, with everything in it.
inline void RemoveTypedFolder(const std::filesystem::path& root, const TypedSave& typed)
{
    std::filesystem::remove_all(root / *typed.folder.lexically_relative(root).begin());
}

// A file the user saved before and may now only read: it holds "kept".
inline std::filesystem::path KeptReadOnly(const std::filesystem::path& path)
{
    std::ofstream(path) << "kept";
    namespace fs = std::filesystem;
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    return path;
}

// What a file holds, whole.
inline std::string ContentsOf(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
