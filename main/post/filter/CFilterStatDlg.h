#pragma once

#include "common/ui/DialogBase.h"
#include "main/post/filter/engine/TagFilterSet.h"

#include <cstdint>
#include <functional>
#include <string>

// The results of a filtering run while it runs: the set applied (read only), the source and
// output files, the progress of the current pass and the counts of hit records read and
// written. It lives exactly as long as the run.
class CFilterStatDlg : public DialogBase {
    Q_OBJECT
public:
    enum : int {
        IDC_SOURCE = 1177, IDC_OUTPUT = 1178, IDC_DELETE = 1170, IDC_KEEP = 1171, IDC_DROP_NOISE = 1316,
        IDC_DROP_PARAM = 1315, IDC_FORMULA_ON = 1317, IDC_NAME_A = 1193, IDC_NAME_B = 1194, IDC_RELATION = 1312,
        IDC_FUNCTION = 1313, IDC_OPERATOR = 1322, IDC_A = 1311, IDC_DA = 1319, IDC_B = 1320, IDC_DB = 1321,
        IDC_REGION_ON = 1323, IDC_REGION_TITLE = 1429, IDC_SYNC_ON = 1325, IDC_SYNC_DIFF = 1327, IDC_PACK_ON = 1329,
        IDC_AFTER_ON = 1331, IDC_READ = 1188, IDC_WRITTEN = 1190, IDC_HIDDEN = 1189, IDC_PROGRESS = 1192,
        IDC_PARAMETERS = 5,
    };
    // Row k's name, and its bound texts: interval j's lower and upper.
    static int NameId(int row);
    static int BoundId(int row, int interval, bool upper);
    // The AND and OR buttons of a row's join (rows 1 to 3) and of the options.
    static int JoinId(int row, bool orButton);

    // What the dialog shows of a run.
    struct Input {
        std::string source;
        std::string output;
        TAG_FILTER_SET set{};
        bool regionOn = false;
        std::uint32_t regionJoin = 0;
        std::string regionTitle;
        // The name of a 1-based channel number, for the bounds of a "Channel" condition.
        std::function<std::string(std::uint32_t channel)> channelName;
        // A formula number of a parameter whose name holds the unit of lengths, in that unit.
        std::function<std::string(const std::string& name, float millimetres)> lengthValue;
    };

    CFilterStatDlg(const plat::StringTable& strings, plat::IUserPrompt* prompt = nullptr, QWidget* parent = nullptr);

    // Fills the members from the run's set; ShowValues moves them into the controls.
    void SetInput(const Input& input);
    void ShowValues();
    void SetRecordCounts(std::int64_t read, std::int64_t written);
    void SetProgress(int percent);

    void EnableFormulaRow(bool on);
    void EnableSyncRow(bool on);
    void EnablePackRow(bool on);
    void EnableAfterDurRow(bool on);

protected:
    bool onInitDialog() override;

private:
    void SetJoin(int andId, int orId, std::uint32_t join, bool on);

    Input m_input;
};
