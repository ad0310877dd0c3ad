#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace plat {
class IProfileStore;
}

// A list of the files opened last, newest first, kept in a profile section as entries
// named by a format such as "File%d" (numbered from 1). Opening a file already listed moves
// it to the top; a full list drops its oldest entry.
class RecentFileList {
public:
    RecentFileList(std::string section, std::string entryFormat, int size, int maxDisplayLength);

    // Adds a full path at the top (relative paths are read against the folder given).
    void Add(const std::filesystem::path& path, const std::filesystem::path& currentFolder = {});
    void Remove(int index);

    int GetSize() const { return m_size; }
    int count() const { return static_cast<int>(m_files.size()); }
    // The entry, or an empty path beyond the list.
    std::filesystem::path at(int index) const;

    void ReadList(const plat::IProfileStore& profile);
    // Writes every entry; slots the list does not fill are written empty.
    void WriteList(plat::IProfileStore& profile) const;

    // The entry as a menu shows it: the bare name for a file in the current folder, else the
    // path, shortened with "..." in place of middle folders to the display length.
    std::string DisplayName(int index, const std::filesystem::path& currentFolder) const;

private:
    std::string EntryName(int index) const;

    std::string m_section;
    std::string m_entryFormat;
    int m_size;
    int m_maxDisplayLength;
    std::vector<std::filesystem::path> m_files;
};
