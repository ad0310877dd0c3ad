#pragma once

#include "main/frame/app/CMainFrame.h"
#include "main/graphs/CGraphWnd.h"
#include "main/graphs/COnlineParamWnd.h"
#include "tests/main/frame/MenuAction.h"

#include <cstdint>
#include <vector>

// The page of windows an operator keeps open while measuring or reviewing a recording, so that
// every benchmark of the main window measures the same drawing work: hits and amplitude
// against time, each interval's largest counts against its largest amplitude, channel 1's
// oscilloscope and the hits per channel.
namespace operator_page {

constexpr int kHitsAgainstTime = 6, kAmplitudeAgainstTime = 4, kMaxCountsAgainstMaxAmplitude = 32,
              kOscilloscope = 101, kHitsPerChannel = 7;
constexpr int kPage[] = {kHitsAgainstTime, kAmplitudeAgainstTime, kMaxCountsAgainstMaxAmplitude, kOscilloscope,
                         kHitsPerChannel};

// The page's windows open and tiled by the frame's Window > Tile, as the operator arranges
// them: windows stacked on one another would leave all but the top one undrawn.
inline void Show(CMainFrame& frame)
{
    for (int type : kPage)
        frame.ToggleGraphWindow(type, 1);
    if (QAction* tile = FindMenuAction(frame, "&Tile"))
        tile->trigger();
}

// The hits per channel window's bars: what the operator reads as the hits that arrived.
inline std::vector<std::uint64_t> ShownPerChannel(CMainFrame& frame)
{
    std::vector<std::uint64_t> shown;
    if (auto* window = dynamic_cast<COnlineParamWnd*>(frame.FindWindowByType(kHitsPerChannel)))
        for (const GraphBar& bar : window->Graph()->Model().Bars())
            shown.push_back(static_cast<std::uint64_t>(bar.value));
    return shown;
}

inline std::uint64_t Shown(CMainFrame& frame)
{
    std::uint64_t total = 0;
    for (std::uint64_t n : ShownPerChannel(frame))
        total += n;
    return total;
}

} // namespace operator_page
