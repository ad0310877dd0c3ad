/*
 * Decodes the big-endian head field by field and sets samplesStart_ only after the last check has
 * passed, which is what CopySamples relies on. The samples stay in the caller's payload, so it
 * must remain valid until they are copied.
 */
#include "kernel/data/COscRecord.h"

namespace {

std::uint16_t bigU16(const std::uint8_t* p) { return std::uint16_t(p[0] << 8 | p[1]); }

std::uint32_t bigU32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

} // namespace

COscRecord::Check COscRecord::Parse(const std::uint8_t* payload, std::uint32_t length,
                                    std::uint32_t inputs, std::uint32_t capacity)
{
    samplesStart_ = nullptr;
    if (!payload || length < kHeadSize)
        return Check::TooShort;
    samples_ = bigU32(payload);
    flags_ = bigU16(payload + 4);
    rawInput_ = bigU16(payload + 6);
    fraction_ = bigU16(payload + 8);
    // The low word comes first: 0x0002 at offset 10 and 0x0001 at offset 12 give 0x00010002.
    ticks_ = std::uint32_t(bigU16(payload + 12)) << 16 | bigU16(payload + 10);
    // RawInput already holds the refused number here, while Input keeps its earlier value.
    if (rawInput_ == 0 || rawInput_ > inputs)
        return Check::NoSuchInput;
    input_ = rawInput_ - 1u;
    if (samples_ > capacity)
        return Check::TooManySamples;
    // 64 bits: a wild count cannot wrap into range.
    if (2 * std::uint64_t{samples_} > length - kHeadSize)
        return Check::SamplesMissing;
    samplesStart_ = payload + kHeadSize;
    return Check::Ok;
}

void COscRecord::CopySamples(std::int16_t* buffer) const
{
    if (!samplesStart_)
        return;
    for (std::uint32_t i = 0; i < samples_; ++i)
        buffer[i] = static_cast<std::int16_t>(bigU16(samplesStart_ + 2 * std::size_t(i)));
}
