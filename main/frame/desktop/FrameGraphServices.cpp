/*
 * Answers the graph windows' requests from state the frame fills in through setters, and falls
 * back to a default or does nothing where a source is not set. A published axis change is stored
 * first and then sent round by a posted refresh, which reaches the windows through ForEachGraph.
 * The window list is a plain pointer that stays null until SetWindows, so the methods that use it
 * test it first.
 */
#include "main/frame/desktop/FrameGraphServices.h"

#include "common/ui/FileDialogColumns.h"
#include "common/CMsgMan.h"
#include "common/ui/FileDialogFilter.h"
#include "main/frame/desktop/GraphWindowList.h"
#include "main/graphs/CGraphFrameWnd.h"
#include "main/graphs/CGraphWnd.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QTimer>

#include <filesystem>

FrameGraphServices::FrameGraphServices(QMainWindow& frame, const CMsgMan& messages)
    : m_frame(frame), m_messages(messages)
{
}

void FrameGraphServices::SetTool(Tool tool, bool on)
{
    // Needed because the commands below toggle: asking for zoom while it is already on would
    // otherwise switch it off.
    if (IsToolOn(tool) == on)
        return;
    // The modes switch by toggling, with the exclusions of the menu's commands.
    switch (tool) {
    case Tool::Zoom: m_modes.OnZoomIn(nullptr, {}); break;
    case Tool::Shift: m_modes.OnShift(); break;
    case Tool::Polygon: m_modes.OnRegion(nullptr); break;
    }
}

bool FrameGraphServices::IsToolOn(Tool tool) const
{
    switch (tool) {
    case Tool::Zoom: return m_modes.ZoomMode();
    case Tool::Shift: return m_modes.ShiftMode();
    case Tool::Polygon: return m_modes.RegionMode();
    }
    return false;
}

void FrameGraphServices::SetStatusText(int pane, const std::string& text)
{
    // With a sink set, the labels of the status bar are left alone.
    if (m_statusSink) {
        m_statusSink(pane, text);
        return;
    }
    // A label is matched by its "pane" property; one without the property reads as pane 0.
    const QList<QLabel*> panes = m_frame.statusBar()->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    for (QLabel* label : panes)
        if (label->property("pane").toInt() == pane)
            label->setText(QString::fromStdString(text));
}

std::optional<std::filesystem::path> FrameGraphServices::PromptSaveFile(const std::string& filter,
                                                                        const std::string& defaultExt)
{
    QFileDialog dialog(&m_frame);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(FileDialogFilter::ToQt(filter));
    dialog.setDefaultSuffix(QString::fromStdString(defaultExt));
    dialog.setDirectory(QString::fromStdString(CurrentFolder().string()));
    file_dialog_columns::Fit(dialog);
    // A cancelled dialog gives no path, so the caller can tell it from a chosen file.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return std::filesystem::path(dialog.selectedFiles().front().toStdString());
}

std::string FrameGraphServices::MarkerText(std::size_t index) const
{
    return index < m_markerTexts.size() ? m_markerTexts[index] : std::string();
}

void FrameGraphServices::ShowCurrentPage()
{
    if (m_showCurrentPage)
        m_showCurrentPage();
}

std::string FrameGraphServices::MainTitle() const
{
    return m_frame.windowTitle().toStdString();
}

void FrameGraphServices::PublishAxisValues(const AppAxisValues& values, int code)
{
    // Stored before the code is tested, so SharedAxisValues returns the new values even for codes
    // that refresh nothing.
    m_axisValues = values;
    if (m_windows == nullptr || (code != 6 && code != 11))
        return;
    // Posted: the publishing axis finishes its own change before every frame follows.
    QTimer::singleShot(0, &m_frame, [this, code] {
        // Only 6 and 11 get this far, so the else branch stands for 11. The frame is the timer's
        // context, which drops a pending refresh if the frame is destroyed first.
        if (code == 6)
            RefreshGraphSettings(0);
        else
            RefreshGraphStyle();
    });
}

void FrameGraphServices::ForEachGraph(const std::function<void(CGraphFrameWnd&)>& action)
{
    if (m_windows == nullptr)
        return;
    // A copy: a window may leave the list meanwhile.
    const std::vector<CMyWnd*> windows = m_windows->Windows();
    // A 3D window that is not a graph frame ignores the action and reapplies its general
    // parameters, so both refreshes do the same to it. Other windows are passed over.
    for (CMyWnd* window : windows)
        if (auto* graph = qobject_cast<CGraphFrameWnd*>(window))
            action(*graph);
        else if (window->Is3DWindow())
            window->ApplyGeneralParams();
}

void FrameGraphServices::RefreshGraphSettings(long argument)
{
    ForEachGraph([argument](CGraphFrameWnd& graph) { graph.OnUpdateGraphSettings(argument); });
}

void FrameGraphServices::RefreshGraphStyle()
{
    ForEachGraph([](CGraphFrameWnd& graph) { graph.OnUpdateGraphStyle(); });
}

std::optional<COLORREF> FrameGraphServices::ChooseColor(COLORREF initial)
{
    const QColor chosen = QColorDialog::getColor(QColor(GetRValue(initial), GetGValue(initial), GetBValue(initial)), &m_frame);
    if (!chosen.isValid())
        return std::nullopt;
    // Rebuilt channel by channel because COLORREF keeps red in the lowest byte: pure red is
    // 0x0000FF here but 0xFF0000 in Qt's order.
    return RGB(chosen.red(), chosen.green(), chosen.blue());
}

const GraphModel* FrameGraphServices::FindGraphByType(std::int32_t windowType) const
{
    if (m_windows == nullptr)
        return nullptr;
    // The cast passes null through, so a missing window, a window of another class and a frame
    // without a graph all end in null.
    auto* graph = qobject_cast<CGraphFrameWnd*>(m_windows->FindWindowByType(windowType));
    return graph != nullptr && graph->Graph() != nullptr ? &graph->Graph()->Model() : nullptr;
}

std::filesystem::path FrameGraphServices::CurrentFolder() const
{
    // With an error code the call does not throw; on failure the folder is an empty path.
    std::error_code ec;
    return std::filesystem::current_path(ec);
}

void FrameGraphServices::ShowMessage(const std::string& text)
{
    m_messages.ErrMsg(text);
}
