#include "main/frame/app/FrameCriteria.h"

#include "common/ui/DialogRunner.h"
#include "kernel/core/CKernel.h"
#include "main/frame/app/CMainApp.h"
#include "main/frame/app/CMainFrame.h"
#include "main/datafiles/SorvikStrings.h"
#include "main/frame/measurement/FrameNotifyCodes.h"
#include "main/frame/menu/CommandHandlers.h"
#include "main/frame/menu/MainCommands.h"
#include "kernel/core/KernelNotify.h"
#include "main/post/criteria/CAmpCriterionDlg.h"
#include "main/post/criteria/CEntropyWnd.h"
#include "main/post/criteria/CStatCriterionDlg.h"
#include "main/post/criteria/engine/StatCriterionInputs.h"
#include "platform/Utf.h"

#include <QMdiArea>

#include <limits>
#include "platform/UserPrompt.h"

FrameCriteria::FrameCriteria(CMainApp& app, CMainFrame& frame)
    : m_app(app), m_frame(frame), m_entropyKernel(app.Kernel())
{
    m_stateOwner = frame.AddStateOwner([this] { RestoreState(); }, [this] { SaveState(); });
    Publish();
}

FrameCriteria::~FrameCriteria()
{
    CloseEntropyWindow();
    m_frame.RemoveStateOwner(m_stateOwner);
}

void FrameCriteria::RegisterCommands(CommandHandlers& handlers)
{
    handlers.Set(main_cmd::AmpCriterion, [this] { OnAmpCriterion(); });
    handlers.Set(main_cmd::StatisticCriterion, [this] { OnClassEntropy(); });
}

void FrameCriteria::OnAmpCriterion()
{
    CAmpCriterionDlg dialog(sorvikStrings(), &m_app.Prompt(), &m_frame);
    TAG_AMP_CRITERION criterion = m_ampCriterion.Criterion();
    dialog.SetSettings(criterion);
    if (DialogRunner::run(dialog) != plat::IDOK)
        return;
    dialog.GetSettings(criterion);
    m_ampCriterion.SetCriterion(criterion);
    Publish();
    if (m_app.Kernel().m_bDataLoaded == 0 || criterion.shown == 0)
        return;
    // The classes are those of located events: without a location scheme no map shows one,
    // and the operator is told so instead of being left with nothing.
    if (!locationInUse || !locationInUse()) {
        m_app.Prompt().messageBox(sorvikStrings().get(kNoLocationForClassesText),
                                  sorvikStrings().get(CMainApp::kAppNameText), plat::MB_OK | plat::MB_ICONINFORMATION);
        return;
    }
    // A reviewed file stays loaded after its reading is over: it is read again then too.
    if (reloadDataFile)
        reloadDataFile();
}

void FrameCriteria::RestoreState()
{
    std::uint32_t length = 0;
    const std::uint8_t* block = m_app.Kernel().GetBlockPtr_T(AmpCriterionRecord::CFG_BLOCK_AMP_CRITERION, &length);
    if (block != nullptr)
        m_ampCriterion.Read(std::vector<std::uint8_t>(block, block + length));
    else
        m_ampCriterion.Read(std::nullopt);
    m_restoredBlock = m_ampCriterion.Block();
    Publish();
}

void FrameCriteria::SaveState()
{
    // An unchanged criterion leaves the configuration as it was read (a missing block stays
    // missing): leaving the program without a change must not ask to save the configuration.
    const std::vector<std::uint8_t> bytes = m_ampCriterion.Block();
    if (bytes == m_restoredBlock)
        return;
    CKernel& kernel = m_app.Kernel();
    kernel.RemoveBlock(AmpCriterionRecord::CFG_BLOCK_AMP_CRITERION);
    kernel.UpdateConfigBlock(AmpCriterionRecord::CFG_BLOCK_AMP_CRITERION, bytes.data(),
                             static_cast<std::uint32_t>(bytes.size()));
    m_restoredBlock = bytes;
}

void FrameCriteria::Publish()
{
    m_frame.Services().SetAmpCriterion(m_ampCriterion.Criterion());
}

