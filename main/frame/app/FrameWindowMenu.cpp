/*
 * Carries out the window arrangement, help and active-window commands of the menu. Arrangement
 * works on the subwindows of the frame's MDI area: it gathers those that are visible and not
 * minimised, computes positions from the viewport and sets their geometry. An axis or set-up
 * command is offered first to the current window, and only if that declines does a graph's own
 * axis or properties answer. ActiveWindowUi follows the same order, so what the menu shows matches
 * what a command will do.
 */
#include "main/frame/app/FrameWindowMenu.h"

#include "common/ui/MdiIcons.h"
#include "main/frame/app/CMainApp.h"
#include "main/frame/app/CMainFrame.h"
#include "main/frame/app/HelpViewer.h"
#include "main/datafiles/SorvikStrings.h"
#include "main/frame/menu/CommandHandlers.h"
#include "main/frame/menu/MainCommands.h"
#include "main/frame/menu/TileGrid.h"
#include "main/frame/services/AppStringIds.h"
#include "main/graphs/CAxisWnd.h"
#include "main/graphs/CGraphFrameWnd.h"
#include "main/graphs/CGraphWnd.h"
#include "main/graphs/CMyWnd.h"
#include "platform/Format.h"
#include "platform/StringTable.h"

#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>

#include <algorithm>
#include <filesystem>

namespace {

// The help page beside the program.
std::filesystem::path HelpPage(const std::filesystem::path& programFolder)
{
    return programFolder / "help" / "sorvik.html";
}

} // namespace

FrameWindowMenu::FrameWindowMenu(CMainApp& app, CMainFrame& frame) : m_app(app), m_frame(frame) {}

void FrameWindowMenu::RegisterCommands(CommandHandlers& handlers)
{
    handlers.Set(main_cmd::RestoreAll, [this] { OnRestoreAll(); });
    handlers.Set(main_cmd::Cascade, [this] { OnCascade(); });
    handlers.Set(main_cmd::Tile, [this] { OnTile(); });
    handlers.Set(main_cmd::ArrangeIcons, [this] { OnArrangeIcons(); });
    handlers.Set(main_cmd::HelpIndex, [this] { OnHelp(false); });
    handlers.Set(main_cmd::HelpTopics, [this] { OnHelp(true); });
    // A true result from OnWindowCommand means the window has dealt with the command, and the
    // graph's axis is then left alone; toggling it as well would act twice on one click.
    handlers.Set(main_cmd::XAxis, [this] {
        if (CMyWnd* window = ActiveWindow(); window != nullptr && window->OnWindowCommand(main_cmd::XAxis))
            return;
        if (CGraphFrameWnd* graph = ActiveGraph(); graph != nullptr && graph->XAxis() != nullptr)
            graph->XAxis()->ToggleScale();
    });
    handlers.Set(main_cmd::YAxis, [this] {
        if (CMyWnd* window = ActiveWindow(); window != nullptr && window->OnWindowCommand(main_cmd::YAxis))
            return;
        if (CGraphFrameWnd* graph = ActiveGraph(); graph != nullptr && graph->YAxis() != nullptr)
            graph->YAxis()->ToggleScale();
    });
    // There is no fallback to a graph here, in line with ActiveWindowUi, which offers a plain
    // graph no Z scale.
    handlers.Set(main_cmd::ZAxis, [this] {
        if (CMyWnd* window = ActiveWindow())
            window->OnWindowCommand(main_cmd::ZAxis);
    });
    handlers.Set(main_cmd::CurrentWindow, [this] {
        if (CMyWnd* window = ActiveWindow(); window != nullptr && window->OnWindowCommand(main_cmd::CurrentWindow))
            return;
        if (CGraphFrameWnd* graph = ActiveGraph())
            graph->Graph()->OnProperties();
    });
}

// The current child window, also while a menu or dialog has the focus; a window taken off the
// page is no longer current.
CMyWnd* FrameWindowMenu::ActiveWindow() const
{
    auto* window = qobject_cast<CMyWnd*>(m_frame.MdiArea().currentSubWindow());
    return window != nullptr && window->isVisible() ? window : nullptr;
}

// The result has a non-null Graph(), so callers use that without a check. Its axes may still be
// null and are tested where they are used.
CGraphFrameWnd* FrameWindowMenu::ActiveGraph() const
{
    auto* graph = qobject_cast<CGraphFrameWnd*>(m_frame.MdiArea().currentSubWindow());
    return graph != nullptr && graph->isVisible() && graph->Graph() != nullptr ? graph : nullptr;
}

