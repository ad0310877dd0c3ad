#include "common/MakeInt64.h"

namespace {

// Negation in 32-bit two's complement: -INT32_MIN stays INT32_MIN, as the stored halves
// always have, without undefined behaviour.
std::uint32_t negated(std::int32_t v)
{
    return 0u - static_cast<std::uint32_t>(v);
}

std::int64_t pack(std::uint32_t low, std::uint32_t high)
{
    return static_cast<std::int64_t>((std::uint64_t{high} << 32) | low);
}

} // namespace

std::int64_t MakeInt64(std::int32_t a, std::int32_t b, bool clockwise)
{
    if (clockwise)
        return pack(static_cast<std::uint32_t>(b), negated(a));
    return pack(negated(b), static_cast<std::uint32_t>(a));
}

std::int32_t Int64X(std::int64_t packed)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(packed)));
}

std::int32_t Int64Y(std::int64_t packed)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(packed) >> 32));
}
