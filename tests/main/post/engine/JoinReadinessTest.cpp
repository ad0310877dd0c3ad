/*
 * Checks which message explains why a join cannot start yet, given what is ticked, named and
 * listed. Each case hands a complete State to Reason and compares the string id it returns, where
 * 0 means that nothing is lacking.
 */
#include "main/post/filter/engine/FilterStrings.h"
#include "main/post/join/engine/JoinReadiness.h"

#include <gtest/gtest.h>

namespace {

using join_readiness::State;

// The text is printed when a case fails, since the ids alone would not tell which row it was.
struct ReadinessCase {
    const char* what;
    State state;
    std::uint32_t reason;
};

// OK waits for what the list lacks before the names; with both results one waveform file
// is enough.
TEST(JoinReadiness, SaysWhatTheJoinStillLacks)
{
    // The first two flags are the wanted results, data then waveform, the next two say whether
    // each is named, then come the two file counts and the flag for the type qrd+osc. That last
    // flag decides which message missing waveforms give.
    const ReadinessCase cases[] = {
        {"no result", {false, false, true, true, 3, 3, false}, post_ids::JOIN_NO_RESULT},
        {"one data file", {true, false, false, false, 1, 0, false}, post_ids::JOIN_TWO_DATA_FILES},
        {"data files unnamed", {true, false, false, false, 2, 0, false}, post_ids::JOIN_NAME_DATA},
        {"data files named", {true, false, true, false, 2, 0, false}, 0},
        {"no waves, type qrd", {true, true, false, false, 3, 0, false}, post_ids::JOIN_NO_WAVES_LISTED},
        {"no waves, type qrd+osc", {true, true, true, true, 3, 0, true}, post_ids::JOIN_WAVES_NOT_FOUND},
        {"both, one wave file", {true, true, true, false, 3, 1, true}, post_ids::JOIN_NAME_OSC},
        {"both named", {true, true, true, true, 3, 1, true}, 0},
        {"one waveform file", {false, true, false, true, 0, 1, false}, post_ids::JOIN_TWO_OSC_FILES},
        {"waveform files named", {false, true, false, true, 0, 2, false}, 0},
    };
    for (const ReadinessCase& c : cases)
        EXPECT_EQ(join_readiness::Reason(c.state), c.reason) << c.what;
}

} // namespace
