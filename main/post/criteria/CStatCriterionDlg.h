#pragma once

#include "common/ui/DialogBase.h"
#include "main/post/criteria/engine/StatCriterionSettings.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class CKeyComboBox;
class QListWidget;
class QSpinBox;

// The statistical criterion's settings: how hits are cut into samples (hits per sample and
// their overlap), the channels, the X parameter whose entropy is plotted against a statistic
// of the Y parameter, the X parameter's histogram range (from the file, or typed) and the
// result file. Limits that make no range keep the dialog open on the offending edit.
class CStatCriterionDlg : public DialogBase {
    Q_OBJECT
public:
    enum : int {
        IDC_SHOW_RESULTS = 1450, IDC_SAMPLE_GROUP = 28256, IDC_BY_HITS = 1451, IDC_BY_TIME = 1452,
        IDC_HITS_LABEL = 1455, IDC_HITS = 1444, IDC_DURATION_LABEL = 1458, IDC_DURATION = 1445,
        IDC_OVERLAP_LABEL = 28257, IDC_OVERLAP = 1447, IDC_OVERLAP_PERCENT = 1446, IDC_CHANNEL_GROUP = 28062,
        IDC_CHANNELS = 1462, IDC_ALL = 1464, IDC_SEPARATE = 1461, IDC_AXES_GROUP = 28258, IDC_Y_LABEL = 28259,
        IDC_Y_STATISTIC = 1457, IDC_Y_PARAM = 1453, IDC_X_LABEL = 28260, IDC_X_PARAM = 1454, IDC_AUTO = 1467,
        IDC_MIN_LABEL = 28261, IDC_MIN = 1466, IDC_MAX_LABEL = 28262, IDC_MAX = 1465, IDC_INTERVALS_LABEL = 28264,
        IDC_INTERVALS = 1448, IDC_SAVE_GROUP = 28263, IDC_SAVE = 1469, IDC_WITH_HISTOGRAM = 1473,
        IDC_DITTO = 1472, IDC_BROWSE = 1119, IDC_FILE_LABEL = 1471, IDC_FILE = 1470, IDC_TYPE_GROUP = 1013,
        IDC_TXT = 1011, IDC_STA = 1012, IDC_TIME_WINDOW = 1463,
    };

    explicit CStatCriterionDlg(const plat::StringTable& strings, plat::IUserPrompt* prompt = nullptr,
                               QWidget* parent = nullptr);

    // The record to edit; its changed flag is cleared now, whatever the dialog ends with.
    void SetSettings(StatCriterionSettings& settings);
    // The label of a channel line.
    std::function<std::string(std::uint32_t channel)> channelLabel;
    // The data file's path without its extension (the "Ditto name"), empty without a file.
    std::string defaultName;
    // The result name shown at first in place of the settings' own; empty: the settings'.
    std::string proposedName;
    // The last name chosen with Browse; the frame keeps it between openings.
    std::string* lastBrowsedName = nullptr;
    // The save-file question of Browse: filter, default extension, proposed name.
    std::function<std::optional<std::filesystem::path>(const std::string&, const std::string&, const std::string&)>
        promptFile;

    void onOK() override;

    // For the tests: the All box's state (0 none, 1 all, 2 some) and the checked count.
    int AllState() const;
    int CheckedCount() const { return m_checked; }
    void SetChannelChecked(int line, bool checked);
    QSpinBox& Spin(int id) const;

protected:
    bool onInitDialog() override;
    void doDataExchange(DataExchange& dx) override;

private:
    void FillChannelList();
    void UpdateSampleControls();
    bool ValidateLimits();
    void ShowLimits();
    void OnAuto();
    void OnXParamChange();
    void OnAllChannels();
    void OnChannelCheckChange();
    void OnHitsPerSampleChange();
    void OnOverlapChange();
    void OnSaveToFile();
    void OnDittoName();
    void OnBrowse();
    void OnType(int type);
    int XIndex() const;
    std::string FormatLimit(int key, float value) const;
    void ShowPercent();
    std::string WithType(const std::string& name) const;

    StatCriterionSettings* m_record = nullptr;
    StatCriterionSettings m_edit;
    CKeyComboBox* m_x = nullptr;
    CKeyComboBox* m_y = nullptr;
    CKeyComboBox* m_statistic = nullptr;
    QListWidget* m_channels = nullptr;
    int m_checked = -1;
    int m_type = 0;
    bool m_initialised = false;
};
