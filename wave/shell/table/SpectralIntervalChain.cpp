/*
 * Keeps the seven spectral intervals consistent while their edges, width or starting frequency are
 * edited. CalcIntervals rebuilds edges from a start and a width rule, while EditInterval applies
 * one typed edge and chooses between a rebuild, a push through the neighbours and a change to one
 * interval. The state lives in the caller's structure and firstFreq, which EditInterval updates
 * together. The text helpers turn typed input into bounded integers.
 */
#include "wave/shell/table/SpectralIntervalChain.h"

#include <cmath>
#include <cstdlib>
#include <algorithm>

namespace {

// Rounded half away from zero, as every edge of the table is.
std::uint32_t Edge(double f)
{
    // The negated test also catches NaN. Both limits are applied before the cast, which is
    // undefined for a double outside the target range.
    if (!(f > 0))
        return 0;
    return f >= 4294967295.0 ? 4294967295u : static_cast<std::uint32_t>(std::floor(f + 0.5));
}

// Text without a leading number reads as 0, and so do infinity and NaN.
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
        // Third octaves from 1000 give 1000, 1260, 1587, 2000. Going on from the rounded 1260
        // would give 1588. An interval's end and the next begin come from the same f, so the chain
        // has no gaps.
        for (int i = 0; i < 7; ++i) {
            si.begin[i] = Edge(f);
            f = kind == Equal ? f + si.width : f * r;
            si.end[i] = Edge(f);
        }
        return;
    }
    // Separate intervals keep their begins and only the ends follow; firstFreq plays no part.
    for (int i = 0; i < 7; ++i)
        si.end[i] = kind == Equal ? Edge(static_cast<double>(si.begin[i]) + si.width) : Edge(si.begin[i] * r);
}

std::uint32_t SpectralIntervalChain::HzFromText(const std::string& text)
{
    const double hz = std::fabs(Leading(text) * 1000.0);
    return hz >= 4294967295.0 ? 4294967295u : static_cast<std::uint32_t>(hz);
}

std::uint32_t SpectralIntervalChain::PageSizeFromText(const std::string& text)
{
    const double v = std::fabs(Leading(text));
    const auto size = v >= 2147483648.0 ? 2147483648u : static_cast<std::uint32_t>(v);
    return size < 10 ? 10u : size;
}

std::uint32_t SpectralIntervalChain::LowestBegin(const TAG_SPECTRAL_INTERVALS& si)
{
    std::uint32_t lowest = si.begin[0];
    for (int i = 1; i < 7; ++i)
        lowest = std::min(lowest, si.begin[i]);
    return lowest;
}

namespace {

// Free width in the unceasing chain: the typed upper edge of interval k pushes or pulls its
// neighbours so that the intervals stay contiguous and none is inverted.
void MoveUpperEdge(TAG_SPECTRAL_INTERVALS& si, int k, std::uint32_t typed)
{
    const std::uint32_t old = si.end[k];
    si.end[k] = typed;
    if (typed < old) {
        if (k < 6)
            si.begin[k + 1] = si.end[k];
        // With 100-200, 200-300, 300-400, typing 150 as the third upper edge gives 100-150,
        // 150-150, 150-150: intervals in the way collapse to zero width.
        for (int i = k; i >= 0 && si.begin[i] > si.end[i]; --i) {
            si.begin[i] = si.end[i];
            if (i > 0)
                si.end[i - 1] = si.end[i];
        }
    } else if (typed > old) {
        // In the same chain, raising the first upper edge to 350 gives 100-350, 350-350, 350-400,
        // and the push stops at the first interval that can absorb it.
        for (int i = k + 1; i < 7; ++i) {
            si.begin[i] = si.end[i - 1];
            if (si.end[i - 1] <= si.end[i])
                break;
            si.end[i] = si.end[i - 1];
        }
    }
}

// Mirror of MoveUpperEdge: a lower value pulls earlier intervals down, a higher one pushes this
// and later ones up. Retyping the old value changes nothing.
void MoveLowerEdge(TAG_SPECTRAL_INTERVALS& si, int k, std::uint32_t typed)
{
    const std::uint32_t old = si.begin[k];
    si.begin[k] = typed;
    if (typed < old) {
        for (int i = k - 1; i >= 0; --i) {
            si.end[i] = si.begin[i + 1];
            if (si.begin[i] <= si.begin[i + 1])
                break;
            si.begin[i] = si.begin[i + 1];
        }
    } else if (typed > old) {
        if (k > 0)
            si.end[k - 1] = si.begin[k];
        for (int i = k; i < 7 && si.begin[i] > si.end[i]; ++i) {
            si.end[i] = si.begin[i];
            if (i < 6)
                si.begin[i + 1] = si.begin[i];
        }
    }
}

} // namespace

void SpectralIntervalChain::EditInterval(TAG_SPECTRAL_INTERVALS& si, std::uint32_t& firstFreq, int k, int edge,
                                         std::uint32_t typed)
{
    k = std::clamp(k, 0, 6);
    const int kind = si.widthKind;
    if (si.kind == Unceasing) {
        // With a fixed width the typed edge is ignored; the whole chain follows from firstFreq.
        if (kind != Free) {
            CalcIntervals(si, firstFreq);
            return;
        }
        if (edge == 1)
            MoveUpperEdge(si, k, typed);
        else if (edge == 0)
            MoveLowerEdge(si, k, typed);
        firstFreq = si.begin[0];
        return;
    }
    const double r = Ratio(kind);
    if (edge == 1) {
        // Relies on the octave kinds standing before Equal in the enum; for the others the ratio
        // is 0 and must not be a divisor. An octave with upper edge 2000 begins at 1000.
        if (kind < Equal) {
            si.end[k] = typed;
            si.begin[k] = Edge(typed / r);
        } else if (kind == Equal) {
            // A smaller value would wrap the unsigned begin below zero, so that edit is dropped.
            if (typed >= si.width) {
                si.end[k] = typed;
                si.begin[k] = typed - si.width;
            }
        } else {
            si.end[k] = typed;
        }
    } else if (edge == 0) {
        si.begin[k] = typed;
        if (kind < Equal)
            si.end[k] = Edge(typed * r);
        else if (kind == Equal)
            si.end[k] = Edge(static_cast<double>(typed) + si.width);
    }
    // Edge -1 moves no interval in this mode and only refreshes the starting frequency.
    firstFreq = LowestBegin(si);
}
