#pragma once

#include <cstdint>

// The sizes of a 3-D view's off-screen images: the clipboard copy is as wide as the view,
// rounded up to a multiple of 4 pixels; a drawing into a device renders at twice the view's
// width, with the destination's proportions, halved until it fits in 4 MB of 24-bit pixels.
class ImageSizes {
public:
    struct Size {
        int width = 0;
        int height = 0;
        int resolutionFactor = 1; // 1, 1/2, 1/4 ... kept as the divisor
    };
    static constexpr std::int64_t kMaxBytes = 4194304;

    static int RoundUpTo4(int width);
    static Size Copy(int clientWidth, int clientHeight);
    // heightReference: axial models with the flag keep the bitmap's height and follow the
    // destination's proportions in width.
    static Size Drawing(int clientWidth, int destinationWidth, int destinationHeight, bool heightReference);
    // Where the image lands in the destination: its width and height.
    static Size Target(const Size& bitmap, int destinationWidth, int destinationBottom, int deviceHeight);
};
