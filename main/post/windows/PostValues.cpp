#include "main/post/windows/PostValues.h"

#include "common/NoValue.h"
#include "main/post/windows/IPostKernel.h"

#include <bit>
#include <cmath>

namespace post_values {

namespace {

// The location output marks a coordinate not located with this pattern, one below "no value".
constexpr std::uint32_t kNotLocatedBits = 0xC46535FEu;

bool Located(float v)
{
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(v);
    return bits != kNotLocatedBits && bits != NO_VALUE_BITS;
}

} // namespace

std::optional<int> Digits(int key)
{
    switch (key) {
    case 1: case 81: return 3;
    case 5: case 11: case 29: case 8: return 1;
    default: return std::nullopt;
    }
}

bool Scaled(int key)
{
    switch (key) {
    case 1: case 5: case 8: case 10: case 11: case 29: case 81: return true;
    default: return false;
    }
}

bool LogAllowed(int key)
{
    switch (key) {
    case 4: case 8: case 10: case 12: case 13: case 14: case 15: case 16: case 62: case 81: return true;
    default: return false;
    }
}

std::optional<double> Value(const IPostKernel& kernel, const TAG_EV_DATA_OUT& hit, int key, std::uint32_t channel,
                            unsigned locationFlags, std::uint32_t startTime)
{
    switch (key) {
    case 1:
        return (static_cast<double>(hit.sec) - static_cast<double>(startTime)) + hit.usec * 1e-6;
    case 2:
        return channel + 1.0;
    case 4: case 5: case 10: case 11: case 12:
        return kernel.Convert(key, hit);
    case 8:
        return hit.counts == 0 ? 0.0 : kernel.Convert(4, hit) / hit.counts;
    case 13: return static_cast<double>(hit.duration);
    case 14: return static_cast<double>(hit.riseTime);
    case 15: return static_cast<double>(hit.counts);
    case 16:
        return hit.duration == 0 ? 0.0 : hit.counts * 1000.0 / hit.duration;
    case 20:
        return !Located(hit.x) || kernel.SchemeType() == kZonalScheme ? 0.0 : hit.x;
    case 21:
        return Located(hit.y) ? hit.y : 0.0;
    case 22:
        return Located(hit.z) ? hit.z : 0.0;
    case 23:
        return !Located(hit.x) || (locationFlags & kLocatedAmplitude) == 0 ? 0.0 : double(hit.flags >> 4);
    case 62:
        return hit.riseTime == 0 ? 0.0 : static_cast<double>(hit.duration) / hit.riseTime;
    case 63:
        return Located(hit.x) && kernel.SchemeType() == kZonalScheme ? hit.x : 0.0;
    case 81: {
        const double threshold = kernel.Convert(81, hit);
        if (hit.counts == 0 || threshold <= 0 || hit.amplitude == 0)
            return 0.0;
        return std::log(hit.amplitude / threshold) / hit.counts;
    }
    case 29:
        return std::nullopt;
    default:
        if (key > 1000)
            return std::nullopt;
        return 0.0;
    }
}

} // namespace post_values
