/*
 * Moves through the waves by loading forward: a step back or a jump just resets waveNo and lets
 * Next load that index.
 */
#include "main/frame/files/COscWaveCursor.h"

void COscWaveCursor::Next()
{
    if (!hasNext)
        return;
    if (waveNo >= waves) {
        hasNext = false;
        return;
    }
    if (load && !load(waveNo))
        return;
    ++waveNo;
    hasNext = waveNo < waves;
    hasPrev = waveNo > 1;
}

void COscWaveCursor::Prev()
{
    if (waveNo < 3)
        hasPrev = false;
    if (waveNo > 1) {
        // From wave 5 this gives 3, the 0-based index of wave 4, and Next counts on to 4.
        waveNo -= 2;
        hasNext = true;
        Next();
    }
}

void COscWaveCursor::ShowAt(std::uint32_t index)
{
    waveNo = index;
    hasNext = true;
    Next();
}
