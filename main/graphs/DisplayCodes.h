#pragma once

#include <cstdint>

class CGraphFrameWnd;

// The kernel's display codes that every on-line graph frame answers alike: the colours of
// all channels, the graph background of every window, one channel's colour. True when the
// code was one of them.
bool ApplyDisplayCode(CGraphFrameWnd& frame, std::uintptr_t code);
