#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/TagMeasHeader.h"
#include "common/ui/DialogBase.h"
#include "wave/shell/table/FrameParamFormatter.h"

class BinaryFile;
class CMainParamDlg;
class CProcMan;
class QPoint;
class QTableWidget;

// The measurement header of one waveform file and its frames as a paged, sortable table: one
// page of rows at a time, 71 columns (a hidden column has width 0), one row per frame that is
// not hidden, each row carrying its frame index. Frames are selected, hidden and restored
// through the slot's mark bytes (1 selected, 2 hidden), which the dialog edits in place.
class CWaveHeaderDlg : public DialogBase {
    Q_OBJECT
public:
    enum : int {
        IDC_SAVE_HEADER = 3, IDC_FILTER = 5, IDC_LOG = 1023, IDC_ALL = 1027, IDC_INVERSE = 1029,
        IDC_COMMENTS = 1112, IDC_HOURS = 1113, IDC_MINUTES = 1114, IDC_SOURCE = 1116, IDC_WINDOW = 1119,
        IDC_START = 1121, IDC_STOP = 1122, IDC_FRAMES = 1125, IDC_CUR_FRAME = 1128, IDC_MAP_TYPE = 1129,
        IDC_OBJECT = 1176, IDC_OPERATOR = 1177, IDC_REFERENCE = 1178, IDC_LIST = 1301, IDC_PAGES = 1326,
        IDC_NEXT = 1327, IDC_PREV = 1328, IDC_SELECTED = 1329, IDC_PAGE_SELECTED = 1330, IDC_HIDDEN = 1331,
        IDC_COLUMN = 1332, IDC_INTERVAL = 1333, IDC_AVG_SPECTRA = 1358, IDC_IN_PAGE = 1359,
        IDC_AVG_MAP = 1360, IDC_PAGE_COMBO = 1435, IDC_SCROLL = 1452,
    };
    static constexpr std::uint8_t kSelected = 1;
    static constexpr std::uint8_t kHidden = 2;

    // What the dialog reaches of the main frame and its slot.
    struct Host {
        TAG_VIEW_COLUMN* columns = nullptr;                 // 35 descriptors, edited in place
        TAG_SPECTRAL_INTERVALS* intervals = nullptr;         // the slot's intervals
        std::vector<std::uint32_t>* order = nullptr;        // the slot's display order
        std::uint32_t* position = nullptr;                  // the slot's current position
        bool saveSort = false;
        BinaryFile* slotFile = nullptr;                     // the slot's open file, when it has one
        std::function<void(std::uint32_t frame)> showFrame; // shows a frame in the main window
        // The filtered saver: the marks say which frames go (hidden ones do not); the written
        // file comes back when one was written.
        std::function<bool(std::filesystem::path& written)> saveFiltered;
        // Setup: the main frame's part of the main parameters, filled in before they are
        // shown and taken back after OK (sort keeping, recognition switches and batch ranges,
        // the "Auto recognizing view" and the profile).
        std::function<void(CMainParamDlg&)> prepareSetup;
        std::function<void(const CMainParamDlg&)> applySetup;
        // A file name from the operator: path, open (else save), filter text, default extension.
        std::function<bool(std::filesystem::path&, bool, const std::string&, const std::string&)> browse;
        // The frame savers: default extension and filter in, the written file out; true when
        // a file was written.
        using Saver = std::function<bool(std::filesystem::path&, const std::string&, const std::string&)>;
        Saver saveSelected;
        Saver saveUnited;
        // The batch mode recognition: the processing manager and the dialog's slot; called
        // once every frame was recognised.
        CProcMan* procMan = nullptr;
        int slot = 0;
        std::function<void()> recognitionDone;
    };

    CWaveHeaderDlg(const plat::StringTable& strings, plat::IUserPrompt* prompt, Host host,
                   QWidget* parent = nullptr);
    ~CWaveHeaderDlg() override;

    void SetHeader(const TAG_MEAS_HEADER& header);
    void SetFrames(std::vector<TAG_OSC_FRAME_INFO>* frames, std::uint32_t count);
    void Paginate(std::vector<std::uint8_t>* marks);

    void FillPage();
    void OnNextPage();
    void OnPrevPage();
    void OnPageSelChange(int page);
    void OnSelectAll();
    void OnInvertSelection();
    void OnHideSelected();
    void OnRestoreHidden();
    void OnColumnClickList(int x);
    void OnClickList(int column);
    void OnVScroll(bool up);
    void OnListDblClk();
    bool OnSaveHeader();
    void onOK() override;
    // Escape, Cancel or the close box: while a file is being opened, frames recognised here
    // live only in its records, which go with the dialog, so the operator is asked first.
    void onCancel() override;

