/*
 * Starts the data export, the waveform export and the recovery of a data file, and is the host
 * these three helpers call back. A menu command enters a helper, which returns here for its file
 * prompts, questions, kernel values, error messages and progress display. They share one progress
 * dialog, created by ShowProgress when there is none and destroyed by ProgressEnd; between the
 * two, the text, position and cancel calls do nothing if no dialog exists. Once the session is
 * ending, file errors stay silent and AskTerminate agrees without asking.
 */
#include "main/frame/app/FrameExports.h"

#include "common/ui/CLoadProgressDlg.h"
#include "kernel/core/CKernel.h"
#include "main/frame/app/CMainApp.h"
#include "main/frame/app/CMainFrame.h"
#include "main/frame/app/FolderTypes.h"
#include "main/frame/files/ImageExportChannels.h"
#include "main/datafiles/SorvikStrings.h"
#include "main/frame/menu/CommandHandlers.h"
#include "main/frame/menu/MainCommands.h"
#include "main/frame/services/AppStringIds.h"
#include "main/frame/services/FilePrompts.h"
#include "platform/Format.h"
#include "platform/SessionEnd.h"
#include "platform/StringTable.h"
#include "platform/UserPrompt.h"

namespace {

constexpr const char* kRecoveryFilter = "Orvane data (*.qrd, *.dat)|*.qrd;*.dat|All files ( *.* )|*.*||";

// "*.txt" and "txt" name the same default extension.
std::string BareExtension(const std::string& extension)
{
    const std::size_t dot = extension.rfind('.');
    return dot == std::string::npos ? extension : extension.substr(dot + 1);
}

} // namespace

FrameExports::FrameExports(CMainApp& app, CMainFrame& frame)
    : m_app(app), m_frame(frame), m_kernel(app.Kernel()),
      m_checker(app.Messages(), &app.Kernel().m_nOscFileVersion), m_dataExport(*this), m_oscExport(*this),
      m_recovery(*this)
{
}

// Defined here, where CLoadProgressDlg is a complete type, as destroying m_progress requires.
FrameExports::~FrameExports() = default;

void FrameExports::RegisterCommands(CommandHandlers& handlers)
{
    handlers.Set(main_cmd::ExportData, [this] { ExportData(); });
    handlers.Set(main_cmd::ExportOscData, [this] { ExportOscData(); });
    handlers.Set(main_cmd::RecoverDataFile, [this] { OnRecoverDataFile(); });
}

void FrameExports::ExportData()
{
    const std::vector<std::filesystem::path> written = m_dataExport.ExportData();
    // With nothing written the status bar keeps its former text; otherwise it lists the bare file
    // names, such as "a.txt, b.txt".
    if (written.empty())
        return;
    std::string names;
    for (const auto& path : written)
        names += (names.empty() ? "" : ", ") + path.filename().string();
    m_frame.Services().SetStatusText(0, plat::format(sorvikStrings().get(app_ids::EXPORT_FINISHED), names));
}

CDataFileRecovery::Outcome FrameExports::OnRecoverDataFile()
{
    // Runs before the recovery, whose prompts ask the application for their starting folder.
    if (enterProjectFolder)
        enterProjectFolder();
    const CDataFileRecovery::Outcome outcome = m_recovery.OnRecoverDataFile();
    // Closes the dialog whatever the outcome, so a recovery that stopped early leaves none on the
    // screen.
    ProgressEnd();
    return outcome;
}

const std::uint8_t* FrameExports::ExportInfo()
{
    return m_kernel.H_GetExportInfo();
}

void FrameExports::ShowFileError(const std::string& path, const FileError& error)
{
    // An export dropped because the session ends is no fault to tell: nobody reads it.
    if (SessionEnd::Begun())
        return;
    m_kernel.ShowFileError(path, error);
}

bool FrameExports::PromptInputs(std::vector<std::filesystem::path>& paths, const std::string& filter,
                                const std::string& extension)
{
    // "*.osc" and "osc" both lead to the waveform folder; any other extension, "OSC" in capitals
    // included, leads to the data folder.
    const std::filesystem::path folder =
        m_app.GetFolder(BareExtension(extension) == "osc" ? folder_types::kOsc : folder_types::kData, 0, {});
    return m_app.Prompts().PromptFileNames(paths, filter, BareExtension(extension), folder) == plat::IDOK;
}

