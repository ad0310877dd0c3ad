/*
 * Pairs a hit with a recorded waveform by comparing their time spans on one channel, and moves the
 * arrival of a held hit. Times are compared as 64-bit microsecond differences relative to the hit.
 * The search depends on the caller: the waves must be in time order, and the start indices carry
 * its progress from one call to the next.
 */
#include "main/datafiles/HitWaveMatch.h"

namespace {

constexpr std::int64_t kMicrosPerSecond = 1000000;
// Waveforms this many seconds away from a hit cannot overlap it.
constexpr std::int64_t kSearchSeconds = 2;

std::int64_t SecondsApart(std::uint32_t a, std::uint32_t b)
{
    // Stamps are read as signed 32-bit seconds and widened first, so the difference cannot
    // overflow.
    return std::int64_t(std::int32_t(a)) - std::int64_t(std::int32_t(b));
}

bool Overlaps(const TAG_EV_DATA_OUT& hit, const TAG_SDO_WAVE& wave, std::int64_t seconds)
{
    // The waveform's start and end relative to the hit's arrival.
    const std::int64_t start = seconds * kMicrosPerSecond + wave.time.usec - std::int64_t(hit.usec);
    // A wave 1 s later at 0 us, against a hit at 900000 us lasting 500 us, has start 1000000 -
    // 900000 = 100000, beyond 500: no overlap. Spans that only touch do overlap.
    const std::int64_t end = start + wave.durationUs;
    const std::int64_t hitEnd = hit.duration;
    return end >= 0 && start <= hitEnd;
}

} // namespace

std::int32_t AeEventTimeDiff(const TAG_EV_DATA_OUT& hit, const TAG_AETIME& stamp)
{
    const std::int64_t diff = SecondsApart(hit.sec, stamp.sec) * kMicrosPerSecond +
                              std::int64_t(std::int32_t(hit.usec)) - stamp.usec;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(diff));
}

int FindMatchingEvent(const TAG_EV_DATA_OUT& hit, int* index, const TAG_SDO_WAVE* waves, int count,
                      std::span<int> startIndices)
{
    int* start = hit.channel < startIndices.size() ? &startIndices[hit.channel] : nullptr;
    if (waves == nullptr)
        return 0;
    for (int i = start != nullptr && *start > 0 ? *start : 0; i < count; ++i) {
        const TAG_SDO_WAVE& wave = waves[i];
        if (std::uint32_t(wave.channel) != hit.channel)
            continue;
        const std::int64_t seconds = SecondsApart(wave.time.sec, hit.sec);
        if (seconds > kSearchSeconds)
            return 0;
        if (seconds < -kSearchSeconds || !Overlaps(hit, wave, seconds))
            continue;
        // The match itself is stored, not the place after it, so the channel's next hit can match
        // the same wave.
        if (start != nullptr)
            *start = i;
        if (index != nullptr)
            *index = i;
        return 1;
    }
    return 0;
}

TAG_EV_DATA_OUT* ShiftMarkedHit(TAG_EV_DATA_OUT* hits, int count, int channel, std::int32_t shift)
{
    if (hits == nullptr)
        return nullptr;
    for (int i = count - 1; i >= 0; --i) {
        TAG_EV_DATA_OUT& hit = hits[i];
        if (hit.channel != channel || (hit.flags & HIT_FLAG_WAVEFORM) == 0)
            continue;
        // With 5 s 200 us and a shift of -300 the sum is 4999900, which splits into 4 s 999900 us.
        std::int64_t micros = std::int64_t(hit.sec) * kMicrosPerSecond + hit.usec + shift;
        if (micros < 0)
            micros = 0;
        hit.sec = static_cast<std::uint32_t>(micros / kMicrosPerSecond);
        hit.usec = static_cast<std::uint32_t>(micros % kMicrosPerSecond);
        return &hit;
    }
    return nullptr;
}
