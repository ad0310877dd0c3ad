#pragma once

#include "common/TagMeasHeader.h"
#include "common/ui/DialogBase.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class CFileHeaderChecker;
class IFilterServices;
class QTreeWidget;
class QTreeWidgetItem;

// The joiner: the data files and waveform files of consecutive measurements listed in order
// of their start, the results to make (a data file, a waveform file or both) and where; OK
// joins them. Every file that enters the list is checked against its neighbours, so the list
// is always a series one measurement may follow the other in.
class CConcaten : public DialogBase {
    Q_OBJECT
public:
    enum : int {
        IDC_ADD = 1132, IDC_CHANGE = 1360, IDC_REMOVE = 1134, IDC_TYPE_DATA = 1472, IDC_TYPE_OSC = 1473,
        IDC_TYPE_BOTH = 1166, IDC_PATTERN_FOLDER = 1452, IDC_PATTERN = 1453, IDC_ASSIGN = 1120, IDC_IN_TO_LIST = 1136,
        IDC_CONFIRM = 1454, IDC_IN_TO_RESULT = 1121, IDC_LIST = 1105, IDC_WANT_DATA = 1469, IDC_RESULT_DATA = 1479,
        IDC_BROWSE_DATA = 1480, IDC_WANT_OSC = 1470, IDC_RESULT_OSC = 1366, IDC_BROWSE_OSC = 1122,
        // Beside OK: why it stays disabled.
        IDC_NOT_READY = 28171,
    };
    // The list's columns.
    enum Column : int {
        kDataPath = 1, kDataStart, kDataStop, kDataSize, kDataPart, kOscPath, kOscStart, kOscStop, kOscSize, kOscPart,
        kOscWaves, kColumns,
    };

    CConcaten(IFilterServices& services, const CFileHeaderChecker& checker, const plat::StringTable& strings,
              plat::IUserPrompt* prompt = nullptr, QWidget* parent = nullptr);
    ~CConcaten() override;

    // The program's file dialogs: files to open (several when `many`), or a name to save under
    // (asking before an existing file is replaced). False when cancelled.
    std::function<bool(std::vector<std::filesystem::path>& chosen, bool many, const std::string& filter,
                       const std::string& extension)>
        chooseFiles;
    std::function<bool(std::filesystem::path& path, const std::string& filter, const std::string& extension,
                       const std::string& proposedName)>
        chooseSaveName;

    // The dialog's data.
    int m_nType = 0;
    int m_bWantData = 1;
    int m_bWantOsc = 0;
    std::string m_strResultData;
    std::string m_strResultOsc;
    std::string m_strPatternFolder;
    std::string m_strPattern;

    void OnAdd();
    void OnChange();
    void OnRemove();
    void OnInToList();
    void OnAssign();
    void OnInToResult();
    void OnBrowseDataResult();
    void OnBrowseWaveResult();
    void OnResultTyped();
    // Whether OK may join: the results wanted have paths and the list has the files for them;
    // otherwise the text that says why.
    std::uint32_t NotReadyReason(int dataRows, int oscRows) const;
    void UpdateControls();
    void ToggleColumns();

    QTreeWidget& List() { return *m_list; }
    // A cell's text.
    std::string Cell(int row, int column) const;
    int Rows() const;

    void onOK() override;

protected:
    bool onInitDialog() override;
    void doDataExchange(DataExchange& dx) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct WorkingRow {
        std::array<std::string, kColumns> texts;
        std::uint32_t key = 0;
        TAG_MEAS_HEADER dataHeader{};
        TAG_MEAS_HEADER oscHeader{};
        std::uint32_t dataChannels = 0;
    };
    enum class Source { Dialog, Folder };

    // The rows holding a data file and a waveform file.
    void FilledRows(int& dataRows, int& oscRows) const;
    // The same, switching the data result off for a list of waveform files only.
    void CountRows(int& dataRows, int& oscRows);
    bool ReadInto(const std::filesystem::path& path, bool osc, WorkingRow& row);
    void FillTimes(WorkingRow& row) const;
    // The waveform file of a data file's measurement, as its header names it, into the row's
    // waveform columns (emptied when there is none).
    void TakeCompanionWave(const std::filesystem::path& dataPath, Source source, WorkingRow& row);
    // The type now takes waveform files: the rows holding a data file alone get theirs.
    void TakeWaveFilesOfRows();
    // OK and the text beside it.
    void ShowReadiness(int dataRows, int oscRows);
    std::string Description(const WorkingRow& row, bool osc) const;
    std::optional<int> TakeDataFile(const std::filesystem::path& path, std::optional<int> position, bool replace,
                                    Source source);
    std::optional<int> TakeWaveFile(const std::filesystem::path& path, std::optional<int> position, bool replace,
                                    Source source);
    bool CheckNeighbours(const WorkingRow& row, int position, bool replace, bool osc);
    int InsertPosition(std::uint32_t key) const;
    int FindItemByName(const std::string& path, bool osc) const;
    void SetRowTexts(int row, const WorkingRow& working, bool data, bool osc, bool insert, bool select);
    void AddFiles(std::optional<int> replaceRow);
    std::vector<int> SelectedRows() const;
    void SelectRow(int row);
    std::string Extension(bool osc) const;
    std::string Filter(bool osc) const;

    IFilterServices& m_services;
    const CFileHeaderChecker& m_checker;
    QTreeWidget* m_list = nullptr;
    // Remembered widths of the data columns (1 to 5) and the waveform columns (6 to 11).
    std::array<int, kColumns> m_widths{};
    bool m_dataColumnsShown = true;
    bool m_oscColumnsShown = true;
    // The type as the last refresh left it.
    int m_typeShown = 0;
};
