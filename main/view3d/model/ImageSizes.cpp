/*
 * Works out image sizes by plain arithmetic and draws nothing: one bitmap for the clipboard, one
 * for a device, and the room a bitmap takes up in its destination.
 */
#include "main/view3d/model/ImageSizes.h"

#include "common/RoundToInt.h"

#include <algorithm>

int ImageSizes::RoundUpTo4(int width)
{
    return (std::max(width, 1) + 3) / 4 * 4;
}

ImageSizes::Size ImageSizes::Copy(int clientWidth, int clientHeight)
{
    return {RoundUpTo4(clientWidth), std::max(clientHeight, 1), 1};
}

ImageSizes::Size ImageSizes::Drawing(int clientWidth, int dw, int dh, bool heightReference)
{
    dw = std::max(dw, 1);
    dh = std::max(dh, 1);
    Size s{std::max(2 * clientWidth, 1), 0, 1};
    s.height = std::max(RoundToInt(double(dh) * s.width / dw), 1);
    // A view 1000 wide drawn at 200 by 100 starts at 2000 by 1000, 6,000,000 bytes, and is halved
    // once to 1000 by 500 with factor 2.
    while (std::int64_t{s.width} * s.height * 3 > kMaxBytes && s.width > 1 && s.height > 1) {
        s.width /= 2;
        s.height /= 2;
        s.resolutionFactor *= 2;
    }
    // Halving drops the remainder of an odd size, so one side is derived again from the other to
    // bring the proportions back.
    if (heightReference)
        s.width = std::max(RoundToInt(double(s.height) * dw / dh), 1);
    else
        s.height = std::max(RoundToInt(double(s.width) * dh / dw), 1);
    return s;
}

ImageSizes::Size ImageSizes::Target(const Size& bitmap, int dw, int destinationBottom, int deviceHeight)
{
    Size t{dw, RoundToInt(double(dw) * bitmap.height / std::max(bitmap.width, 1)), 1};
    if (t.height > destinationBottom) {
        t.height = deviceHeight;
        t.width = RoundToInt(double(bitmap.width) * t.height / std::max(bitmap.height, 1));
    }
    return t;
}
