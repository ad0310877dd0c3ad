#pragma once

#include "common/ui/DialogBase.h"
#include "main/post/filter/engine/DataFileSource.h"
#include "main/post/filter/engine/FilterChannels.h"
#include "main/post/filter/engine/FilterRegion.h"
#include "main/post/filter/engine/TagFilterSet.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

class ChannelStrip;
class CLengthUnits;
class CLoadProgressDlg;
class EventListModel;
class IFilterViewHost;
class QTableView;

// The data-file view: a recorded data file listed page by page as its hits, in the columns of
// the export settings' parameter list. From it the file is filtered into a new data file (and
// waveform file), saved without the rows the operator deleted on the page shown, opened in
// the main window or replaced by another; its header is shown. The main frame creates it,
// numbers it and learns through its host when it has loaded a file or closes.
class CFilterView : public DialogBase {
    Q_OBJECT
public:
    enum : int {
        IDC_LIST = 1359, IDC_PAGE_COMBO = 1435, IDC_STRIP = 1282, IDC_PAGES = 1326, IDC_NEXT = 1327,
        IDC_PREV = 1328, IDC_CLOSE = 1, IDC_FILTER = 1170, IDC_OPEN = 1173, IDC_LOAD_NEW = 1169,
        IDC_SHOW_HEADER = 1146, IDC_DELETE = 1172, IDC_SAVE_AS = 1171,
    };

    CFilterView(IFilterViewHost& host, const std::filesystem::path& dataFile, int viewNumber, bool readGeneral,
                bool openWaves, const plat::StringTable& strings, plat::IUserPrompt* prompt = nullptr,
                QWidget* parent = nullptr);
    ~CFilterView() override;

    // Loads the file and shows the view; false (and the view closes) when the file cannot be
    // shown.
    bool Open();

    int LoadData(int full);
    int Reload();

    // The commands.
    void OnFilter();
    void OnSaveAs();
    void OnLoadNew();
    void OnOpenInMain();
    void OnShowHeader();
    void OnDeleteRows();
    void OnNextPage();
    void OnPrevPage();
    void OnPageSelected(int page);
    void OnColumnClick(int column);
    void CopySelectedRows();
    void OnRowDoubleClick();
    // Closing: asks about unsaved deletions; false when the operator keeps the view open.
    bool OnClose();

    // The row of the hit with the index (from 0), or -1.
    int FindRowByNumber(std::uint64_t index) const;

    int ViewNumber() const { return m_nViewNumber; }
    const std::string& Title() const { return m_strTitle; }
    const std::filesystem::path& DataFile() const { return m_strDataFile; }
    std::uint32_t CurrentPage() const { return m_nCurPage; }
    bool Modified() const { return m_bModified; }
    const DataFileSource& Source() const { return *m_source; }
    const FilterChannels& Channels() const { return m_channels; }
    EventListModel& Model() { return *m_model; }
    QTableView& List() { return *m_list; }
    ChannelStrip& Strip() { return *m_strip; }

    void onOK() override;
    void onCancel() override;

protected:
    bool onInitDialog() override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateColumns();
    void AddEventRow(const TAG_EV_DATA_OUT& hit, std::uint64_t number);
    void DeleteAllRows();
    void BuildTitle();
    bool LeavePage();
    void ShowPaging();
    // The progress of a load or a save: false when the operator stopped and confirmed it.
    bool ServeProgress(CLoadProgressDlg* progress, int percent);
    bool IsDeleted(std::uint64_t index) const;
    std::optional<std::filesystem::path> AskWaveFile(std::uint32_t question, const std::filesystem::path& osc);
    void RunFilter(const TAG_FILTER_SET& set, bool regionOn, std::uint32_t regionJoin);
    void SaveColumnWidths();
    void CloseView(int releasing);
    void PostChanged(int closing);

    IFilterViewHost& m_host;
    std::filesystem::path m_strDataFile;
    int m_nViewNumber;
    bool m_bReadGeneral;
    bool m_bOpenWaves;
    std::string m_strTitle;
    std::string m_strPrevFile;
    std::string m_strCurFile;
    std::unique_ptr<DataFileSource> m_source;
    FilterChannels m_channels;
    std::uint32_t m_nCurPage = 0;
    bool m_bModified = false;
    bool m_bClosing = false;
    bool m_bListReady = true;
    bool m_closed = false;
    int m_nSortColumn = -1;
    bool m_bSortAscending = true;
    // The run's copies of the set's parts, kept for the next run.
    TAG_FILTER_SET m_lastSet{};
    std::optional<FilterRegion> m_region;

    EventListModel* m_model;
    QTableView* m_list;
    ChannelStrip* m_strip;
    std::unique_ptr<CLengthUnits> m_units;
};