void FrameCriteria::OnClassEntropy()
{
    StatCriterionInputs::FitChannels(m_stat, m_app.Kernel().H_GetMaxChannel());
    const std::string data = dataFilePath ? dataFilePath() : std::string();
    const std::string defaultName = StatCriterionInputs::BaseName(data);
    const std::string proposed =
        StatCriterionInputs::ProposedName(data, plat::toUtf8(m_stat.resultFile.u16string()));
    if (!proposed.empty() && m_stat.dittoName != 0)
        m_stat.resultFile = std::filesystem::path(plat::toUtf16(proposed));

    CStatCriterionDlg dialog(sorvikStrings(), &m_app.Prompt(), &m_frame);
    dialog.SetSettings(m_stat);
    CKernel& kernel = m_app.Kernel();
    dialog.channelLabel = [&kernel](std::uint32_t channel) { return kernel.H_GetChanString(channel, 0, 1, -1); };
    dialog.defaultName = defaultName;
    dialog.proposedName = proposed;
    dialog.lastBrowsedName = &m_lastBrowsed;
    dialog.promptFile = [this](const std::string& filter, const std::string& extension, const std::string& proposed)
        -> std::optional<std::filesystem::path> {
        std::filesystem::path chosen;
        if (m_app.PromptFileName(chosen, 0, filter, extension, proposed, {}) != plat::IDOK)
            return std::nullopt;
        return chosen;
    };
    if (DialogRunner::run(dialog) != plat::IDOK)
        return;

    if (m_stat.showResults == 0) {
        CloseEntropyWindow();
        return;
    }
    CEntropyWnd* window = m_entropy ? m_entropy.data() : MakeEntropyWindow();
    if (window == nullptr)
        return;
    window->InitAxes();
    // A window the operator closed comes back with its points.
    window->show();
    if (m_stat.changed != 0)
        window->UpdateAxisTitles();
    const bool started = measurementStarted && measurementStarted();
    // A reviewed file stays loaded once its reading is over: the window is filled by reading
    // it again, not by the measurement.
    const bool loaded = kernel.m_bDataLoaded != 0;
    if (!loaded && (kernel.GetSystemState() != 0 || started))
        window->StartEvaluation(m_frame.MeasHeader());
    if (loaded && m_stat.changed != 0 && reloadDataFile)
        reloadDataFile();
}

CEntropyWnd* FrameCriteria::MakeEntropyWindow()
{
    auto* window = new CEntropyWnd(m_frame.Environment(), m_entropyKernel, m_stat);
    if (!window->Create()) {
        delete window;
        return nullptr;
    }
    m_entropy = window;
    window->fileHitsAvailable = [this]() -> std::uint32_t {
        // The file's hits per channel are not kept apart: its hit count bounds them all, and a
        // file that did not count them is not refused.
        const std::int32_t hits = m_frame.MeasHeader().pulsesSum;
        return hits < 0 ? std::numeric_limits<std::uint32_t>::max() : static_cast<std::uint32_t>(hits);
    };
    m_frame.MdiArea().addSubWindow(window);
    // One of the frame's windows: listed for printing and shown on the current page only.
    m_frame.AdoptWindow(window);
    window->HideOnAllPages();
    window->ShowOnPage(m_frame.Pages().Current(), false);
    window->setGeometry(0, 0, 450, 300);
    window->InitAxes();
    window->UpdateAxisTitles();
    window->show();
    window->StoreCurrentPage();
    return window;
}

void FrameCriteria::CloseEntropyWindow()
{
    if (!m_entropy)
        return;
    m_frame.RemoveWindow(m_entropy.data());
    m_frame.MdiArea().removeSubWindow(m_entropy);
    delete m_entropy.data();
}

void FrameCriteria::ForgetData()
{
    if (m_entropy)
        m_entropy->ForgetSamples();
}

void FrameCriteria::OnDataFileLoading()
{
    if (m_entropy)
        m_entropy->StartEvaluation(m_frame.MeasHeader());
}

void FrameCriteria::OnKernelNotify(std::uint32_t code, std::intptr_t argument)
{
    if (!m_entropy)
        return;
    switch (code) {
    case KN_STARTSYSTEM:
        m_entropy->StartEvaluation(m_frame.MeasHeader());
        break;
    case KN_READYNEW:
        m_entropy->OnNewData(false);
        break;
    case KN_STOPLOC:
        m_entropy->OnNewData(true);
        break;
    case KN_LOCWINDOWSCMD:
        m_entropy->OnKernelNotify(static_cast<int>(argument));
        break;
    default:
        break;
    }
}
