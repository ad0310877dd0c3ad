#include "main/frame/bars/CCalibrPanel.h"

#include "main/frame/bars/CMainMenu.h"
#include "main/frame/bars/ToolIcons.h"
#include "main/frame/menu/MainCommands.h"
#include "platform/StringTable.h"

#include <QAction>
#include <QMainWindow>

namespace {

constexpr std::uint32_t kCaption = 20317;

struct Button {
    int id;
    std::uint32_t label; // 0: a separator
};

// In the panel's order; the third kind, the option and the switch have no button.
constexpr Button kButtons[] = {
    {main_cmd::CalibrNoiseTest, 26452},
    {main_cmd::CalibrPrelim, 26453},
    {main_cmd::CalibrCalibration, 26454},
    {0, 0},
    {main_cmd::CalibrStart, 26455},
    {main_cmd::CalibrStop, 26456},
    {main_cmd::CalibrPause, 26457},
    {main_cmd::CalibrContinue, 26458},
};

} // namespace

CCalibrPanel::CCalibrPanel(QMainWindow& frame, CMainMenu& menu, const plat::StringTable& strings)
    : QToolBar(QString::fromStdString(strings.get(kCaption)), &frame)
{
    setObjectName(QStringLiteral("CalibrPanel"));
    setIconSize(QSize(16, 16));
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    for (const Button& button : kButtons) {
        if (button.id == 0) {
            addSeparator();
            continue;
        }
        QAction* action = menu.Action(button.id);
        if (action == nullptr)
            continue;
        action->setIcon(ToolIcons::Calibration(button.id));
        action->setText(QString::fromStdString(strings.get(button.label)));
        addAction(action);
    }
    // A row of its own: beside the main tool bar it would be cut to its first button.
    frame.addToolBarBreak(Qt::TopToolBarArea);
    frame.addToolBar(Qt::TopToolBarArea, this);
    hide();
}
