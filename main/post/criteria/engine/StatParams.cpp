/*
 * Answers lookups about the parameters from one constant table, by list index or by key, with a
 * fallback value for an index or key that is not in it.
 */
#include "main/post/criteria/engine/StatParams.h"

#include <algorithm>

namespace stat_params {

namespace {

// The rows of kInfo have to stand in the order of kKeys: ListText reads a row by its index, while
// the other lookups search by key. A parameter that is added or moved has to change in both tables
// alike.
struct KeyInfo {
    int key;
    std::uint32_t listText;
    std::uint32_t titleText;
    double yFactor;
    int logScale;
};

// Title texts: "Amplitude, [dB]", "Energy, [dB]", "Duration, [mcs]", "Rise Time, [mcs]",
// "Counts", "Counts/Duration, [kHz]", "Interval of selection, [ms]", "Amplitude, [mcV]",
// "Energy*1e-24, [J]", "Amplitude rms, [mcV]", "Max. amplitude/Ampl. rms", "Duration/Rise Time".
constexpr std::array<KeyInfo, kCount> kInfo = {{
    {5, 21002, 21002, 100, 0},
    {11, 21017, 21017, 150, 0},
    {13, 21014, 21014, 1000, 1},
    {14, 21024, 21024, 200, 1},
    {15, 21012, 21012, 500, 1},
    {16, 21086, 21085, 100, 1},
    {64, 21088, 21088, 100, 1},
    {4, 21004, 21004, 1000, 1},
    {10, 21016, 21016, 10000, 1},
    {65, 21089, 21089, 1000, 1},
    {7, 21216, 21092, 10, 0},
    {62, 21039, 21093, 100, 1},
}};

const KeyInfo* Find(int key)
{
    const auto it = std::find_if(kInfo.begin(), kInfo.end(), [key](const KeyInfo& i) { return i.key == key; });
    return it == kInfo.end() ? nullptr : &*it;
}

} // namespace

int IndexOf(int key)
{
    const auto it = std::find(kKeys.begin(), kKeys.end(), key);
    return it == kKeys.end() ? -1 : static_cast<int>(it - kKeys.begin());
}

bool IsInteger(int key)
{
    return key >= 13 && key <= 16;
}

std::uint32_t ListText(int index)
{
    return index >= 0 && index < kCount ? kInfo[static_cast<std::size_t>(index)].listText : 0;
}

std::uint32_t TitleText(int key)
{
    const KeyInfo* info = Find(key);
    return info ? info->titleText : 0;
}

double YRangeFactor(int key)
{
    const KeyInfo* info = Find(key);
    // An unknown key gets 10, which puts the top of the Y axis at 100.
    return info ? info->yFactor : 10;
}

int LogScale(int key)
{
    const KeyInfo* info = Find(key);
    return info ? info->logScale : -1;
}

} // namespace stat_params
