/*
 * Copies the settings record to and from its raw bytes, derives the scale for the quality weights,
 * and tidies a record read from a file.
 */
#include "main/calibration/TagClbSettings.h"

#include <cstring>

const TAG_CLB_SETTINGS::Range TAG_CLB_SETTINGS::kCleanedRanges[9] = {
    {68, 48}, {176, 16}, {212, 32}, {272, 16}, {308, 32}, {364, 72}, {484, 48}, {596, 36}, {720, 56},
};

TAG_CLB_SETTINGS TAG_CLB_SETTINGS::FromBytes(const ClbSettings& bytes)
{
    TAG_CLB_SETTINGS s;
    std::memcpy(&s, bytes.data(), sizeof s);
    return s;
}

ClbSettings TAG_CLB_SETTINGS::ToBytes() const
{
    ClbSettings bytes;
    std::memcpy(bytes.data(), this, sizeof *this);
    return bytes;
}

float TAG_CLB_SETTINGS::ComputeWeightScale() const
{
    // Seven 32-bit weights cannot overflow a 64-bit sum; weights adding up to 8 give 0.125.
    std::uint64_t sum = 0;
    for (const Quality& q : quality)
        sum += q.weight;
    return sum == 0 ? 1.0f : float(1.0 / double(sum));
}

void TAG_CLB_SETTINGS::Clean(std::uint32_t storedChannels)
{
    auto* bytes = reinterpret_cast<std::uint8_t*>(this);
    for (const Range& r : kCleanedRanges)
        std::memset(bytes + r.offset, 0, r.size);
    // With 4 stored channels a value of 5 becomes 1, while 4 stays.
    if (minReceivers == 0 || minReceivers > storedChannels)
        minReceivers = 1;
}
