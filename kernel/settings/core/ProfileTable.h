#pragma once

#include "kernel/hardware/TagChannelCfg.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The working state of the hardware profiles dialog without any window: the profile names,
// the current and the selected profile, and every channel's record per profile, channel-major
// (the record of channel m in profile p is m * profiles + p).
class ProfileTable {
public:
    static constexpr const char16_t* kDefaultName = u"-------";

    ProfileTable(std::vector<std::u16string> names, std::uint32_t current, std::vector<TAG_CHANNEL_CFG> records);

    // Stores a name for a profile, made unique: no name given keeps (or cleans up) the
    // present one, an empty name becomes "-------", and "*" is appended while another
    // profile has the same name. At the index one past the last a name must be given and the
    // table grows. False when the index is out of range or nothing changed.
    bool SetName(std::size_t index, const std::optional<std::u16string>& name);
    // Cleans up every name as the dialog does when it opens.
    void MakeNamesUnique();

    // Adds a copy of the selected profile's records as the last profile, named after it.
    void Add();
    // Removes the selected profile; the current one follows its profile, or becomes profile 0
    // when it was the removed one. The last profile cannot be removed.
    bool Remove();
    void MakeCurrent() { current_ = selected_; }

    // The selected profile's record of every channel, and their replacement.
    std::vector<TAG_CHANNEL_CFG> ProfileRecords(std::size_t profile) const;
    void SetProfileRecords(std::size_t profile, const std::vector<TAG_CHANNEL_CFG>& records);

    std::size_t Count() const { return names_.size(); }
    std::size_t Channels() const { return channels_; }
    const std::vector<std::u16string>& Names() const { return names_; }
    const std::vector<TAG_CHANNEL_CFG>& Records() const { return records_; }
    std::size_t Current() const { return current_; }
    std::size_t Selected() const { return selected_; }
    void Select(std::size_t index);

private:
    std::vector<std::u16string> names_;
    std::size_t current_;
    std::size_t selected_;
    std::size_t channels_;
    std::vector<TAG_CHANNEL_CFG> records_;
};
