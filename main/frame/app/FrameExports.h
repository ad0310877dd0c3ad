#pragma once

#include "main/frame/files/CDataExport.h"
#include "main/frame/files/CDataFileRecovery.h"
#include "main/frame/files/COscExport.h"
#include "main/frame/files/IExportHost.h"
#include "main/frame/files/IRecoveryHost.h"
#include "main/datafiles/CFileHeaderChecker.h"

#include <functional>
#include <memory>
#include <vector>

class CKernel;
class CLoadProgressDlg;
class CMainApp;
class CMainFrame;
class CommandHandlers;

// The frame's side of the text exports of data and waveform files and of the data-file
// recovery: the program's file prompts and message boxes, a progress dialog over the frame,
// the export settings and conversions of the kernel, and each file's channel tables read from
// its own configuration image, apart from the kernel's configuration.
class FrameExports final : private IExportHost, private IRecoveryHost {
public:
    FrameExports(CMainApp& app, CMainFrame& frame);
    ~FrameExports() override;

    void RegisterCommands(CommandHandlers& handlers);
    // The text export of data files; the status line says which files were written.
    void ExportData();
    void ExportOscData() { m_oscExport.ExportOscData(); }
    CDataFileRecovery::Outcome OnRecoverDataFile();

    // The waveform file open in the frame, its waves matched to the exported hits; may be empty.
    std::function<const std::vector<TAG_SDO_WAVE>*()> openWaveList;
    // Makes the open project's folder current, where the prompts start; may be empty.
    std::function<void()> enterProjectFolder;

    // The progress dialog while an export or a recovery runs, else null.
    CLoadProgressDlg* Progress() const { return m_progress.get(); }

private:
    // IExportHost
    const std::uint8_t* ExportInfo() override;
    const CFileHeaderChecker& Checker() override { return m_checker; }
    void ShowFileError(const std::string& path, const FileError& error) override;
    bool PromptInputs(std::vector<std::filesystem::path>& paths, const std::string& filter,
                      const std::string& extension) override;
    int AskYesNoCancel(const std::string& text, const std::string& caption) override;
    bool PromptOutput(std::filesystem::path& path, const std::string& filter, const std::string& extension) override;
    bool ReadChannels(BinaryFile& file, std::uint64_t offset, std::uint64_t length,
                      ExportChannels& channels) override;
    std::uint32_t ChannelThresh(int channel) override;
    double ConvertEnergy(const TAG_EV_DATA_OUT& hit) override;
    double ConvertEnergy(const TAG_EV_AVG_OUT& average) override;
    const std::vector<TAG_SDO_WAVE>* OpenWaveList() override;
    void ProgressStart(const std::string& caption, const std::string& text) override;
    void ProgressText(const std::string& text) override;
    void ProgressPos(int percent) override;
    bool ProgressCancelled() override;
    bool AskTerminate() override;
    void ProgressEnd() override;

    // IRecoveryHost
    bool PromptSource(std::filesystem::path& source) override;
    bool PromptTarget(std::filesystem::path& target) override;
    void InfoMsg(const std::string& text) override;
    bool YesNoMsg(const std::string& text) override;
    void ProgressTitle(const std::string& title) override;

    // The recovery's data file to read (open) or write, the prompt starting in the data
    // files' folder of the last load or save.
    bool PromptDataFile(std::filesystem::path& path, bool open);
    void ShowProgress(const std::string& caption);

    CMainApp& m_app;
    CMainFrame& m_frame;
    CKernel& m_kernel;
    CFileHeaderChecker m_checker;
    CDataExport m_dataExport;
    COscExport m_oscExport;
    CDataFileRecovery m_recovery;
    std::unique_ptr<CLoadProgressDlg> m_progress;
};
