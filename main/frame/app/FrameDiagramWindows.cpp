#include "main/frame/app/FrameDiagramWindows.h"

#include "kernel/data/DataManCodes.h"
#include "kernel/core/CKernel.h"
#include "main/frame/app/CMainApp.h"
#include "main/frame/app/CMainFrame.h"
#include "main/datafiles/SorvikStrings.h"
#include "main/frame/menu/CommandHandlers.h"
#include "main/frame/menu/MainCommands.h"
#include "main/graphs/CLocDynWnd.h"
#include "main/graphs/CSHDiagramWnd.h"
#include "main/graphs/ILoadLineSource.h"
#include "platform/Format.h"
#include "platform/StringTable.h"
#include "platform/UserPrompt.h"

#include <QMdiArea>

namespace {

// "Time, [s]", the criterion's X axis in its title.
constexpr std::uint32_t kTimeAxisText = 21077;
// Why the criterion's window stays empty on a file read without a load line.
constexpr std::uint32_t kNoLoadLineText = 26641;
constexpr int kWidth = 450;
constexpr int kHeight = 300;

} // namespace

FrameDiagramWindows::FrameDiagramWindows(CMainApp& app, CMainFrame& frame, const ILoadLineSource& loadLine)
    : m_app(app), m_frame(frame), m_loadLine(loadLine), m_kernel(app.Kernel())
{
}

FrameDiagramWindows::~FrameDiagramWindows()
{
    Close(m_locDyn.data());
    Close(m_shDiagram.data());
}

void FrameDiagramWindows::RegisterCommands(CommandHandlers& handlers)
{
    handlers.Set(main_cmd::LocDynCriterion, [this] { OnLocDynCriterion(); });
    handlers.Set(main_cmd::SHDiagram, [this] { OnSHDiagram(); });
}

CLocDynWnd* FrameDiagramWindows::LocDynWindow() const
{
    return m_locDyn.data();
}

CSHDiagramWnd* FrameDiagramWindows::SHDiagramWindow() const
{
    return m_shDiagram.data();
}

bool FrameDiagramWindows::Close(CGraphFrameWnd* window)
{
    if (window == nullptr)
        return false;
    m_frame.RemoveWindow(window);
    m_frame.MdiArea().removeSubWindow(window);
    delete window;
    return true;
}

void FrameDiagramWindows::Place(CGraphFrameWnd& window)
{
    m_frame.MdiArea().addSubWindow(&window);
    // The window starts with the kernel's next averaging, like the windows of the desktop.
    m_app.Messenger().post(window.MessageTarget(), WM_QUERYDATA, QUERYSTART, 0);
    // Shown on the current page only, where it keeps its first place.
    m_frame.AdoptWindow(&window);
    window.HideOnAllPages();
    window.ShowOnPage(m_frame.Pages().Current(), false);
    window.show();
    window.setGeometry(0, 0, kWidth, kHeight);
    window.StoreCurrentPage();
}

void FrameDiagramWindows::OnLocDynCriterion()
{
    if (Close(m_locDyn.data()))
        return;
    const plat::StringTable& strings = sorvikStrings();
    const std::string title = plat::format("%s%s%s", strings.get(CLocDynWnd::kTitleId), std::string(" / "),
                                           strings.get(kTimeAxisText));
    auto* window = new CLocDynWnd(m_frame.Environment(), m_kernel, m_loadLine);
    if (!window->Create(title)) {
        delete window;
        return;
    }
    m_locDyn = window;
    window->InitGraph();
    Place(*window);
    // Without a load line the criterion has nothing to weigh: the file is not read for it, and
    // the operator, who would see an empty window, is told why.
    if (m_loadLine.LoadLineShown()) {
        if (reloadDataFile)
            reloadDataFile();
    } else if (m_app.Kernel().m_bDataLoaded != 0) {
        m_app.Prompt().messageBox(sorvikStrings().get(kNoLoadLineText), sorvikStrings().get(CMainApp::kAppNameText),
                                  plat::MB_OK | plat::MB_ICONINFORMATION);
    }
}

void FrameDiagramWindows::OnSHDiagram()
{
    if (Close(m_shDiagram.data()))
        return;
    auto* window = new CSHDiagramWnd(m_frame.Environment(), m_kernel);
    if (!window->Create(sorvikStrings().get(CSHDiagramWnd::kTitleId))) {
        delete window;
        return;
    }
    m_shDiagram = window;
    window->InitGraph();
    Place(*window);
    if (reloadDataFile)
        reloadDataFile();
}
