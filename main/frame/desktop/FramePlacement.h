#pragma once

#include <cstdint>
#include <optional>
#include <span>

class QWidget;

#pragma pack(push, 1)
// Configuration block 3: the main window's rectangle and its window placement record, all
// 32-bit values, as the desktop stores them.
struct FramePlacementBlock {
    std::int32_t left, top, right, bottom;
    std::int32_t length;   // 44, the placement record's own length
    std::int32_t flags;
    std::int32_t showCmd;  // 1 normal, 2 minimised, 3 maximised
    std::int32_t minX, minY;
    std::int32_t maxX, maxY;
    std::int32_t normalLeft, normalTop, normalRight, normalBottom;
};
#pragma pack(pop)
static_assert(sizeof(FramePlacementBlock) == 60);

// The main window's placement to and from block 3.
class FramePlacement {
public:
    static constexpr std::uint32_t CFG_BLOCK_FRAME = 3;
    static constexpr std::int32_t kRecordLength = 44;

    static FramePlacementBlock Capture(const QWidget& frame);
    // The block's record, or none for a block of the wrong length.
    static std::optional<FramePlacementBlock> FromBlock(std::span<const std::uint8_t> block);
    // Moves the window to the stored normal rectangle, kept on the screen, and, when it is
    // shown, into the stored state; the show command is returned so a window not yet shown can be shown that way.
    static int Apply(QWidget& frame, const FramePlacementBlock& block);
    // Shows the window with a stored show command; 0, no placement stored, maximised.
    static void Show(QWidget& frame, int showCmd);
    // The window's state as a show command: 1 normal, 2 minimised, 3 maximised.
    static int ShowCommandOf(const QWidget& frame);
};