int FrameExports::AskYesNoCancel(const std::string& text, const std::string& caption)
{
    const int answer = m_app.Prompt().messageBox(text, caption, plat::MB_YESNOCANCEL | plat::MB_ICONQUESTION);
    // Yes gives 1, No gives 0 and any other answer -1, so a caller must not test the result as a
    // plain truth value.
    return answer == plat::IDYES ? 1 : answer == plat::IDNO ? 0 : -1;
}

bool FrameExports::PromptOutput(std::filesystem::path& path, const std::string& filter, const std::string& extension)
{
    // The incoming path supplies the proposed name and folder; it is replaced only after OK, so a
    // cancelled prompt leaves it as it was.
    std::filesystem::path chosen;
    if (m_app.PromptFileName(chosen, 0, filter, BareExtension(extension), path.filename().string(),
                             path.parent_path()) != plat::IDOK)
        return false;
    path = chosen;
    return true;
}

bool FrameExports::ReadChannels(BinaryFile& file, std::uint64_t offset, std::uint64_t, ExportChannels& channels)
{
    const COrvaneHard* hard = m_kernel.GetHardPtr();
    // Without a controller object the result is false and the file is not touched.
    return hard != nullptr && ImageExportChannels::Read(file, offset, *hard, channels);
}

std::uint32_t FrameExports::ChannelThresh(int channel)
{
    return m_kernel.H_GetChannelThresh(channel);
}

double FrameExports::ConvertEnergy(const TAG_EV_DATA_OUT& hit)
{
    return m_kernel.ConvertEnergy(&hit);
}

double FrameExports::ConvertEnergy(const TAG_EV_AVG_OUT& average)
{
    return m_kernel.ConvertEnergy(&average);
}

const std::vector<TAG_SDO_WAVE>* FrameExports::OpenWaveList()
{
    return openWaveList ? openWaveList() : nullptr;
}

void FrameExports::ShowProgress(const std::string& caption)
{
    // An existing dialog is reused with a new caption and its position back at 0. If creation
    // fails, m_progress stays null and the next call tries again.
    if (!m_progress) {
        auto progress = std::make_unique<CLoadProgressDlg>(sorvikStrings());
        // The work goes on without a dialog that cannot be shown.
        if (!progress->Create(&m_frame))
            return;
        progress->SetRange(0, 100);
        progress->SetStep(1);
        m_progress = std::move(progress);
    }
    m_progress->setWindowTitle(QString::fromStdString(caption));
    m_progress->SetPos(0);
}

void FrameExports::ProgressStart(const std::string& caption, const std::string& text)
{
    ShowProgress(caption);
    ProgressText(text);
}

void FrameExports::ProgressText(const std::string& text)
{
    if (m_progress)
        m_progress->SetText(text);
}

void FrameExports::ProgressPos(int percent)
{
    if (m_progress)
        m_progress->SetPos(percent);
}

bool FrameExports::ProgressCancelled()
{
    if (!m_progress || !m_progress->IsCancelled())
        return false;
    // A cancel request is reported once and then cleared, so if the operator declines to
    // terminate, the work runs on until cancel is pressed again.
    m_progress->ClearCancel();
    return true;
}

bool FrameExports::AskTerminate()
{
    // The session ends: the operation does, without a question.
    if (SessionEnd::Begun())
        return true;
    return m_app.Prompt().messageBox("Terminate operation?", sorvikStrings().get(CMainApp::kAppNameText),
                                     plat::MB_YESNO | plat::MB_ICONQUESTION) == plat::IDYES;
}

void FrameExports::ProgressEnd()
{
    m_progress.reset();
}

bool FrameExports::PromptSource(std::filesystem::path& source)
{
    return PromptDataFile(source, true);
}

bool FrameExports::PromptTarget(std::filesystem::path& target)
{
    return PromptDataFile(target, false);
}

bool FrameExports::PromptDataFile(std::filesystem::path& path, bool open)
{
    // The two calls take opposite flags: for opening, GetFolder gets 0 and PromptFileName gets 1;
    // for saving, 1 and 0.
    const std::filesystem::path folder = m_app.GetFolder(folder_types::kData, open ? 0 : 1, {});
    return m_app.PromptFileName(path, open ? 1 : 0, kRecoveryFilter, "qrd", {}, folder) == plat::IDOK;
}

void FrameExports::InfoMsg(const std::string& text)
{
    m_app.Messages().InfoMsg(text);
}

bool FrameExports::YesNoMsg(const std::string& text)
{
    return m_app.Messages().YesNoMsg(text) != 0;
}

void FrameExports::ProgressTitle(const std::string& title)
{
    // Only the caption and position change; a text set earlier by ProgressText is not cleared
    // here.
    ShowProgress(title);
}
