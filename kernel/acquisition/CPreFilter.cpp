#include "kernel/acquisition/CPreFilter.h"

#include "kernel/acquisition/ConditionTest.h"

CPreFilter::CPreFilter() : data_{} {}

bool CPreFilter::Matches(const TAG_EV_DATA_OUT& hit, const IHitConversions& conversions) const
{
    auto test = [&](int i) {
        return ConditionTest::ToOutcome(ConditionTest::TestHit(data_.cond[i], hit, false, conversions).holds);
    };
    return ConditionTest::Combine(data_.cond, data_.link, test, true);
}

CPreFilter::Verdict CPreFilter::Check(const TAG_EV_DATA_OUT& hit, const IHitConversions& conversions) const
{
    const bool matches = Matches(hit, conversions);
    Verdict verdict;
    verdict.rejected = data_.passMode != 0 ? !matches : matches;
    if (verdict.rejected) {
        verdict.write = data_.dropFromFile == 0;
        verdict.store = data_.skipStorage == 0;
    }
    return verdict;
}