std::optional<CommandUi> FrameWindowMenu::ActiveWindowUi(int id) const
{
    // No value means the id is not handled here, while an empty CommandUi further down is a real
    // answer for one of these four ids.
    if (id != main_cmd::XAxis && id != main_cmd::YAxis && id != main_cmd::ZAxis && id != main_cmd::CurrentWindow)
        return std::nullopt;
    bool enabled = false, checked = false;
    if (const CMyWnd* window = ActiveWindow(); window != nullptr && window->WindowCommandUi(id, &enabled, &checked))
        return CommandUi{enabled, checked};
    const CGraphFrameWnd* graph = ActiveGraph();
    if (graph == nullptr)
        return CommandUi{};
    // A graph of two dimensions has no Z scale.
    if (id == main_cmd::ZAxis)
        return CommandUi{};
    if (id == main_cmd::CurrentWindow)
        return CommandUi{true, false};
    const CAxisWnd* axis = id == main_cmd::XAxis ? graph->XAxis() : graph->YAxis();
    return axis != nullptr ? CommandUi{true, axis->IsShown()} : CommandUi{};
}

bool FrameWindowMenu::ShiftHeld() const
{
    if (shiftHeld)
        return shiftHeld();
    // This asks the window system for the keys held now, not for the state left by the last event
    // Qt handled.
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
}

void FrameWindowMenu::OnRestoreAll()
{
    const int page = m_frame.Pages().Current();
    QMdiArea& area = m_frame.MdiArea();
    for (CMyWnd* window : m_frame.Windows()) {
        if (!window->IsOnPage(page))
            continue;
        area.setActiveSubWindow(window);
        window->showNormal();
    }
    // Tiling comes after the loop because Tile skips minimised windows; once restored, they get a
    // cell too.
    Tile(ShiftHeld());
}

void FrameWindowMenu::OnTile()
{
    Tile(ShiftHeld());
}

void FrameWindowMenu::Tile(bool vertical)
{
    QMdiArea& area = m_frame.MdiArea();
    std::vector<QMdiSubWindow*> tiled;
    // Creation order keeps each window's place the same whichever one is active.
    for (QMdiSubWindow* window : area.subWindowList(QMdiArea::CreationOrder))
        if (window->isVisible() && !window->isMinimized())
            tiled.push_back(window);
    const QRect client = area.viewport()->rect();
    // Cell i belongs to tiled[i], so Cells must not return more cells than the count passed to it.
    const auto cells = TileGrid::Cells(static_cast<int>(tiled.size()), client.width(), client.height(), vertical);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // A maximised window goes back to its normal state first, so that the cell becomes its
        // normal geometry.
        if (tiled[i]->isMaximized())
            tiled[i]->showNormal();
        tiled[i]->setGeometry(cells[i].x, cells[i].y, cells[i].width, cells[i].height);
    }
}

// Each shown window a title bar's height below and right of the one before, all of one size
// that leaves every title bar in view. The toolkit's own cascade sizes the windows by their
// size hints, which shrinks a graph window to its title bar.
void FrameWindowMenu::OnCascade()
{
    QMdiArea& area = m_frame.MdiArea();
    std::vector<QMdiSubWindow*> shown;
    for (QMdiSubWindow* window : area.subWindowList(QMdiArea::CreationOrder))
        if (window->isVisible() && !window->isMinimized())
            shown.push_back(window);
    // Both shown.front() and size() - 1 below need at least one window.
    if (shown.empty())
        return;
    const QRect client = area.viewport()->rect();
    const int step = std::max(area.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, shown.front()), 16);
    const int offset = step * static_cast<int>(shown.size() - 1);
    // With a client 1200 wide and a step of 30, 4 windows give an offset of 90 and a width of
    // 1110. With 21 windows the offset is 600, and the two-thirds floor of 800 wins over the
    // remaining 600.
    const int width = std::max(client.width() - offset, client.width() * 2 / 3);
    const int height = std::max(client.height() - offset, client.height() * 2 / 3);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (shown[i]->isMaximized())
            shown[i]->showNormal();
        const int at = step * static_cast<int>(i);
        // The cap keeps the far edges inside the client. In the case of 21 windows x stops at 400,
        // reached from i = 14, where 30 * 14 would be 420.
        shown[i]->setGeometry(std::min(at, client.width() - width), std::min(at, client.height() - height), width, height);
        // Raising in the same order puts each window over the one before it, with the last on top.
        shown[i]->raise();
    }
}

void FrameWindowMenu::OnArrangeIcons()
{
    mdi_icons::Arrange(m_frame.MdiArea());
}

void FrameWindowMenu::OnHelp(bool topics)
{
    const std::filesystem::path page = HelpPage(m_app.ProgramFolder());
    // The page is looked for on each call, and a missing one is reported with its path before any
    // viewer is made.
    if (!std::filesystem::exists(page)) {
        m_app.Messages().ErrMsg(plat::format(sorvikStrings().get(app_ids::HELP_MISSING), page.string()));
        return;
    }
    // The guarded pointer turns null if the viewer is destroyed, and a new one is then made;
    // otherwise the same window is used again.
    if (!m_help)
        m_help = new HelpViewer(&m_frame);
    m_help->ShowPage(page, topics ? QStringLiteral("topics") : QString());
}
