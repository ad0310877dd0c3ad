#pragma once

#include <QMainWindow>

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/ui/CPrintSettings.h"
#include "wave/analysis/CProcMan.h"
#include "wave/shell/base/KembraSettings.h"
#include "wave/shell/FrameCommands.h"
#include "wave/shell/KembraPrompt.h"
#include "wave/shell/KembraServices.h"
#include "wave/shell/RecentFileList.h"
#include "wave/shell/SlotData.h"

class CDispertionCurveDlg;
class CMainParamDlg;
class CWaveletDlg;
class CMyWnd;
class CViewBar;
class CWaveHeaderDlg;
struct HeaderSession;
class SaveFailure;
class DataWindowSet;
class QAction;
class QDragEnterEvent;
class QDropEvent;
class QLabel;
class QMenu;
class QMdiArea;
class QPrinter;
class QToolBar;
class ProfileChangeWriter;
class StatusBarProgress;

// The main window of the waveform program: the two slots, the processing manager, the view
// bar, the menus and tool bar with their commands and enabling rules, the title, and the
// spectrum-file, export, conversion, averaging and printing commands.
class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    CMainFrame(KembraSettings& settings, const KembraServices& services, QWidget* parent = nullptr);
    ~CMainFrame() override;

    // Runs a command of the table (menu, tool bar or view bar).
    void OnCommand(int id);
    bool IsCommandEnabled(int id) const;
    QAction* action(int id) const;

    void SetTargetSlot(int slot) { m_nTarget = slot; }
    int TargetSlot() const { return m_nTarget; }

    // Opening. DataFileOpen reads a waveform file into the target slot and shows its first
    // visible frame; FFTFileOpen loads a spectrum file. Both report failures themselves.
    bool DataFileOpen(const std::filesystem::path& path);
    // The header command: the header dialog of the target slot's waveform file.
    void OnShowsdoheader();
    bool FFTFileOpen(const std::filesystem::path& path);
    void CloseFile();

    // Outlining of a slot's wavelet map: whether it is on, and the release of the outline
    // whenever the map it was made on goes (frame change, opening, closing, map type).
    bool OutlineOn(int slot) const;
    void FreeOutlineBuffers(int slot);
    // The slot's filtered signal belongs to the frame it was calculated on: it is zeroed and,
    // when the oscillogram showed it, "Filtered signal" goes off and the raw samples return.
    void ClearFilterWork(int slot);

    // Navigation commands of the target slot and the typed frame number of a slot.
    void ShowFrame(int slot, std::uint32_t frame);
    void GoToTypedFrame(int slot, const QString& typed);
    void UpdateViewBar();
    void UpdateCommandUI();

    // Files of the target slot.
    void SaveFFTFile(const std::filesystem::path& path);
    void ExportSignal();
    void ExportTextData(int kind);
    // The conversion of a waveform file to WAV files, or playing one frame (play set).
    bool DoSDOConvert(const std::filesystem::path& source, const std::filesystem::path& pattern,
                      std::uint32_t rateHz, std::uint32_t gain, std::int64_t frameNumber, bool play);

    // Overlays: the marker times of the current frame's channel and the curves' meeting
    // frequency f (kHz), and writing the times back.
    void ApplyRecognizedValues(std::uint32_t a, std::uint32_t b, std::int32_t f, int slot);
    void SaveFrameOverlays(int slot);
    // "Auto recognizing view" (OSC-1 only): the map shows the recognition stored with each
    // frame, on the wall thickness recorded with it; it goes with OSC-1's automatic
    // recognition and replaces the other overlays of OSC-1.
    void SetAutoRecognizingView(bool on);
    bool AutoRecognizingView(int slot) const { return slot == 0 && m_bShowRecognition; }

    // The main parameters in general mode (the Parameters command).
    void OnParameters();

    // Printing: the graphs chosen in the print setup, on the printer of the printer setup
    // (which may print to a PDF file).
    void OnPrint();
    CPrintSettings LastPrintSettings() const { return m_lastPrint; }
    int PrintJobs() const { return m_nPrintJobs; }

    bool BrowseFile(std::filesystem::path& path, bool open, std::uint32_t filterId, std::uint32_t extensionId);
    bool BrowseFile(std::filesystem::path& path, bool open, const std::string& filter, const std::string& extension);
    // The file-name dialog alone (or the script that stands for it).
    bool ChooseFile(std::filesystem::path& path, bool open, const std::string& filter, const std::string& extension);
    FrameCommands::Slots SlotStatus() const;
    std::string Title() const;

    CProcMan& ProcMan() { return m_ProcMan; }
    CViewBar* ViewBar() const { return m_pViewBar; }
    DataWindowSet* DataWindows() const { return m_pDataWindows.get(); }
    CDispertionCurveDlg* DispersionDialog() const { return m_pDispersionDlg; }
    CWaveletDlg* WaveletSheet() const { return m_pWaveletDlg; }
    bool ZoomMode() const { return m_bZoomMode; }
    QMdiArea* MdiArea() const { return m_pMdi; }
    QToolBar* ToolBar() const;
    SlotData& Slot(int s) { return *m_Slots[s]; }
    StatusBarProgress* StatusProgress() const { return m_pStatusProgress.get(); }
    const KembraSettings& Settings() const { return m_Settings; }
    // The prompt through which every window of the program asks (Return answers No).
    plat::IUserPrompt& Prompt() { return m_Questions; }
    const RecentFileList& RecentFiles() const { return m_Recent; }

    // What the destruction of the frame does first: overlays offered for saving, the
    // profile written.
    bool DestroyWindow();

