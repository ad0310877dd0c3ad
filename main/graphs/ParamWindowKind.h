#pragma once

#include <cstdint>
#include <string>

// What one kind of on-line parameter window reads from the kernel at the end of an averaging
// cycle, how it turns the values into graph units and how its graph is set up. One row per
// window class (and mode or kind argument); COnlineParamWnd runs every row on one skeleton.
struct ParamWindowKind {
    // The kernel getter, and for two of them the product the window takes per interval.
    enum class Source {
        Events,        // D_GetAvgEvents
        Amp,           // D_GetAvgAmp
        Energy,        // D_GetAvgEnergy
        EnergyEvents,  // energy x events of the interval
        TigEvents,     // RoundToInt(events x counts per hit): the counts of the interval
        Duration,
        RiseTime,
        Tig,
        Noise,         // D_GetNoiseEvents
        Thresh,        // D_GetAvgThresh
        Gain,          // D_GetAvgGain
        MaxAmp,        // D_GetMaxAmp
        MaxAmpCount,   // D_GetMaxMaxAmp and D_GetMaxCount, two points per channel
        Paramet,       // D_GetAvgParamet(row, input)
        Radio,         // D_GetAvgRadioPar(row, kind)
        Serv,          // D_GetServData
    };
    // How one value (after accumulation) becomes graph units; Yf is the Y value factor.
    enum class Conversion {
        Rate,        // count / m / X time factor / Yf
        AmpDb,       // Calc_Amp_dB / Yf
        AmpDbRaw,    // Calc_Amp_dB, no Yf
        AmpDbTrunc,  // Calc_Amp_dB truncated toward zero, no Yf
        EnergyDb,    // Calc_Ener_dB / Yf
        Scaled,      // value / Yf
        Raw,         // the value rounded, no Yf
        Param,       // Calc_Param(value x d) / Yf
        Radio,       // the radio levels, normalised when the Y axis says so
        Serv,        // Calc_Serv, no rounding
    };
    enum class Accumulation {
        None,     // every interval appended as it is
        Total,    // one line: the sum over the channels of the converted values
        RunOn,    // running sums per line since the last full reset, appended per interval
        Summary,  // running sums per line, appended as one interval (bars)
        LastOnly, // the last interval of a group appended as one interval (bars)
        Scatter,  // points added to X/Y series
    };
    enum class Lines { Channels, One, Service };

    const char* className = "";
    int argument = 0;  // the constructor's mode or kind
    Source source = Source::Events;
    Conversion conversion = Conversion::Scaled;
    Accumulation accumulation = Accumulation::None;
    Lines lines = Lines::Channels;
    int graphKind = 1;
    int subKind = 0;
    bool tenths = false;        // Y: 1 decimal, value factor 0.1
    bool logY = false;          // logarithmic Y allowed
    bool pointStyle = false;    // points instead of steps
    bool radioAxis = false;     // the Y axis offers normalisation (value kind 3)
    bool alwaysReset = false;   // QUERYSTART resets whatever lParam says
    bool timeKindOnStart = false; // QUERYSTART sets the time kind first (gain, threshold)
    int xDivisions = 0;         // 0: the axis's default
    const char* ctorLabel = "";
    const char* queryLabel = "";

    bool IsBars() const { return accumulation == Accumulation::Summary || accumulation == Accumulation::LastOnly; }
    bool IsTimeWindow() const { return !IsBars() && accumulation != Accumulation::Scatter; }
    // Only the run-on windows carry sums from one group of intervals to the next.
    bool KeepsSums() const { return accumulation == Accumulation::RunOn || accumulation == Accumulation::Summary; }
};

// The row of a class and its argument; null for a class that is not a parameter window.
const ParamWindowKind* FindParamWindowKind(const std::string& className, int argument);
// Every row, for the factory's registration.
const ParamWindowKind* ParamWindowKinds(std::size_t* count);
