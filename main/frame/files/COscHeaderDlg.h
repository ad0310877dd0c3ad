#pragma once

#include "common/TagSdoWave.h"
#include "main/datafiles/ui/CHeaderDlgBase.h"
#include "main/frame/files/OscWavePages.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QTableWidget;

// The waveform-file header dialog: the measurement header and the file's waves, one page of
// rows at a time, from which the operator picks the wave to show.
class COscHeaderDlg : public CHeaderDlgBase {
    Q_OBJECT
public:
    enum : int {
        IDC_MAX_HOURS = 1113, IDC_MAX_MINUTES = 1114, IDC_START = 1121, IDC_STOP = 1122, IDC_DATA_NAME = 1116,
        IDC_WAVES = 1125, IDC_CUR_WAVE = 1128, IDC_SPIN = 1456, IDC_OPEN_DATA = 1440, IDC_READ_SETTINGS = 1030,
        IDC_LIST = 1301, IDC_PREV = 1328, IDC_PAGE_LIST = 1435, IDC_NEXT = 1327, IDC_PAGES = 1326,
    };
    static constexpr int COLUMNS = 11;

    COscHeaderDlg(const plat::StringTable& strings, plat::IUserPrompt* prompt = nullptr, QWidget* parent = nullptr);

    std::int32_t m_bLockInfo = 0;
    std::int32_t m_bNoFileOptions = 0;
    std::string m_strFoundDataPath;  // out
    std::uint32_t m_nChannels = 0;
    std::uint32_t m_nCurWave = 1;    // in/out, 1-based
    std::int32_t m_bOpenDataFile = 0, m_bReadSettings = 0;
    std::uint32_t m_nPerPage = OscWavePages::MIN_PER_PAGE;
    // The channel name of a wave's channel; without one "%d" of the channel counted from 1.
    std::function<std::string(std::int32_t channel)> channelName;
    // Finds the data file of the measurement given the waveform file, the data file name and
    // the waveform file name of the header; empty when none. Without one no file is found.
    std::function<std::string(const std::string& path, const std::string& dataName, const std::string& oscName)>
        findDataFile;

    void SetHeader(const TAG_MEAS_HEADER& header);
    void SetWaveCount(std::uint32_t waves);
    // The descriptors in file order; the dialog keeps the pointer while it runs.
    void SetWaveData(const std::vector<TAG_SDO_WAVE>* waves);

    std::uint32_t Waves() const { return pages_.Waves(); }
    std::uint32_t Page() const { return page_; }
    std::uint32_t Pages() const { return pages_.Pages(); }
    int RowsShown() const;
    // The cells of a wave's row.
    std::vector<std::string> RowTexts(std::uint32_t index) const;

    void ShowPage(std::uint32_t page);
    // The selected rows of the page as lines of tab-terminated cells.
    std::string SelectedRowsText() const;

protected:
    bool onInitDialog() override;
    void doDataExchange(DataExchange& dx) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void fillPage();
    void updatePager();
    void showCurrent();
    void onRowActivated(int row);
    void onSpin(int row);
    void sortByColumn(int column);
    std::string timeCell(const TAG_SDO_WAVE& wave) const;
    QTableWidget* list() const;

    const std::vector<TAG_SDO_WAVE>* waves_ = nullptr;
    OscWavePages pages_{OscWavePages::MIN_PER_PAGE, 0};
    std::uint32_t page_ = 0;
    int sortColumn_ = -1;
    bool sortAscending_ = true;
};