protected:
    void closeEvent(QCloseEvent* event) override;
    // Waveform files dropped on the window open as a recent file does.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void BuildActions();
    void BuildMenus();
    void BuildToolBar();
    void BuildStatusBar();
    QAction* AddAction(int id);
    void RunSlotCommand(int id);
    void OnOpenOsc();
    void OnOpenFft();
    void OnAverage();
    void OnConvert();
    void OnPrinterSetup();
    void OnViewBarCommand(int id);
    void ShowSlotError(OscError error, const std::filesystem::path& path = {});
    // A save's end: its failure told with the file and the cause, or the error's own message.
    void ShowSaveError(OscError error, const SaveFailure& failure);
    void Message(std::uint32_t id);
    std::string Text(std::uint32_t id) const;
    void ChannelAndTime(int s);
    void UpdateRecentMenu();
    QPrinter& Printer();
    // Asks the name of the PDF file the default device writes; false when the operator
    // cancelled (nothing is printed then).
    bool NamePdfOutput(QPrinter& printer);
    void OnOpenRecentFile(int id);
    // The header dialog over a file's frames (opening or header command); the dialog's result.
    int RunHeaderDlg(int s, HeaderSession& session);
    void InstallOpenedFile(int s, HeaderSession& session, std::vector<TAG_OSC_FRAME_INFO> records);
    bool SaveFramesFromTable(HeaderSession& session, bool united, std::filesystem::path& written,
                             const std::string& extension, const std::string& filter);
    bool SaveFilteredSDO(HeaderSession& session, std::filesystem::path& written);
    // Runs a saver over the session's file into destination; true (and written set) when the
    // file was written, else the failure shown.
    bool SaveFrames(HeaderSession& session, const std::filesystem::path& destination, std::filesystem::path& written,
                    const std::function<OscFrameSaver::Status(OscFrameSaver&)>& save);
    // A saver's outcome: true when its file was written, else the failure shown.
    bool SaverWritten(OscFrameSaver::Status status, const SaveFailure& failure);
    // What the main parameters show of the frame's settings, and what is taken back after OK
    // in both modes.
    void PrepareMainParams(CMainParamDlg& dlg) const;
    void ApplyMainParams(const CMainParamDlg& dlg);
    void ReportOpenError(OscError error, const std::filesystem::path& path);
    void ShowAveraged(int s, std::uint32_t selected, bool withMaps);
    // Opens a waveform file into OSC-1 while it is empty, else into OSC-2.
    void OpenIntoFreeSlot(const std::filesystem::path& path);
    // Whether the file's frames have the format of OSC-1's, so that it can be opened beside
    // them (true when OSC-1 holds no waveforms).
    bool FitsBesideFirstSlot(const std::filesystem::path& path) const;
    void BuildDataWindows();
    void OnZoom(bool in);
    // The data window the scale commands work on; null when none is active.
    CMyWnd* ActiveDataWindow() const;
    void UpdateAxisCommands();
    // The check marks of the outline commands follow the slots' outline state, which a
    // recomputation of the maps may have ended.
    void UpdateOutlineMarks();
    void BuildWaveletSheet();
    // The data windows rebuild their cross-section curves after the sections were set up.
    void ResetAxes();

    KembraSettings& m_Settings;
    // The program's questions, with the cautious default, over the prompt it was given; the
    // services below hand it to every window.
    KembraPrompt m_Questions;
    KembraServices m_Services;
    // The profile as the frame saves into it: only what changed is written.
    std::unique_ptr<ProfileChangeWriter> m_pProfileWriter;
    CProcMan m_ProcMan;
    std::array<std::unique_ptr<SlotData>, 2> m_Slots;
    int m_nTarget = 0;
    CViewBar* m_pViewBar = nullptr;
    QMdiArea* m_pMdi = nullptr;
    std::map<int, QAction*> m_Actions;
    bool m_bZoomMode = false;
    bool m_bShowRecognition = false;

    // Printing between runs.
    std::string m_PrintHeader;
    std::string m_PrintFooter;
    int m_nGraphsPerPage = 1;
    std::vector<std::string> m_ChosenGraphs;
    std::unique_ptr<QPrinter> m_pPrinter;
    bool m_bPrinterNeverConfirmed = true;
    CPrintSettings m_lastPrint;
    int m_nPrintJobs = 0;
    bool m_bDestroyed = false;
    RecentFileList m_Recent;

    // The frame table's copy options, kept for the program's run.
    bool m_bCopyHeader = true;
    int m_nCopyScope = 0;
    bool m_bAllColumns = false;
    std::unique_ptr<DataWindowSet> m_pDataWindows;
    // The status-bar progress of the maps and the batch recognition.
    std::unique_ptr<StatusBarProgress> m_pStatusProgress;
    CDispertionCurveDlg* m_pDispersionDlg = nullptr;
    CWaveletDlg* m_pWaveletDlg = nullptr;
};
