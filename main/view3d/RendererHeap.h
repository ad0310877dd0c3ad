#pragma once

// The software renderer gathers the work of a frame (its points sorted into screen tiles) in
// heap memory, about 8 MB for 10^5 points, and frees it when the frame is done. With the C
// library's defaults that memory goes back to the system after every frame and the next frame
// faults it in again page by page, which cost three quarters of a frame's time. The views keep
// it for the process instead: the top of the heap is given back only beyond 64 MB free, and
// blocks up to 32 MB come from the heap rather than from mappings of their own.
class RendererHeap {
public:
    // Once per process; later calls do nothing.
    static void KeepFrameMemory();
};
