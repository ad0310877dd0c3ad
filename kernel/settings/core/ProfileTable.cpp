/*
 * Edits a list of profile names together with a flat record array ordered by channel, then
 * profile. The stride of that array is the number of names, so a change in the number of profiles
 * has to rebuild the records and change the names together, as Add and Remove do. After
 * construction, names are stored through SetName, and current_ and selected_ stay indices below
 * the name count.
 */
#include "kernel/settings/core/ProfileTable.h"

#include <algorithm>

ProfileTable::ProfileTable(std::vector<std::u16string> names, std::uint32_t current,
                           std::vector<TAG_CHANNEL_CFG> records)
    : names_(std::move(names)), current_(current), selected_(current), channels_(0), records_(std::move(records))
{
    // At least one name must exist: the count is the divisor below and the stride everywhere else.
    if (names_.empty())
        names_.emplace_back();
    if (current_ >= names_.size())
        current_ = 0;
    selected_ = current_;
    // Only whole sets of per-profile records make a channel.
    channels_ = records_.size() / names_.size();
    // With 3 names and 7 records, 2 channels remain and the seventh record is dropped.
    records_.resize(channels_ * names_.size());
}

bool ProfileTable::SetName(std::size_t index, const std::optional<std::u16string>& name)
{
    if (index > names_.size() || (index == names_.size() && !name))
        return false;
    bool changed = name.has_value();
    std::u16string candidate = name ? *name : names_[index];
    if (candidate.empty()) {
        candidate = kDefaultName;
        changed = true;
    }
    auto taken = [&](const std::u16string& text) {
        for (std::size_t i = 0; i < names_.size(); ++i)
            if (i != index && names_[i] == text)
                return true;
        return false;
    };
    while (taken(candidate)) {
        candidate += u'*';
        changed = true;
    }
    if (!changed)
        return false;
    if (index == names_.size())
        names_.push_back(candidate);
    else
        names_[index] = candidate;
    return true;
}

void ProfileTable::MakeNamesUnique()
{
    // Of two equal names the earlier gets the star: with "A", "A", index 0 becomes "A*" and index
    // 1 then finds no clash.
    for (std::size_t i = 0; i < names_.size(); ++i)
        SetName(i, std::nullopt);
}

void ProfileTable::Add()
{
    const std::size_t profiles = names_.size();
    std::vector<TAG_CHANNEL_CFG> grown;
    grown.reserve(channels_ * (profiles + 1));
    for (std::size_t m = 0; m < channels_; ++m) {
        for (std::size_t p = 0; p < profiles; ++p)
            grown.push_back(records_[m * profiles + p]);
        // The copy ends each channel's run: with 2 profiles and profile 0 selected, a0 a1 b0 b1
        // becomes a0 a1 a0 b0 b1 b0.
        grown.push_back(records_[m * profiles + selected_]);
    }
    records_ = std::move(grown);
    const std::u16string like = names_[selected_];
    // The index one past the last appends. The original still holds the name, so the copy gets at
    // least one star.
    SetName(profiles, like);
}

bool ProfileTable::Remove()
{
    const std::size_t profiles = names_.size();
    if (profiles <= 1)
        return false;
    std::vector<TAG_CHANNEL_CFG> shrunk;
    shrunk.reserve(channels_ * (profiles - 1));
    for (std::size_t m = 0; m < channels_; ++m)
        for (std::size_t p = 0; p < profiles; ++p)
            if (p != selected_)
                shrunk.push_back(records_[m * profiles + p]);
    records_ = std::move(shrunk);
    names_.erase(names_.begin() + static_cast<std::ptrdiff_t>(selected_));
    // Indices above the removed one shift down: with current 2 and selected 1, current becomes 1.
    // This has to use selected_ before it is clamped below.
    if (current_ == selected_)
        current_ = 0;
    else if (current_ > selected_)
        --current_;
    if (selected_ >= names_.size())
        selected_ = names_.size() - 1;
    return true;
}

std::vector<TAG_CHANNEL_CFG> ProfileTable::ProfileRecords(std::size_t profile) const
{
    std::vector<TAG_CHANNEL_CFG> out;
    if (profile >= names_.size())
        return out;
    out.reserve(channels_);
    for (std::size_t m = 0; m < channels_; ++m)
        out.push_back(records_[m * names_.size() + profile]);
    return out;
}

void ProfileTable::SetProfileRecords(std::size_t profile, const std::vector<TAG_CHANNEL_CFG>& records)
{
    if (profile >= names_.size())
        return;
    // Extra records are ignored, and channels beyond a short list keep theirs.
    const std::size_t n = std::min(channels_, records.size());
    for (std::size_t m = 0; m < n; ++m)
        records_[m * names_.size() + profile] = records[m];
}

void ProfileTable::Select(std::size_t index)
{
    if (index < names_.size())
        selected_ = index;
}
