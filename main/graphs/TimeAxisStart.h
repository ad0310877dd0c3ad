#pragma once

#include <cstdint>

class CGraphFrameWnd;
struct AvgParams;
struct GraphEnvironment;

// The restart of a window that plots per averaging interval: the Y axis's automatic state
// to the graph, the X axis automatic with 10^-k seconds per unit, the interval and the
// measurement time to the graph, and the range from 0 to the measurement time.
void StartTimeAxis(CGraphFrameWnd& frame, const AvgParams& params);
// "Failed to allocate memory." through the program's message boxes.
void ShowOutOfMemory(GraphEnvironment& env);
