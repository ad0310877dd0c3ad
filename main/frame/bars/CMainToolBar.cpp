/*
 * Fills the main tool bar from a fixed table of slots, using the menu's own actions so that
 * enabling, check marks and triggering are shared with the menu items. The menu must therefore be
 * built before this bar. SlotCommand and SlotCount expose the table's order.
 */
#include "main/frame/bars/CMainToolBar.h"

#include "main/frame/bars/CMainMenu.h"
#include "main/frame/bars/ToolIcons.h"
#include "main/frame/menu/MainCommands.h"

#include <QAction>
#include <QMainWindow>

namespace {

struct ToolSlot {
    int command;   // 0: a separator
    // Index handed to ToolIcons::Main; separators carry −1, which is not used.
    int image;
};

constexpr ToolSlot kSlots[] = {
    {0, -1},
    {main_cmd::DataOpen, 0},
    {main_cmd::FilterCurrentFile, 1},
    {main_cmd::NewMeasurement, 2},
    {0, -1},
    {main_cmd::Start, 3},
    {main_cmd::Stop, 4},
    {main_cmd::Pause, 5},
    {0, -1},
    {main_cmd::ChannelsParams, 7},
    {main_cmd::OscParams, 8},
    {main_cmd::AutoThreshold, 9},
    {main_cmd::Sound, 10},
    {0, -1},
    {main_cmd::OscStart, 11},
    {main_cmd::OscStop, 12},
    {main_cmd::OscRecord, 13},
    {main_cmd::PrevOscWave, 14},
    {main_cmd::NextOscWave, 15},
    {0, -1},
    {main_cmd::ZoomIn, 16},
    {main_cmd::ZoomOut, 17},
    {main_cmd::RegionMode, 18},
    {main_cmd::ShiftMode, 19},
    {0, -1},
    {main_cmd::ClearLocations, 20},
    {main_cmd::RestoreLocations, 21},
    {0, -1},
    {main_cmd::About, 22},
};

} // namespace

CMainToolBar::CMainToolBar(QMainWindow& frame, CMainMenu& menu)
    : QToolBar(&frame)
{
    setObjectName(QStringLiteral("MainToolBar"));
    setIconSize(QSize(16, 16));
    setMovable(true);
    for (const ToolSlot& slot : kSlots) {
        if (slot.command == 0) {
            addSeparator();
            continue;
        }
        QAction* action = menu.Action(slot.command);
        // A command without an action leaves no gap or button.
        if (action == nullptr)
            continue;
        // The action is shared, so an icon it already has is kept.
        if (action->icon().isNull())
            action->setIcon(ToolIcons::Main(slot.image));
        addAction(action);
    }
    frame.addToolBar(Qt::TopToolBarArea, this);
}

// Slots count separators too: slot 0 gives 0 and slot 1 gives DataOpen. An index out of range also
// gives 0.
int CMainToolBar::SlotCommand(int slot)
{
    return slot >= 0 && slot < SlotCount() ? kSlots[slot].command : 0;
}

int CMainToolBar::SlotCount()
{
    return static_cast<int>(std::size(kSlots));
}
