/*
 * Keeps a bounded list of paths without duplicates, and moves it to and from numbered profile
 * entries.
 */
#include "wave/shell/RecentFileList.h"

#include <algorithm>
#include <string>

#include "platform/ProfileStore.h"

namespace {

constexpr const char* kSection = "Recent File List";

std::string Key(std::size_t i) { return "File" + std::to_string(i + 1); }

} // namespace

void RecentFileList::Load(const plat::IProfileStore& store)
{
    paths_.clear();
    for (std::size_t i = 0; i < Size; ++i) {
        const std::string path = store.getString(kSection, Key(i));
        // Empty entries are skipped and the gap closes: with only File1 and File3 filled, they
        // become the first two paths.
        if (!path.empty())
            paths_.emplace_back(path);
    }
}

void RecentFileList::Save(plat::IProfileStore& store) const
{
    // Unused keys are overwritten with empty text, or entries of an earlier, longer list would
    // return at the next Load.
    for (std::size_t i = 0; i < Size; ++i)
        store.setString(kSection, Key(i), i < paths_.size() ? paths_[i].string() : std::string());
}

void RecentFileList::Add(std::filesystem::path path)
{
    paths_.erase(std::remove(paths_.begin(), paths_.end(), path), paths_.end());
    paths_.insert(paths_.begin(), path);
    if (paths_.size() > Size)
        paths_.resize(Size);
}