    // Table exports and frame lists.
    void ExportTable();
    void OnCopyToClipboard();
    void OnExportTxt();
    void OnExportSta();
    void OnSaveFrameList();
    void OnLoadFrameList();
    void OnSaveSelected();
    void OnConcatenateSelected();
    // Recognises the Lamb modes of every frame into its thickness, distance and start time.
    void OnAutoRecognize();
    // Computes the parameters of every frame and shows their columns.
    void OnCalculateParams();
    // The main parameters for this file's table and intervals.
    void OnSetup();
    // The Filter button: the filtered copy of the frames that are not hidden.
    void OnFilter();
    // The table's context menu at a point of the list.
    void OnRClickList(const QPoint& at);

    QTableWidget* List() const { return m_pList; }
    // The frame index of a row (its item data).
    std::uint32_t RowFrame(int row) const;

    // Settings the caller gives before showing the dialog.
    bool m_bOpening = false;
    std::filesystem::path m_strPath;
    bool m_bMixedFrames = false;
    bool m_bParamsReady = false;
    bool m_bAvgSpectra = false;
    bool m_bAvgSpectrogram = false;
    bool m_bLogSpectrum = false;
    int m_nMapType = 0;
    int m_nWindow = 0;
    std::uint32_t m_nPageSize = 100;
    std::uint32_t m_nCurFrame = 1;
    std::uint32_t m_nMaxFreqCorr = 500000, m_nMinFreqCorr = 0;   // handed on to Setup, Hz

    // State the caller and the tests read.
    std::uint32_t m_nFrames = 0;
    std::uint32_t m_nVisible = 0;
    std::uint32_t m_nSelected = 0;
    std::uint32_t m_nSelectedOther = 0;
    std::uint32_t m_nPage = 0;
    std::uint32_t m_nPages = 1;
    std::uint32_t m_nPageRows = 0;
    std::uint32_t m_nCurRow = 0;
    int m_nSortColumn = 0;
    int m_nSortDir = 1;
    int m_nSortKind = 0;
    bool m_bOpenNewFile = false;

    // Export options: the legend, the scope (0 selected rows of the page, 1 all selected
    // frames, 2 all frames) and the column set; the target of the running export.
    bool m_bCopyHeader = true;
    int m_nCopyScope = 0;
    bool m_bAllColumns = false;
    int m_nExportTarget = 0;

protected:
    bool onInitDialog() override;
    void doDataExchange(DataExchange& dx) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void SetTexts();
    void BuildColumns();
    void ClearList();
    void MergePageSelection(bool keep);
    void FillPageCombo();
    void UpdatePageButtons();
    void ShowCurrentFrame();
    void SortPage();
    void StorePageOrder();
    void PageChange(std::uint32_t page, bool resetSort);
    void OnItemChangedList();
    void UpdateCounters();
    void EnableFrameButtons();
    void EnableAveraging(bool mapTypeMatters);
    int ColumnWidth(int column) const;
    void SetColumnWidth(int column, int width);
    int RuleWidth(int column) const;
    int SelectedRows() const;
    void SelectRow(int row, bool selected);
    std::uint32_t CurrentFrameIndex() const;
    bool HeaderEdited() const;
    void StoreColumns();
    void Message(std::uint32_t id);
    void RefreshSelection();
    TAG_PARAM_CONTEXT ExportContext() const;
    std::vector<std::string> TableNames() const;
    std::uint32_t ExportRows() const;
    std::vector<std::uint32_t> ExportWalk() const;
    void RunSaver(const Host::Saver& saver);
    // One run of the batch recognition over the frames, with its progress window; true when
    // every frame was recognised.
    bool RecognizeFrames();
    // The page again after a run, with its selection, its current row and the keyboard where
    // the operator left them.
    void BackToTheTable(QWidget* focus, std::uint32_t currentFrame);
    bool CopyAllowed() const;
    void BuildColumnsWidths();

    Host m_Host;
    FrameParamFormatter m_Formatter;
    QTableWidget* m_pList = nullptr;
    TAG_MEAS_HEADER m_Header{};
    std::vector<TAG_OSC_FRAME_INFO>* m_pFrames = nullptr;
    std::vector<std::uint8_t>* m_pMarks = nullptr;
    std::vector<std::uint8_t> m_OwnMarks;
    std::vector<std::uint32_t> m_PageStarts;
    TAG_PARAM_CONTEXT m_Ctx;
    bool m_bListReady = true;
    bool m_bAveraged = false;
    // Frames whose recognition results the batch runs of this dialog wrote into the records.
    std::uint32_t m_nRecognized = 0;

    std::string m_strObject, m_strOperator, m_strReference, m_strComments;
    std::string m_strStartTime, m_strStopTime, m_strSourceFile;
    std::uint32_t m_nMaxHours = 0, m_nMaxMinutes = 0;
};
