/*
 * Builds a hidden tool bar from actions the main menu already has, so a command's state is shared
 * between both.
 */
#include "main/frame/bars/CReadPanel.h"

#include "main/frame/bars/CMainMenu.h"
#include "main/frame/bars/ToolIcons.h"
#include "main/frame/menu/MainCommands.h"
#include "platform/StringTable.h"

#include <QAction>
#include <QMainWindow>

namespace {

constexpr std::uint32_t kCaption = 20316;

} // namespace

CReadPanel::CReadPanel(QMainWindow& frame, CMainMenu& menu, const plat::StringTable& strings)
    : QToolBar(QString::fromStdString(strings.get(kCaption)), &frame)
{
    setObjectName(QStringLiteral("ReadPanel"));
    setIconSize(QSize(16, 16));
    const int commands[] = {main_cmd::ReadFaster, main_cmd::ReadSlower, 0, main_cmd::ReadCancel, main_cmd::ReadPause,
                            main_cmd::ReadContinue};
    for (int id : commands) {
        // Zero marks a separator in the list.
        if (id == 0) {
            addSeparator();
            continue;
        }
        // A command the menu does not have is skipped. The icon is set on the shared action, so
        // other places showing that action get it too.
        if (QAction* action = menu.Action(id)) {
            action->setIcon(ToolIcons::Reading(id));
            addAction(action);
        }
    }
    frame.addToolBar(Qt::TopToolBarArea, this);
    hide();
}
