#pragma once

#include <filesystem>
#include <vector>

namespace plat {
class IProfileStore;
}

// The last ten waveform files opened, newest first, kept in the profile's section
// "Recent File List" as "File1" to "File10".
class RecentFileList {
public:
    static constexpr std::size_t Size = 10;

    void Load(const plat::IProfileStore& store);
    void Save(plat::IProfileStore& store) const;
    // Puts the path first (once).
    void Add(std::filesystem::path path);

    const std::vector<std::filesystem::path>& Paths() const { return paths_; }

private:
    std::vector<std::filesystem::path> paths_;
};
