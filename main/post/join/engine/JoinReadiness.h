#pragma once

#include <cstdint>

// Whether the join dialog's OK may start a join, and where it may not, the text that says
// why: each result wanted needs its name, a data-file result two data files, a waveform
// result alone two waveform files, and both together at least one waveform file.
namespace join_readiness {

struct State {
    bool wantData = false;
    bool wantOsc = false;
    bool dataNamed = false;
    bool oscNamed = false;
    int dataRows = 0;
    int oscRows = 0;
    // The type "qrd+osc" is chosen: the data files' own waveform files were looked for.
    bool bothType = false;
};

// 0 when OK may join, else the string of the reason.
std::uint32_t Reason(const State& state);

} // namespace join_readiness
