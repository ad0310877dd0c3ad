#pragma once

#include "main/datafiles/FrameFileChooser.h"
#include "main/post/filter/engine/TagFilterSet.h"

#include <array>
#include <cstdint>
#include <filesystem>

class IFrameFileHost;

// The frame's recent filter sets, oldest first, and the filter-set files (*.flt) that hold
// the whole list.
class CFilterSetList {
public:
    static constexpr int kSlots = 20;
    static constexpr std::uint32_t kRecordSize = 1232;
    // Records of the earlier, shorter layout.
    static constexpr std::uint32_t kOldRecordSize = 1160;

    int Count() const { return m_nLastFilterSet + 1; }
    int LastIndex() const { return m_nLastFilterSet; }
    const TAG_FILTER_SET& Set(int index) const { return m_RecentFilterSets[index]; }

    // Adds a set as the newest: an equal set held is removed first, and with every slot
    // full the oldest is dropped.
    void Add(const TAG_FILTER_SET& set);

    // Writes the list into a new file; false after the error was shown.
    bool SaveFile(const std::filesystem::path& path, IFrameFileHost& host) const;
    // Replaces the list with the file's sets; false (list unchanged) after the error was
    // shown.
    bool LoadFile(const std::filesystem::path& path, IFrameFileHost& host);

    // The frame's commands: the operator names the file (for loading only when `path` is
    // empty). SaveFilterFile does nothing when the prompt is cancelled; LoadFilterFile
    // returns 1 when the list was read.
    void SaveFilterFile(IFrameFileHost& host, const FrameFileChooser& chooser) const;
    int LoadFilterFile(std::filesystem::path path, IFrameFileHost& host, const FrameFileChooser& chooser);

    static constexpr std::uint32_t kExtensionText = 10622;
    static constexpr std::uint32_t kFilterText = 10623;

private:
    std::array<TAG_FILTER_SET, kSlots> m_RecentFilterSets{};
    std::int32_t m_nLastFilterSet = -1;
};
