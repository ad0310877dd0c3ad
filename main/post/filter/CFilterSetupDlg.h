#pragma once

#include "common/TagMeasHeader.h"
#include "common/ui/DialogBase.h"
#include "main/post/filter/engine/TagFilterSet.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CFilterSetList;
class CKeyComboBox;
class CLengthUnits;

// The rules of one filtering run: the action, up to four parameter conditions joined by AND
// or OR, the options that drop whole kinds of records, the formula band, the region, the
// synchronous-interference, pulse-pack and after-duration tests. It checks what was entered
// and hands it back; it also browses, extends, saves and loads the recent filter sets.
// Mode 2 serves the data-file filter; modes 0 and 1 the hardware pre-filter's editor and
// viewer.
class CFilterSetupDlg : public DialogBase {
    Q_OBJECT
public:
    enum : int {
        IDC_DELETE = 1170, IDC_KEEP = 1171, IDC_PRE_DONT_SAVE = 1312, IDC_PRE_DONT_PAINT = 1313,
        IDC_FORMULA_ON = 1317, IDC_A_LIST = 1202, IDC_RELATION = 1203, IDC_A = 1311, IDC_DA = 1319,
        IDC_FUNCTION = 1204, IDC_B_LIST = 1205, IDC_OPERATOR = 1206, IDC_B = 1320, IDC_DB = 1321,
        IDC_REGION_ON = 1322, IDC_REGION_TEXT = 1429, IDC_SYNC_ON = 1324, IDC_SYNC_DIFF = 1327,
        IDC_PACK_ON = 1354, IDC_PARAMETERS = 5, IDC_AFTER_ON = 1330, IDC_DROP_PARAM = 1315, IDC_DROP_NOISE = 1316,
        IDC_PREV = 4, IDC_NEXT = 3, IDC_CLEAR = 1231, IDC_LOAD = 1232, IDC_SAVE = 1233,
    };
    static int RowListId(int row);
    static int BoundId(int row, int interval, bool upper);
    // The AND button of a join (rows 1 to 3: the join of row k and k + 1); OR is the next.
    static int RowJoinId(int row, bool orButton);

    CFilterSetupDlg(const plat::StringTable& strings, plat::IUserPrompt* prompt = nullptr, QWidget* parent = nullptr);
    ~CFilterSetupDlg() override;

    // The caller's inputs: the mode, the filtered file's header, its channel maps (per board
    // its channel count and number), separator and radio numbers. Clears the preselections.
    void SetData(int mode, const TAG_MEAS_HEADER* header, const std::vector<std::uint32_t>* boardChannels,
                 const std::vector<std::uint32_t>* boardNames, const std::string* separator,
                 const std::vector<std::uint16_t>* radioNumbers);

    // --- the caller's settings before the run ---------------------------------------------
    bool m_bEditorLayout = false;
    bool m_bViewerLayout = false;
    bool m_bOfferDropNoise = false;
    bool m_bOfferDropParam = false;
    bool m_bOfferHitCriteria = false;
    bool m_bKeep = true;
    std::array<std::int32_t, 4> m_preselect{};  // key + 1 per row; 0 none
    std::array<std::array<std::string, 6>, 4> m_bounds;  // per row: low1, high1, low2, high2, low3, high3
    // A filters file to apply at once (a run of the filter without questions).
    std::filesystem::path m_strFilterFile;

    // The program's services.
    CFilterSetList* recentSets = nullptr;
    std::function<void()> saveFilterFile;
    std::function<int(const std::filesystem::path&)> loadFilterFile;
    std::function<std::uint32_t(const std::string&)> channelFromText;
    // The name of a 1-based channel number (with its radio suffix).
    std::function<std::string(std::uint32_t)> channelName;
    std::function<int()> lengthUnit;
    // The title of the window holding a closed region; empty: none.
    std::function<std::string()> regionTitle;

    // --- the dialog's data (the results after OK) ------------------------------------------
    std::array<int, 3> m_join{-1, -1, -1};
    int m_preAction[2] = {0, 0};
    int m_dropParam = 0, m_dropNoise = 0;
    int m_formulaOn = 0, m_formulaJoin = -1;
    float m_a = 1.0f, m_da = 0.0f, m_b = 0.0f, m_db = 0.0f;
    int m_regionOn = 0, m_regionJoin = -1;
    std::string m_regionText;
    int m_syncOn = 0, m_syncJoin = -1;
    std::uint32_t m_syncDiff = 0;
    int m_packOn = 0, m_packJoin = -1;
    int m_afterOn = 0, m_afterJoin = -1;

    static constexpr std::size_t GetCriteriaSize() { return sizeof(TAG_FILTER_COND) * 4; }
    bool GetCriteria(void* buffer, std::size_t size) const;
    void GetFormula(TAG_FILTER_FORMULA& formula) const { formula = m_formula; }
    void GetPackParams(TAG_PULSE_PACK& pack) const { pack = m_pack; }
    std::uint32_t GetActionMode() const { return m_action; }
    int GetDropNoiseFlag() const { return m_dropNoise; }
    int GetDropParamFlag() const { return m_dropParam; }
    // The set the dialog's rules make, as Save stores it.
    TAG_FILTER_SET MakeSet() const;

    // 0 complete; 1 nothing chosen or the formula incomplete; -1 a bad range (shown, its edit
    // focused); -2 a number the exchange refused (shown, focused).
    int BuildConditions(bool showMessages);
    void ShowFilterSet(int slot);
    void ClearFields();

    void OnPrevSet();
    void OnNextSet();
    void OnClear();
    void OnSave();
    void OnLoad();
    // Loads a filters file (empty: asks for one); false when nothing was loaded.
    bool LoadSets(const std::filesystem::path& path);
    void OnPackParams();
    int BrowsePosition() const { return m_browse; }

    void onOK() override;

protected:
    bool onInitDialog() override;
    void doDataExchange(DataExchange& dx) override;

private:
    CKeyComboBox* RowList(int row) const;
    void FillLists();
    void UpdateRowControls(bool lockRow1);
    void OnRowParamChange(int row);
    // A row with a parameter chosen: its bounds (unless a test without them), the next row's
    // list and its join.
    void EnableRow(int row);
    void EnableFormulaRow(bool on);
    void EnableSyncRow(bool on);
    void EnablePackRow(bool on);
    void EnableAfterRow(bool on);
    bool BadRange(int editId);
    float ConvertFormulaValue(int listId, float value, bool toMillimetres) const;
    // A row's parameter is a test without bounds.
    bool IsFlagParameter(int row) const;
    static bool SelectKey(CKeyComboBox* list, std::int32_t key, const std::string& name);

    int m_nMode = 2;
    TAG_MEAS_HEADER m_header{};
    std::vector<std::uint32_t> m_boardChannels;
    std::vector<std::uint32_t> m_boardNames;
    std::string m_separator;
    std::vector<std::uint16_t> m_radioNumbers;
    bool m_hasRadioNumbers = false;

    std::uint32_t m_action = 0;
    TAG_FILTER_COND m_cond[4]{};
    TAG_FILTER_FORMULA m_formula{};
    TAG_PULSE_PACK m_pack{};
    int m_actionIndex = 1;
    int m_browse = 0;
    std::unique_ptr<CLengthUnits> m_units;
};
