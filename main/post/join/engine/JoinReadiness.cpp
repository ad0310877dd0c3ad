/*
 * Picks the one text that tells why a join may not start: the tests run in a fixed order and the
 * first that fails decides, so missing files are reported before missing names.
 */
#include "main/post/join/engine/JoinReadiness.h"

#include "main/post/filter/engine/FilterStrings.h"

namespace join_readiness {

std::uint32_t Reason(const State& state)
{
    if (!state.wantData && !state.wantOsc)
        return post_ids::JOIN_NO_RESULT;
    // What the list lacks first, then the names.
    if (state.wantData && state.dataRows < 2)
        return post_ids::JOIN_TWO_DATA_FILES;
    if (state.wantData && state.wantOsc && state.oscRows == 0)
        return state.bothType ? post_ids::JOIN_WAVES_NOT_FOUND : post_ids::JOIN_NO_WAVES_LISTED;
    // Without a data result the waveform files are the only thing to join, so one is not enough
    // here.
    if (!state.wantData && state.oscRows < 2)
        return post_ids::JOIN_TWO_OSC_FILES;
    if (state.wantData && !state.dataNamed)
        return post_ids::JOIN_NAME_DATA;
    if (state.wantOsc && !state.oscNamed)
        return post_ids::JOIN_NAME_OSC;
    return 0;
}

} // namespace join_readiness
