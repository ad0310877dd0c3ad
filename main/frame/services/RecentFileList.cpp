/*
 * Keeps a most-recent-first list of normalised paths and moves it to and from a profile section.
 * Add and Remove change only the list in memory; ReadList replaces it and WriteList stores it.
 * Both name their slots through EntryName, so section and format must stay the same between runs.
 */
#include "main/frame/services/RecentFileList.h"

#include "platform/Format.h"
#include "platform/ProfileStore.h"

#include <algorithm>

namespace fs = std::filesystem;

namespace {

// The path with middle folders replaced by "...", keeping the first folder and as many of
// the last parts as fit; the bare name when even that does not fit.
std::string Abbreviate(const fs::path& path, std::size_t maxLength)
{
    const std::string full = path.string();
    if (full.size() <= maxLength)
        return full;
    std::vector<std::string> parts;
    for (const fs::path& part : path.relative_path())
        parts.push_back(part.string());
    const std::string name = path.filename().string();
    if (parts.size() < 2)
        return name;
    // With a limit of 16, /data/a/b/c/x.qrd (17 characters) starts as /data/... plus /x.qrd, 15 in
    // all; adding /c would make 17, so it stays out.
    const std::string head = path.root_path().string() + parts.front() + "/...";
    std::string tail = "/" + name;
    if (head.size() + tail.size() > maxLength)
        return name;
    // Runs from the last folder back to index 1; part 0 is already in head.
    for (std::size_t i = parts.size() - 1; i-- > 1;) {
        const std::string longer = "/" + parts[i] + tail;
        if (head.size() + longer.size() > maxLength)
            break;
        tail = longer;
    }
    return head + tail;
}

} // namespace

RecentFileList::RecentFileList(std::string section, std::string entryFormat, int size,
                               int maxDisplayLength)
    : m_section(std::move(section)), m_entryFormat(std::move(entryFormat)),
      m_size(std::max(size, 1)), m_maxDisplayLength(maxDisplayLength)
{
}

void RecentFileList::Add(const fs::path& path, const fs::path& currentFolder)
{
    if (path.empty())
        return;
    // Normalising makes spellings such as a/../b and b compare equal, so the search below finds
    // the earlier entry.
    const fs::path full = (path.is_absolute() ? path : currentFolder / path).lexically_normal();
    const auto known = std::find(m_files.begin(), m_files.end(), full);
    if (known != m_files.end())
        m_files.erase(known);
    m_files.insert(m_files.begin(), full);
    if (count() > m_size)
        m_files.resize(m_size);
}

void RecentFileList::Remove(int index)
{
    if (index >= 0 && index < count())
        m_files.erase(m_files.begin() + index);
}

fs::path RecentFileList::at(int index) const
{
    return index >= 0 && index < count() ? m_files[index] : fs::path();
}

std::string RecentFileList::EntryName(int index) const
{
    return plat::format(m_entryFormat, index + 1);
}

void RecentFileList::ReadList(const plat::IProfileStore& profile)
{
    m_files.clear();
    for (int i = 0; i < m_size; ++i) {
        const std::string entry = profile.getString(m_section, EntryName(i));
        // Blank and repeated slots are passed over, so later entries move up and the list has no
        // gaps.
        if (!entry.empty() && std::find(m_files.begin(), m_files.end(), entry) == m_files.end())
            m_files.emplace_back(entry);
    }
}

void RecentFileList::WriteList(plat::IProfileStore& profile) const
{
    // Runs over m_size, not count(): at() gives an empty path past the end, which overwrites
    // entries left from a longer list.
    for (int i = 0; i < m_size; ++i)
        profile.setString(m_section, EntryName(i), at(i).string());
}

std::string RecentFileList::DisplayName(int index, const fs::path& currentFolder) const
{
    const fs::path file = at(index);
    // Appending an empty part gives both sides a trailing separator, so the folder matches with or
    // without one.
    if (!currentFolder.empty() && file.parent_path() / "" == (currentFolder / "").lexically_normal())
        return file.filename().string();
    return Abbreviate(file, std::size_t(std::max(m_maxDisplayLength, 1)));
}
