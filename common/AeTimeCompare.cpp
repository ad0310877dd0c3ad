/*
 * Orders and subtracts time stamps held as seconds and microseconds. Differences start from the
 * signed gap in seconds, which is scaled to microseconds in 64 bits before the microsecond parts
 * are added. Both limit tests are strict, so a gap equal to the limit gives 0 from each.
 */
#include "common/AeTimeCompare.h"

namespace {

std::int64_t SecondsApart(std::uint32_t a, std::uint32_t b)
{
    // Widening before the subtraction avoids overflow: 0 against 0xFFFFFFFF gives 0 − (−1) = 1.
    return std::int64_t(std::int32_t(a)) - std::int64_t(std::int32_t(b));
}

std::int64_t MicrosApart(std::uint32_t aSec, std::int64_t aUs, std::uint32_t bSec, std::int64_t bUs)
{
    return SecondsApart(aSec, bSec) * 1000000 + aUs - bUs;
}

std::int64_t Magnitude(std::int64_t v)
{
    return v < 0 ? -v : v;
}

} // namespace

int AeTimeAfter(const TAG_AETIME& a, const TAG_AETIME& b)
{
    const std::int64_t seconds = SecondsApart(a.sec, b.sec);
    if (seconds != 0)
        return seconds > 0 ? 1 : 0;
    return std::uint32_t(a.usec) > std::uint32_t(b.usec) ? 1 : 0;
}

std::uint32_t AeTimeDiffAbs(const TAG_AETIME& a, const TAG_AETIME& b)
{
    // 4293 s and 999,999 µs make 4,293,999,999, which still fits 32 unsigned bits; 4294 s could
    // pass 4,294,967,295.
    if (Magnitude(SecondsApart(a.sec, b.sec)) > 4293)
        return 0x7FFFFFFE;
    return std::uint32_t(Magnitude(MicrosApart(a.sec, a.usec, b.sec, b.usec)));
}

int AeTimeDiffExceeds(const TAG_AETIME& a, const TAG_AETIME& b, std::uint32_t limit)
{
    return Magnitude(MicrosApart(a.sec, a.usec, b.sec, b.usec)) > std::int64_t(limit) ? 1 : 0;
}

int AeTimeDiffWithin(const TAG_EV_DATA_OUT& a, const TAG_EV_DATA_OUT& b, int withCorrection,
                     std::uint32_t limit, std::int64_t* out)
{
    std::int64_t ignored = 0;
    std::int64_t& result = out != nullptr ? *out : ignored;
    const std::int64_t seconds = SecondsApart(a.sec, b.sec);
    // A limit of 500,000 gives 0 + 1, so stamps 2 s apart end here, before rise times are added,
    // and out holds only a sign.
    if (Magnitude(seconds) > std::int64_t(limit / 1000000 + 1)) {
        result = seconds > 0 ? 1 : -1;
        return 0;
    }
    std::int64_t aUs = a.usec, bUs = b.usec;
    if (withCorrection != 0) {
        aUs += a.riseTime;
        bUs += b.riseTime;
    }
    result = MicrosApart(a.sec, aUs, b.sec, bUs);
    return Magnitude(result) < std::int64_t(limit) ? 1 : 0;
}
