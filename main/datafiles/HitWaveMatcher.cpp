/*
 * Builds an index of the waves on flagged channels, sorted by channel and time, and looks hits up
 * in it by binary search. Waves of other channels stay out of the index and are searched by
 * overlap in the caller's list. ForFile gathers the channels that have waves, asks the data file
 * which of them carry the flag, and passes the answer to the constructor.
 */
#include "main/datafiles/HitWaveMatcher.h"

#include "main/datafiles/HitWaveMatch.h"
#include "main/datafiles/RecordedHits.h"

#include <algorithm>
#include <optional>
#include <tuple>

namespace {

// The most channels a hit can name.
constexpr std::size_t kHitChannels = 65536;

// Sorting and lookup must share this key. The list index is left out of it, so waves of equal
// channel and time form one run.
auto TimeKey(const HitWaveMatcher::Entry& e) { return std::make_tuple(e.channel, e.sec, e.usec); }

} // namespace

HitWaveMatcher::HitWaveMatcher(const std::vector<TAG_SDO_WAVE>& waves, std::vector<bool> flagged)
    : waves_(waves.data()), count_(static_cast<int>(waves.size())), flagged_(std::move(flagged))
{
    for (int i = 0; i < count_; ++i) {
        const TAG_SDO_WAVE& wave = waves[static_cast<std::size_t>(i)];
        if (ByFlag(static_cast<std::uint32_t>(wave.channel)))
            byTime_.push_back({static_cast<std::uint32_t>(wave.channel), wave.time.sec, wave.time.usec, i});
    }
    // Stable: waves of one channel and time keep their order in the list.
    std::stable_sort(byTime_.begin(), byTime_.end(),
                     [](const Entry& a, const Entry& b) { return TimeKey(a) < TimeKey(b); });
}

HitWaveMatcher HitWaveMatcher::ForFile(const std::filesystem::path& dataFile, const std::vector<TAG_SDO_WAVE>& waves)
{
    std::vector<bool> withWaves;
    for (const TAG_SDO_WAVE& wave : waves) {
        const auto channel = static_cast<std::uint32_t>(wave.channel);
        // Bounds the vector below: a channel of -1 becomes 4294967295 here and would otherwise ask
        // for that many entries.
        if (channel >= kHitChannels)
            continue;
        if (channel >= withWaves.size())
            withWaves.resize(channel + 1, false);
        withWaves[channel] = true;
    }
    std::optional<std::vector<bool>> flagged = RecordedHits::WaveFlagChannels(dataFile, withWaves);
    // An empty vector makes ByFlag false for every channel.
    return HitWaveMatcher(waves, flagged ? std::move(*flagged) : std::vector<bool>{});
}

std::span<const HitWaveMatcher::Entry> HitWaveMatcher::WavesOf(const TAG_EV_DATA_OUT& hit) const
{
    if (!ByFlag(hit.channel) || (hit.flags & HIT_FLAG_WAVEFORM) == 0)
        return {};
    const auto at = std::make_tuple(std::uint32_t{hit.channel}, hit.sec, static_cast<std::int32_t>(hit.usec));
    const auto first = std::lower_bound(byTime_.begin(), byTime_.end(), at,
                                        [](const Entry& e, const auto& t) { return TimeKey(e) < t; });
    auto last = first;
    while (last != byTime_.end() && TimeKey(*last) == at)
        ++last;
    // The span points into byTime_, so it must not outlive the matcher.
    return {first, last};
}

int HitWaveMatcher::Find(const TAG_EV_DATA_OUT& hit) const
{
    if (count_ == 0)
        return -1;
    if (ByFlag(hit.channel)) {
        const std::span<const Entry> own = WavesOf(hit);
        // A flagged channel never falls back to overlap.
        return own.empty() ? -1 : own.front().index;
    }
    int index = -1;
    return FindMatchingEvent(hit, &index, waves_, count_) != 0 ? index : -1;
}
