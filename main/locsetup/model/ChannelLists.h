#pragma once

#include "main/locsetup/model/ILocSetupKernel.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

// The two lists of the channel selection dialogs: sensor records split into selected and
// available ones. A record leaves exactly as it came in; only its place changes. Record is
// TAG_LOC_SENSOR or TAG_LOC_SENSOR3D (anything with a channel word).
template <typename Record>
class ChannelLists {
public:
    // The controller version from which channels of different lines may share a group.
    static constexpr std::uint32_t kMixedLinesVersion = 0x01006202;

    // One item of a list box as it stands: the index of its record, and whether it is
    // highlighted.
    using Item = std::pair<std::size_t, bool>;

    std::vector<Record> available;
    std::vector<Record> selected;

    // Moves the highlighted items of a list, walked in its shown order, to the end of the
    // other array; the records left behind take the shown order. Nothing happens to an empty
    // list.
    void MoveHighlighted(bool fromSelected, const std::vector<Item>& shownOrder)
    {
        std::vector<Record>& source = fromSelected ? selected : available;
        std::vector<Record>& target = fromSelected ? available : selected;
        if (source.empty())
            return;
        std::vector<Record> kept;
        for (const auto& [record, highlighted] : shownOrder) {
            if (record >= source.size())
                continue;
            (highlighted ? target : kept).push_back(source[record]);
        }
        source = std::move(kept);
    }

    // The channels of a list's records, in array order.
    std::vector<std::int32_t> Channels(bool ofSelected) const
    {
        std::vector<std::int32_t> channels;
        for (const Record& r : ofSelected ? selected : available)
            channels.push_back(r.channel);
        return channels;
    }

    void MoveAll(bool fromSelected)
    {
        std::vector<Record>& source = fromSelected ? selected : available;
        std::vector<Record>& target = fromSelected ? available : selected;
        target.insert(target.end(), source.begin(), source.end());
        source.clear();
    }

    // The first pair of records (earlier, later) whose channels lie on different lines of a
    // controller that cannot mix them; none when every pair may share the group.
    static std::optional<std::pair<std::size_t, std::size_t>> MixedLines(const std::vector<Record>& records,
                                                                         const ILocSetupKernel& kernel)
    {
        if (kernel.GetContrVersion() >= kMixedLinesVersion)
            return std::nullopt;
        for (std::size_t k = 0; k < records.size(); ++k)
            for (std::size_t j = 0; j < k; ++j)
                if (!kernel.H_IsBoardEqual(std::uint32_t(records[k].channel), std::uint32_t(records[j].channel)))
                    return std::make_pair(j, k);
        return std::nullopt;
    }

    // Ascending channels compared as unsigned numbers; equal channels keep their order.
    static void SortByChannel(std::vector<Record>& records)
    {
        std::stable_sort(records.begin(), records.end(), [](const Record& a, const Record& b) {
            return std::uint32_t(a.channel) < std::uint32_t(b.channel);
        });
    }
};
