/*
 * Turns a module's tick count into an absolute time stamp relative to a start time, and tests
 * whether stamps lie close to an interval's start. Convert keeps seconds and microseconds apart
 * until the final carry; the comparisons work on 64-bit microseconds.
 */
#include "kernel/acquisition/HardwareTime.h"

namespace {

constexpr std::int64_t kMicro = 1000000;

} // namespace

std::uint32_t HardwareTime::Quant(const Basis& basis)
{
    if (basis.boardVersion >= kFineBoardVersion || basis.boardType == kScaledBoardType)
        return kFineQuant;
    return basis.quant;
}

TAG_AETIME HardwareTime::Convert(const Basis& basis, std::uint32_t ticks, std::uint16_t fraction)
{
    const std::uint32_t q = Quant(basis);
    // The sum wraps at 16 bits: 65535 + 2 becomes 1.
    const auto f = static_cast<std::uint16_t>(basis.correction + fraction);
    // A million ticks of q microseconds last q seconds. Unscaled with q = 10, 2500000 ticks give
    // 20 s plus 5000000 us, which carries to 25 s.
    const std::uint32_t ts = ticks / 1000000u;
    const std::uint64_t tr = ticks % 1000000u;
    // The module's whole seconds are a 32-bit product, as the modules count them.
    const std::uint32_t tsq = ts * q;
    const std::int64_t startUs = basis.start.usec;

    std::int64_t x = 0;
    std::uint32_t w = 0;
    if (basis.boardType == kScaledBoardType && f != 0) {
        x = static_cast<std::int64_t>((tr * q + f) / 10) + startUs;
        w = tsq / 10;
    } else if (basis.boardType == kScaledBoardType) {
        x = static_cast<std::int64_t>((tr * q) / 810) + startUs;
        w = tsq / 810;
    } else {
        x = startUs + f + static_cast<std::int64_t>(tr * q);
        w = tsq;
    }
    // A start with negative microseconds (never normalised) still yields a proper stamp.
    std::int64_t carry = x / kMicro;
    std::int64_t rest = x % kMicro;
    // Division truncates toward zero, so -1 leaves rest -1 and carry 0; this makes it 999999 and
    // -1.
    if (rest < 0) {
        rest += kMicro;
        --carry;
    }
    TAG_AETIME t;
    t.sec = static_cast<std::uint32_t>(static_cast<std::int64_t>(basis.start.sec) + w + carry);
    t.usec = static_cast<std::int32_t>(rest);
    return t;
}

std::int64_t HardwareTime::ToMicroseconds(TAG_AETIME t)
{
    return static_cast<std::int64_t>(t.sec) * kMicro + t.usec;
}

bool HardwareTime::WithinTwoIntervals(TAG_AETIME a, TAG_AETIME b, std::uint32_t lengthUs)
{
    std::int64_t d = ToMicroseconds(a) - ToMicroseconds(b);
    if (d < 0)
        d = -d;
    // The limit is inclusive, and doubling in 64 bits keeps long intervals from overflowing.
    return d <= 2 * static_cast<std::int64_t>(lengthUs);
}

bool HardwareTime::InIntervalWindow(TAG_AETIME t, TAG_AETIME intervalStart, std::uint32_t lengthUs)
{
    // A zero stamp is refused even when the interval starts near zero.
    return !IsZero(t) && WithinTwoIntervals(t, intervalStart, lengthUs);
}
