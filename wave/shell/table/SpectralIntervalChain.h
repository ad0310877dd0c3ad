#pragma once

#include <cstdint>
#include <string>

#include "wave/analysis/TagSpectralIntervals.h"

// The seven spectral intervals of a file as the main parameters edit them: a chain of
// octave-fraction or equal-width intervals from an initial frequency, or free edges. Edges are
// in Hz.
class SpectralIntervalChain {
public:
    enum Mode { Unceasing = 0, FreeIntervals = 1 };
    enum WidthKind { Octave = 0, HalfOctave, ThirdOctave, QuarterOctave, EighthOctave, Equal, Free };

    // The ratio of an interval's upper to lower edge for the octave kinds, else 0.
    static double Ratio(int widthKind);
    // Recomputes all seven intervals after the mode or width kind changed.
    static void CalcIntervals(TAG_SPECTRAL_INTERVALS& si, std::uint32_t firstFreq);

    // An edge of interval k typed or spun (edge 1 the upper, 0 the lower; -1 after the width
    // or the initial frequency changed): the chain follows by the mode and width kind, and
    // firstFreq becomes the initial frequency the intervals now start from.
    static void EditInterval(TAG_SPECTRAL_INTERVALS& si, std::uint32_t& firstFreq, int k, int edge,
                             std::uint32_t typed);
    // The smallest begin of the seven intervals.
    static std::uint32_t LowestBegin(const TAG_SPECTRAL_INTERVALS& si);

    // A typed frequency in kHz read back as Hz: times 1000, absolute value, fraction cut.
    static std::uint32_t HzFromText(const std::string& text);
    // A typed page size: absolute value, fraction cut, at least 10.
    static std::uint32_t PageSizeFromText(const std::string& text);
};
