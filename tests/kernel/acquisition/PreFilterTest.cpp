/*
 * Runs hit data and filter settings through CPreFilter and checks two results: the software
 * verdict from Matches and Check, and the list of hardware calls that the same settings produce.
 * Set replaces the settings, after which both sides answer for the new ones. The expected calls
 * come in order: a type and its ranges per enabled condition, then one mask, then one flags word.
 */
#include "FakeAcqHost.h"
#include "kernel/acquisition/CPreFilter.h"

#include <gtest/gtest.h>

namespace {

using Call = CPreFilter::HardwareCall;
using Kind = CPreFilter::HardwareCall::Kind;

TEST(PreFilter, NoEnabledConditionMatchesEveryHit)
{
    FakeAcqHost conv;
    CPreFilter filter;
    TAG_EV_DATA_OUT hit{};
    EXPECT_TRUE(filter.Matches(hit, conv));
    // With passMode 0 a matching hit is the one thrown out, so an empty filter rejects; passMode 1
    // turns the same match into acceptance.
    EXPECT_TRUE(filter.Check(hit, conv).rejected);
    TAGPreFilterData pass{};
    pass.passMode = 1;
    filter.Set(pass);
    EXPECT_FALSE(filter.Check(hit, conv).rejected);
}

TEST(PreFilter, HardwareSetUpFollowsTheConditions)
{
    TAGPreFilterData p{};
    // Condition 1 off; 2: amplitude dB in [40, 80] and ≥ 100 (link OR, cleared to AND);
    // 3: channels 2 … 5 joined by OR; 4: duration ≤ 300 joined by AND.
    p.cond[1].key = 5;
    p.cond[1].enabled = 1;
    p.cond[1].bounds[0] = COND_LOW_BOUND | COND_HIGH_BOUND;
    p.cond[1].low[0] = 40;
    p.cond[1].high[0] = 80;
    p.cond[1].bounds[1] = COND_LOW_BOUND;
    p.cond[1].low[1] = 100;
    p.link[1] = 1;
    p.cond[2].key = 2;
    p.cond[2].enabled = 1;
    p.cond[2].bounds[0] = COND_LOW_BOUND | COND_HIGH_BOUND;
    p.cond[2].low[0] = 2;
    p.cond[2].high[0] = 5;
    p.link[2] = 1;
    p.cond[3].key = 13;
    p.cond[3].enabled = 1;
    p.cond[3].bounds[2] = COND_HIGH_BOUND;
    p.cond[3].high[2] = 300;
    p.skipStorage = 1;
    p.dropFromFile = 1;
    CPreFilter filter;
    filter.Set(p);
    // A range's first number is the condition index plus 256 per range slot: 3 + 512 is slot 2 of
    // condition index 3. A missing low goes out as 0, a missing high as -1.
    const std::vector<Call> expected{
        {Kind::PrmType, 1, 1, 0, false},
        {Kind::PrmRange, 1, 40, 80, false},
        {Kind::PrmRange, 1 + 256, 100, -1, false},
        {Kind::PrmType, 2, 2, 0, false},
        {Kind::PrmRange, 2, 2, 5, true},
        {Kind::PrmType, 3, 0, 0, false},
        {Kind::PrmRange, 3 + 512, 0, 300, false},
        {Kind::Mask, 0, 0b101, 0, false}, // conditions 2 and 4 are joined by AND
        {Kind::Flags, 0, 3 + 4, 0, false},
    };
    EXPECT_EQ(filter.HardwareCalls(), expected);
    p.passMode = 1;
    p.dropFromFile = 0;
    filter.Set(p);
    EXPECT_EQ(filter.HardwareCalls().back(), (Call{Kind::Flags, 0, 1, 0, false}));
}

} // namespace
