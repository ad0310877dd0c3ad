/*
 * Fills in the edges of seven frequency intervals, either as an unbroken chain from one starting
 * frequency or from each interval's own beginning. It also turns typed text into bounded
 * frequencies and page sizes.
 */
#include "wave/shell/SpectralIntervalChain.h"

#include <cmath>
#include <cstdlib>

namespace {

// Rounded half away from zero, as every edge of the table is.
std::uint32_t Edge(double f)
{
    // Written as a negation so that NaN gives 0 as well.
    if (!(f > 0))
        return 0;
    return f >= 4294967295.0 ? 4294967295u : static_cast<std::uint32_t>(std::floor(f + 0.5));
}

double Leading(const std::string& text)
{
    const double v = std::strtod(text.c_str(), nullptr);
    return std::isfinite(v) ? v : 0.0;
}

} // namespace

double SpectralIntervalChain::Ratio(int widthKind)
{
    switch (widthKind) {
    case Octave: return 2.0;
    case HalfOctave: return std::pow(2.0, 1.0 / 2);
    case ThirdOctave: return std::pow(2.0, 1.0 / 3);
    case QuarterOctave: return std::pow(2.0, 1.0 / 4);
    case EighthOctave: return std::pow(2.0, 1.0 / 8);
    // Free and Equal have no ratio; CalcIntervals deals with both without using this 0.
    default: return 0.0;
    }
}

void SpectralIntervalChain::CalcIntervals(TAG_SPECTRAL_INTERVALS& si, std::uint32_t firstFreq)
{
    const int kind = si.widthKind;
    if (kind == Free)
        return;
    const double r = Ratio(kind);
    if (si.kind == Unceasing) {
        // The chain goes on with the unrounded frequency; each edge is rounded on its own.
        double f = firstFreq;
        // Third octaves from 1000 end at 1260, 1587 and 2000; going on from the rounded 1260 would
        // give 1588 for the second.
        for (int i = 0; i < 7; ++i) {
            si.begin[i] = Edge(f);
            f = kind == Equal ? f + si.width : f * r;
            si.end[i] = Edge(f);
        }
        return;
    }
    // Here the beginnings are kept as they are and firstFreq plays no part.
    for (int i = 0; i < 7; ++i)
        si.end[i] = kind == Equal ? Edge(static_cast<double>(si.begin[i]) + si.width) : Edge(si.begin[i] * r);
}

std::uint32_t SpectralIntervalChain::HzFromText(const std::string& text)
{
    // The sign is dropped and the fraction cut off: "-1.2345" gives 1234.
    const double hz = std::fabs(Leading(text) * 1000.0);
    return hz >= 4294967295.0 ? 4294967295u : static_cast<std::uint32_t>(hz);
}

std::uint32_t SpectralIntervalChain::PageSizeFromText(const std::string& text)
{
    const double v = std::fabs(Leading(text));
    // The bound comes before the cast, which is undefined for values out of range. Text without a
    // leading number reads as 0 and so gives 10.
    const auto size = v >= 2147483648.0 ? 2147483648u : static_cast<std::uint32_t>(v);
    return size < 10 ? 10u : size;
}
