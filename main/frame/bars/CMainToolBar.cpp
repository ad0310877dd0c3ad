#include "main/frame/bars/CMainToolBar.h"

#include "main/frame/bars/CMainMenu.h"
#include "main/frame/bars/ToolIcons.h"

#include <QAction>
#include <QMainWindow>

namespace {

struct ToolSlot {
    int command;   // 0: a separator
    int image;
};

constexpr ToolSlot kSlots[] = {
    {0, -1},     {32817, 0},  {32917, 1},  {32810, 2},  {0, -1},     {32771, 3},  {32773, 4},  {32772, 5},
    {0, -1},     {32780, 7},  {32936, 8},  {32920, 9},  {32892, 10}, {0, -1},     {32903, 11}, {32904, 12},
    {32902, 13}, {32882, 14}, {32878, 15}, {0, -1},     {32911, 16}, {32785, 17}, {32923, 18}, {32921, 19},
    {0, -1},     {32953, 20}, {32954, 21}, {0, -1},     {57664, 22},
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
        if (action == nullptr)
            continue;
        if (action->icon().isNull())
            action->setIcon(ToolIcons::Main(slot.image));
        addAction(action);
    }
    frame.addToolBar(Qt::TopToolBarArea, this);
}

int CMainToolBar::SlotCommand(int slot)
{
    return slot >= 0 && slot < SlotCount() ? kSlots[slot].command : 0;
}

int CMainToolBar::SlotCount()
{
    return static_cast<int>(std::size(kSlots));
}
