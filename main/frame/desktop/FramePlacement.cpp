#include "main/frame/desktop/FramePlacement.h"

#include "common/ui/RectFit.h"

#include <QGuiApplication>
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
    b.showCmd = frame.isMaximized() ? kShowMaximized : frame.isMinimized() ? kShowMinimized : kShowNormal;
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
    const int width = b.normalRight - b.normalLeft;
    const int height = b.normalBottom - b.normalTop;
    if (width > 0 && height > 0) {
        if (frame.isMaximized() || frame.isMinimized())
            frame.showNormal();
        // A placement stored on a larger screen, or another arrangement of screens, still
        // shows the whole window.
        frame.setGeometry(rect_fit::Inside({b.normalLeft, b.normalTop, width, height}, Available(frame)));
    }
    const int showCmd = b.showCmd == kShowMaximized || b.showCmd == kShowMinimized ? b.showCmd : kShowNormal;
    if (frame.isVisible())
        Show(frame, showCmd);
    return showCmd;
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
