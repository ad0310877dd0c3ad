/*
 * Joins the post-processing window manager, CPostMan, to the frame and the kernel. The constructor
 * hands it a set of callbacks for placing windows and for reading and writing configuration
 * blocks, and registers save and restore handlers with the frame. After that, kernel notices
 * become calls on the manager, and the windows manager dialog edits copies of its descriptors that
 * replace the old ones only on OK. The manager keeps its own page count and current page, so these
 * are copied from the frame before windows are made again.
 */
#include "main/frame/app/FramePostWindows.h"

#include "common/ui/DialogRunner.h"
#include "kernel/core/CKernel.h"
#include "kernel/core/KernelNotify.h"
#include "main/frame/app/CMainApp.h"
#include "main/frame/app/CMainFrame.h"
#include "main/datafiles/SorvikStrings.h"
#include "main/frame/measurement/FrameNotifyCodes.h"
#include "main/frame/menu/CommandHandlers.h"
#include "main/frame/menu/MainCommands.h"
#include "main/graphs/CMyWnd.h"
#include "main/post/windows/CPostMan.h"
#include "main/post/windows/CWindowsMan.h"
#include "main/post/windows/PostParams.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include "platform/Format.h"
#include "platform/UserPrompt.h"

// m_post3DData is built on m_kernel, so m_kernel must stay declared before it in the class.
FramePostWindows::FramePostWindows(CMainApp& app, CMainFrame& frame)
    : m_app(app), m_frame(frame), m_kernel(app.Kernel()), m_histogramKernel(app.Kernel()),
      m_post3DData(app.Kernel(), m_kernel)
{
    CPostMan::Host host;
    host.adopt = [this](CMyWnd& window) {
        m_frame.MdiArea().addSubWindow(&window);
        window.setGeometry(0, 0, 450, 300);
        m_frame.AdoptWindow(&window);
    };
    host.release = [this](CMyWnd& window) {
        m_frame.RemoveWindow(&window);
        m_frame.MdiArea().removeSubWindow(&window);
    };
    // The bytes are copied out, so the manager does not depend on the kernel's pointer staying
    // valid. No block gives nullopt, which differs from a block of length 0, an empty vector.
    host.getBlock = [this](std::uint32_t id) -> std::optional<std::vector<std::uint8_t>> {
        std::uint32_t length = 0;
        const std::uint8_t* block = m_app.Kernel().GetBlockPtr_T(id, &length);
        if (block == nullptr)
            return std::nullopt;
        return std::vector<std::uint8_t>(block, block + length);
    };
    host.putBlock = [this](std::uint32_t id, const std::vector<std::uint8_t>& bytes) {
        m_app.Kernel().UpdateConfigBlock(id, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    };
    host.removeBlock = [this](std::uint32_t id) { m_app.Kernel().RemoveBlock(id); };
    host.configVersion = [this] { return static_cast<int>(m_app.Kernel().tolmar_get_cfg_ver_maj()); };
    host.parametricNames = [this] { return ParametricNames(); };
    // The hook is tested at each call, not here, because the frame may set it after construction.
    host.reload = [this] {
        if (reloadDataFile)
            reloadDataFile();
    };
    host.histogramKernel = &m_histogramKernel;
    host.post3DData = &m_post3DData;
    host.modules = [this] { return Modules(); };
    m_postMan = std::make_unique<CPostMan>(frame.Environment(), m_kernel, std::move(host));
    // An empty source still installs the adapter's function, which then answers from the
    // measurement header.
    SetSchemeType(nullptr);
    // Registered last, because both handlers use m_postMan.
    m_stateOwner = frame.AddStateOwner([this] { RestoreState(); }, [this] { SaveState(); });
}

FramePostWindows::~FramePostWindows()
{
    // The handlers go before the manager does, or a save or restore in between would reach a null
    // m_postMan. The manager is then destroyed while the adapters and callbacks it was given still
    // exist.
    m_frame.RemoveStateOwner(m_stateOwner);
    m_postMan.reset();
}

void FramePostWindows::SetSchemeType(std::function<int()> schemeType)
{
    // A negative answer means no scheme is known. A source returning 6 gives 6, and 0 counts as an
    // answer too, while -1 or an empty source gives the header's locSchemeType as it is at the
    // time of the call.
    m_kernel.schemeType = [this, schemeType = std::move(schemeType)] {
        const int type = schemeType ? schemeType() : -1;
        return type >= 0 ? type : static_cast<int>(m_frame.MeasHeader().locSchemeType);
    };
}

void FramePostWindows::RegisterCommands(CommandHandlers& handlers)
{
    handlers.Set(main_cmd::WindowsManager, [this] { RunWindowsManager(); });
}

std::vector<std::string> FramePostWindows::ParametricNames() const
{
    CKernel& kernel = m_app.Kernel();
    // Board systems have two parametric inputs, the others four.
    const std::uint16_t system = kernel.GetSystemType();
    // Both bounds are included: type 5 gives two names, type 6 gives four.
    const std::uint32_t inputs = system >= 2 && system <= 5 ? 2 : 4;
    std::vector<std::string> names;
    for (std::uint32_t i = 0; i < inputs; ++i) {
        std::string name;
        kernel.H_GetParName(&name, i);
        // Added even if the kernel left it empty, so that a name's place in the list remains its
        // input number.
        names.push_back(name);
    }
    return names;
}

std::vector<post_params::Param> FramePostWindows::Modules() const
{
    CKernel& kernel = m_app.Kernel();
    std::vector<post_params::Param> modules;
    // Each entry keeps the channel's own number, not its place in the list, since channels that
    // answer neither 1 nor 2 are left out.
    for (std::uint32_t i = 0; i < kernel.H_GetMaxChannel(); ++i) {
        switch (kernel.IsEnableParametChan(i)) {
        case 1: modules.push_back({static_cast<int>(i), kernel.H_GetChanString(i, 0, 1, -1)}); break;
        // The size is read before the entry is added: if channels 0 and 3 are the first two listed
        // and 3 has no name, it becomes "P02" with number 3.
        case 2: modules.push_back({static_cast<int>(i), plat::format("P%02d", modules.size() + 1)}); break;
        default: break;
        }
    }
    return modules;
}

void FramePostWindows::RestoreState()
{
    // The present windows are closed first, and the frame's pages are passed on before the saved
    // windows are made.
    m_postMan->CloseAll();
    m_postMan->SetPageCount(m_frame.Pages().Count());
    m_postMan->SetCurPage(m_frame.Pages().Current());
    m_postMan->RestoreWindows();
}

void FramePostWindows::SaveState()
{
    // Pages may have been added or removed since the last restore, so the count is taken afresh
    // before saving.
    m_postMan->SetPageCount(m_frame.Pages().Count());
    m_postMan->SaveAll();
}

void FramePostWindows::RunWindowsManager()
{
    CWindowsMan::Frame frame;
    frame.hasWindow = [this](int type) { return m_frame.FindWindowByType(type) != nullptr; };
    frame.restoreWindow = [this](int type, int mode) { m_frame.ToggleGraphWindow(type, mode); };
    frame.parametricNames = ParametricNames();
    // Built from the names set on the line above, so the two lines must keep this order.
    frame.dependenceKeys = post_params::DependenceList(sorvikStrings(), frame.parametricNames);
    frame.title = [this](TAG_POST_WND_DESC& desc) { return m_postMan->Title(desc); };
    frame.histogramKeys = post_params::HistogramList(sorvikStrings());
    frame.modules = Modules();
    frame.histTitle = [this](TAG_HIST_WND_DESC& desc) { return m_postMan->Title(desc); };
    CWindowsMan dialog(sorvikStrings(), std::move(frame), &m_app.Prompt(), &m_frame);
    dialog.SetData(m_postMan->Descriptors(), m_postMan->HistDescriptors());
    const int answer = DialogRunner::run(dialog);
    // Reported for every answer, a cancelled dialog included.
    if (setWndManValue)
        setWndManValue(answer);
    // Any other answer leaves the dependence and histogram windows as they were, but graph windows
    // already toggled through restoreWindow stay toggled.
    if (answer == plat::IDOK) {
        m_postMan->SetPageCount(m_frame.Pages().Count());
        m_postMan->SetCurPage(m_frame.Pages().Current());
        m_postMan->Rebuild(dialog.GetData(), dialog.GetHistData());
    }
    m_frame.ShowCurrentPage();
}

void FramePostWindows::OnKernelNotify(std::uint32_t code, std::intptr_t argument)
{
    switch (code) {
    case KN_STARTSYSTEM:
        m_postMan->SetStartTime(static_cast<std::uint32_t>(m_frame.MeasHeader().startTime));
        break;
    case KN_READYNEW:
        // The flag tells located data from plain hits: false here, true when a batch has been
        // located.
        m_postMan->OnNewData(m_frame.MeasHeader().locContentFlags, false);
        break;
    case KN_STOPLOC:
        // The located hits of the batch, with their coordinates and located amplitudes.
        m_postMan->OnNewData(m_frame.MeasHeader().locContentFlags, true);
        break;
    case KN_READYLOC:
        m_postMan->RecalcWindows(static_cast<std::uint32_t>(m_frame.MeasHeader().startTime));
        break;
    case KN_LOCWINDOWSCMD:
        // The only notice whose argument is used.
        m_postMan->OnViewNotify(static_cast<int>(argument));
        break;
    default:
        break;
    }
}

void FramePostWindows::ForgetData()
{
    // The kernel's arrays of a file read are empty by now: the windows recount nothing.
    m_postMan->RecalcWindows(static_cast<std::uint32_t>(m_frame.MeasHeader().startTime));
}

void FramePostWindows::OnDataFileLoading()
{
    m_postMan->RecalcWindows(static_cast<std::uint32_t>(m_frame.MeasHeader().startTime));
}
