/*
 * Judges hits against a stored set-up of up to four linked conditions, and turns that same set-up
 * into an ordered list of device calls. Both paths read the copy in data_ and take their links
 * from ConditionTest, so the mask sent out reflects the links Check uses.
 */
#include "kernel/acquisition/CPreFilter.h"

#include "common/RoundToInt.h"
#include "kernel/acquisition/ConditionTest.h"

CPreFilter::CPreFilter() : data_{} {}

bool CPreFilter::Matches(const TAG_EV_DATA_OUT& hit, const IHitConversions& conversions) const
{
    auto test = [&](int i) {
        return ConditionTest::ToOutcome(ConditionTest::TestHit(data_.cond[i], hit, false, conversions).holds);
    };
    // The last argument is the result with no condition enabled: such a hit matches, so it is kept
    // with a non-zero passMode and rejected with 0.
    return ConditionTest::Combine(data_.cond, data_.link, test, true);
}

CPreFilter::Verdict CPreFilter::Check(const TAG_EV_DATA_OUT& hit, const IHitConversions& conversions) const
{
    const bool matches = Matches(hit, conversions);
    Verdict verdict;
    verdict.rejected = data_.passMode != 0 ? !matches : matches;
    // A kept hit leaves both defaults true. A rejected one is still stored or written unless the
    // matching flag is set.
    if (verdict.rejected) {
        verdict.write = data_.dropFromFile == 0;
        verdict.store = data_.skipStorage == 0;
    }
    return verdict;
}

namespace {

// The modules' own code of a condition type.
std::int32_t HardwareType(std::int32_t type)
{
    switch (type) {
    case 1:
    case 2:
        return 2;
    case 5:
        return 1;
    case 6:
        return 3;
    case 7:
        return 4;
    case 8:
        return 5;
    default:
        return 0;
    }
}

} // namespace

std::vector<CPreFilter::HardwareCall> CPreFilter::HardwareCalls() const
{
    using Kind = HardwareCall::Kind;
    // Bit j - 1 is set where link j is AND: links 1 and 3 AND with link 2 OR give 1 + 4 = 5.
    const auto links = ConditionTest::EffectiveLinks(data_.cond, data_.link);
    std::int32_t mask = 0;
    for (int j = 1; j <= 3; ++j)
        if (links[j] == 0)
            mask |= 1 << (j - 1);

    std::vector<HardwareCall> calls;
    for (int j = 0; j < 4; ++j) {
        const TAG_FILTER_COND& cond = data_.cond[j];
        if (cond.enabled == 0)
            continue;
        calls.push_back({Kind::PrmType, j, HardwareType(cond.key), 0, false});
        for (int k = 0; k < 3; ++k) {
            const std::uint8_t bounds = cond.bounds[k];
            if (bounds == 0)
                continue;
            // An absent low bound goes out as 0 and an absent high bound as -1.
            const std::int32_t low = (bounds & COND_LOW_BOUND) ? RoundToInt(cond.low[k]) : 0;
            const std::int32_t high = (bounds & COND_HIGH_BOUND) ? RoundToInt(cond.high[k]) : -1;
            // The channel field packs both indexes: condition 2 with range 1 gives 2 + 256 = 258.
            calls.push_back({Kind::PrmRange, j + 256 * k, low, high, cond.key == ConditionTest::CHANNEL});
        }
    }
    calls.push_back({Kind::Mask, 0, mask, 0, false});
    std::int32_t flags = data_.passMode != 0 ? 1 : 3;
    // With only one flag set a rejected hit still has a destination, so 4 is added only for both.
    if (data_.skipStorage != 0 && data_.dropFromFile != 0)
        flags += 4;
    calls.push_back({Kind::Flags, 0, flags, 0, false});
    return calls;
}
