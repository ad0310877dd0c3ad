#include "main/frame/desktop/FramePlacement.h"

#include "common/ui/RectFit.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <cstring>

namespace {

constexpr std::int32_t kNoPlacement = 0;
constexpr std::int32_t kShowNormal = 1;
constexpr std::int32_t kShowMinimized = 2;
constexpr std::int32_t kShowMaximized = 3;

// The part of the window's screen that windows may take (the desktop's panels left out).
QRect Available(const QWidget& frame)
{
    const QScreen* screen = frame.screen() != nullptr ? frame.screen() : QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->availableGeometry() : QRect();
}

} // namespace

FramePlacementBlock FramePlacement::Capture(const QWidget& frame)
{
    FramePlacementBlock b{};
    const QRect now = frame.geometry();
    b.left = now.left();
    b.top = now.top();
    b.right = now.right() + 1;
    b.bottom = now.bottom() + 1;
    b.length = kRecordLength;
    b.showCmd = ShowCommandOf(frame);
    b.minX = b.minY = b.maxX = b.maxY = -1;
    // A window that is not in its normal state reports its normal rectangle separately.
    const QRect normal = b.showCmd == kShowNormal ? now : frame.normalGeometry();
    b.normalLeft = normal.left();
    b.normalTop = normal.top();
    b.normalRight = normal.right() + 1;
    b.normalBottom = normal.bottom() + 1;
    return b;
}

std::optional<FramePlacementBlock> FramePlacement::FromBlock(std::span<const std::uint8_t> block)
{
    if (block.size() != sizeof(FramePlacementBlock))
        return std::nullopt;
    FramePlacementBlock b{};
    std::memcpy(&b, block.data(), sizeof b);
    return b;
}

int FramePlacement::Apply(QWidget& frame, const FramePlacementBlock& b)
{
    const int showCmd = b.showCmd == kShowMaximized || b.showCmd == kShowMinimized ? b.showCmd : kShowNormal;
    const int width = b.normalRight - b.normalLeft;
    const int height = b.normalBottom - b.normalTop;
    // A placement stored on a larger screen, or another arrangement of screens, still shows
    // the whole window.
    const std::optional<QRect> normal = width > 0 && height > 0
        ? std::optional<QRect>(rect_fit::Inside({b.normalLeft, b.normalTop, width, height}, Available(frame)))
        : std::nullopt;
    if (frame.isVisible() && showCmd != kShowNormal) {
        // A shown window goes into the stored state without a detour through its normal
        // rectangle: the window manager answers each step later and in its own order, and a
        // window taken out of its maximised state and put back at once is left believing in a
        // size it no longer has, its window area short of the frame.
        if (normal && !frame.isMaximized() && !frame.isMinimized())
            frame.setGeometry(*normal);
        if (ShowCommandOf(frame) != showCmd)
            Show(frame, showCmd);
        return showCmd;
    }
    if (normal) {
        if (frame.isMaximized() || frame.isMinimized())
            frame.showNormal();
        frame.setGeometry(*normal);
    }
    if (frame.isVisible())
        Show(frame, showCmd);
    return showCmd;
}

int FramePlacement::ShowCommandOf(const QWidget& frame)
{
    return frame.isMaximized() ? kShowMaximized : frame.isMinimized() ? kShowMinimized : kShowNormal;
}

void FramePlacement::Show(QWidget& frame, int showCmd)
{
    switch (showCmd) {
    case kNoPlacement:
        // The whole screen, also where no window manager maximises the window.
        frame.setGeometry(Available(frame));
        frame.showMaximized();
        break;
    case kShowMaximized: frame.showMaximized(); break;
    case kShowMinimized: frame.showMinimized(); break;
    default: frame.showNormal(); break;
    }
}
