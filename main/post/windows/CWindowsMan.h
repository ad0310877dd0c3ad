#pragma once

#include "common/ui/DialogBase.h"
#include "main/post/windows/PostParams.h"
#include "main/post/windows/PostWndDesc.h"

#include <functional>
#include <string>
#include <vector>

class CKeyComboBox;
class QComboBox;
class QHBoxLayout;
class QListWidget;
class QSpinBox;

// The windows manager: the operator ticks the on-line graph windows the main window should
// have and chooses for how many channels (from the first) an oscillogram and a spectrum
// window exist. OK opens what is ticked and missing and closes what is unticked and open.
// Beside them the operator defines the dependence windows (Add new, the X, Y and Z parameters
// and the module of the selected line, Remove) and the histogram windows (Add new, the
// parameters, bin steps, distribution and summing of the selected line, Remove); the caller
// takes both lists back after OK.
class CWindowsMan : public DialogBase {
    Q_OBJECT
public:
    enum : int {
        IDC_GENERAL_LABEL = 28277, IDC_GENERAL = 1074, IDC_ADDITIONAL_LABEL = 28278, IDC_ADDITIONAL = 1075,
        IDC_COUNT_LABEL = 28287, IDC_COUNT = 1076,
        IDC_POST_LABEL = 28279, IDC_POST_LIST = 1078, IDC_ADD_POST = 1080, IDC_REMOVE_POST = 1082,
        IDC_Y_LABEL = 28259, IDC_Y_PARAM = 1312, IDC_X_LABEL = 28260, IDC_X_PARAM = 1311,
        IDC_Z_LABEL = 28280, IDC_Z_PARAM = 1314, IDC_MODULE_LABEL = 28011, IDC_MODULE = 1480,
        IDC_HIST_LABEL = 28281, IDC_HIST_LIST = 1079, IDC_ADD_HIST = 1083, IDC_REMOVE_HIST = 1085,
        IDC_DISTRIBUTION_LABEL = 28282, IDC_DISTRIBUTION = 1055, IDC_HIST_Y_LABEL = 28283, IDC_HIST_Y = 1069,
        IDC_STEP_Y_LABEL = 28284, IDC_STEP_Y = 1070, IDC_HIST_X_LABEL = 28285, IDC_HIST_X = 1315,
        IDC_STEP_X_LABEL = 28286, IDC_STEP_X = 1084, IDC_SUMMED = 1095,
    };
    static constexpr int kMaxOscWindows = 49;
    static constexpr int kOscBase = 100;
    static constexpr int kSpectrumBase = 150;
    static constexpr int kParametricBase = 200;

    // What the dialog asks of the main window.
    struct Frame {
        // A window of the type exists.
        std::function<bool(int type)> hasWindow;
        // Mode 1 makes the window of the type when missing, mode 0 closes it when open.
        std::function<void(int type, int mode)> restoreWindow;
        // The names of the parametric inputs offered (2 or 4 of them).
        std::vector<std::string> parametricNames;
        // The parameters a dependence window offers and the title rule of a descriptor.
        std::vector<post_params::Param> dependenceKeys;
        std::function<std::string(TAG_POST_WND_DESC&)> title;
        // The histogram parameters, the channels with parametric inputs (key: channel index)
        // and the histogram title rule.
        std::vector<post_params::Param> histogramKeys;
        std::vector<post_params::Param> modules;
        std::function<std::string(TAG_HIST_WND_DESC&)> histTitle;
    };

    CWindowsMan(const plat::StringTable& strings, Frame frame, plat::IUserPrompt* prompt = nullptr,
                QWidget* parent = nullptr);

    void onOK() override;

    // The dependence descriptors the dialog starts with, and after OK the edited list with
    // each window once.
    void SetData(const std::vector<TAG_POST_WND_DESC>& descriptors,
                 const std::vector<TAG_HIST_WND_DESC>& histograms = {})
    {
        m_post = descriptors;
        m_hist = histograms;
    }
    std::vector<TAG_POST_WND_DESC> GetData() const;
    std::vector<TAG_HIST_WND_DESC> GetHistData() const;
    // The operator's actions on the dependence list.
    void OnAddPost();
    void OnRemovePost();
    void OnSelPost();
    void OnPostAxisChange();
    CKeyComboBox& KeyList(int id) const;
    void OnAddHist();
    void OnRemoveHist();
    void OnSelHist();
    // A key list, a step edit that lost the focus, the distribution or Summed changed.
    void OnHistChange();

    // For the tests: the rows and their window types.
    QListWidget& List(int id) const;
    int RowOf(int listId, int type) const;
    QSpinBox& Count() const;

protected:
    bool onInitDialog() override;
    void doDataExchange(DataExchange& dx) override;

private:
    void FillLists();
    void AddRow(QListWidget& list, const std::string& text, int type);
    std::string PostTitle(TAG_POST_WND_DESC& desc) const;
    void ShowPostSelection();
    void BuildPostColumn(QHBoxLayout& columns);
    void BuildHistColumn(QHBoxLayout& columns);
    void ShowHistSelection();
    int SelectedKey(int id) const;
    std::string HistTitle(TAG_HIST_WND_DESC& desc) const;
    bool AnyParametric(const TAG_POST_WND_DESC& desc) const;

    Frame m_frame;
    std::vector<TAG_POST_WND_DESC> m_post;
    std::vector<TAG_HIST_WND_DESC> m_hist;
    // The step edits' values as last accepted.
    float m_stepX = 10.0f;
    float m_stepY = 10.0f;
    bool m_showing = false;
    // The channels whose oscilloscope window existed when the dialog opened, from channel 1.
    std::vector<bool> m_hadOsc;
};
