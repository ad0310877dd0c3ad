/*
 * Answers the graph set-up dialog by forwarding to the frame, the application and the kernel, and
 * keeps the default additional line that the time windows share. SetDefaultAdditionalLine only
 * stores the line; UpdateWindowsFromData hands the stored line to the graph windows, so a change
 * shows once both have run in that order. Negative channel and parameter numbers are answered
 * here, because the kernel calls take unsigned numbers.
 */
#include "main/frame/app/FrameGraphDialogs.h"

#include "kernel/core/CKernel.h"
#include "kernel/hardware/COrvaneHard.h"
#include "main/frame/app/CMainApp.h"
#include "main/frame/app/CMainFrame.h"
#include "main/frame/measurement/FrameNotifyCodes.h"
#include "main/graphs/CGraphFrameWnd.h"
#include "main/graphs/CGraphWnd.h"
#include "platform/UserPrompt.h"

namespace {

// The parametric windows draw the parameter lines themselves and take no additional line.
bool TakesAdditionalLine(const CMyWnd& window)
{
    // Both ends are excluded: a time window of type 199 or 204 takes the line, one of type 200 or
    // 203 does not.
    return window.IsTimeWindow() && (window.WindowType() < 200 || window.WindowType() > 203);
}

// The location windows' command that asks for their background again.
constexpr plat::Messenger::LParam kBackgroundArgument = 1;

} // namespace

FrameGraphDialogs::FrameGraphDialogs(CMainApp& app, CMainFrame& frame)
    : m_app(app), m_frame(frame), m_kernel(app.Kernel())
{
}

std::optional<COLORREF> FrameGraphDialogs::ChooseColor(COLORREF initial)
{
    return m_frame.Services().ChooseColor(initial);
}

std::optional<std::filesystem::path> FrameGraphDialogs::PromptFileName(bool open, const std::string& filter,
                                                                       const std::string& defaultExt)
{
    std::filesystem::path chosen;
    // Any answer but OK becomes nullopt, so a cancelled prompt cannot be taken for an empty path.
    if (m_app.PromptFileName(chosen, open ? 1 : 0, filter, defaultExt, {}, {}) != plat::IDOK)
        return std::nullopt;
    return chosen;
}

int FrameGraphDialogs::LengthUnitKind() const
{
    const COrvaneHard* hard = m_kernel.GetHardPtr();
    return hard != nullptr ? static_cast<int>(hard->GetLengthUnit()) : 0;
}

// Null points change the attributes alone: the earlier points and range stay, and minY and maxY
// are ignored. An empty list, in contrast, clears the points and takes the new range.
void FrameGraphDialogs::SetDefaultAdditionalLine(const AdditionalLineSettings& settings,
                                                 const std::vector<PointI>* points, std::int32_t minY,
                                                 std::int32_t maxY)
{
    m_line = settings;
    if (points != nullptr) {
        m_points = *points;
        m_minY = minY;
        m_maxY = maxY;
        // Rebuilt from m_points so that both lists keep the same count and order; without the
        // clear, each call would append to the old points.
        m_loadPoints.clear();
        for (const PointI& point : m_points)
            m_loadPoints.push_back({point.x, point.y});
    }
}

void FrameGraphDialogs::UpdateWindowsFromData()
{
    const std::vector<CMyWnd*> windows = m_frame.Windows();
    for (CMyWnd* window : windows) {
        auto* graph = qobject_cast<CGraphFrameWnd*>(window);
        // The cast gives null for windows of other classes, so it has to be tested before Graph()
        // is called.
        if (graph == nullptr || graph->Graph() == nullptr || !TakesAdditionalLine(*window))
            continue;
        graph->Graph()->Model().SetAdditionalLine(m_line, static_cast<std::uint32_t>(m_points.size()),
                                                  m_points.data(), m_minY, m_maxY);
        graph->Graph()->Invalidate();
    }
}

void FrameGraphDialogs::ApplyBackColorToAll(COLORREF colour)
{
    m_kernel.m_crGraphBack = colour;
    // The call takes no colour, so m_crGraphBack must be set first.
    m_kernel.D_SetBackColorToAll();
    if (m_frame.NotifyTarget() != 0)
        m_app.Messenger().post(m_frame.NotifyTarget(), CMainFrame::WM_KERNEL_NOTIFY, KN_LOCWINDOWSCMD,
                               kBackgroundArgument);
}

int FrameGraphDialogs::MaxChannel() const
{
    return static_cast<int>(m_kernel.H_GetMaxChannel());
}

int FrameGraphDialogs::IsEnableParametChan(int channel) const
{
    // Cast to unsigned, channel -1 would become 4294967295.
    return channel < 0 ? 0 : m_kernel.IsEnableParametChan(static_cast<std::uint32_t>(channel));
}

std::string FrameGraphDialogs::ChannelName(int channel) const
{
    return channel < 0 ? std::string() : m_kernel.H_GetChanString(static_cast<std::uint32_t>(channel), 0, 0, 0);
}

std::string FrameGraphDialogs::ParName(int index) const
{
    std::string name;
    if (index >= 0)
        m_kernel.H_GetParName(&name, static_cast<std::uint32_t>(index));
    return name;
}

int FrameGraphDialogs::SystemType() const
{
    return m_kernel.GetSystemType();
}

COLORREF FrameGraphDialogs::ChannelColor(int channel) const
{
    return channel < 0 ? 0 : m_kernel.H_GetChannelColor(static_cast<std::uint32_t>(channel));
}

COLORREF FrameGraphDialogs::TotalColor() const
{
    return m_kernel.H_GetTotalColor();
}

void FrameGraphDialogs::ShowFileError(const std::string& pathUtf8, const FileError& error)
{
    m_kernel.ShowFileError(pathUtf8, error);
}
