#pragma once

#include <QDockWidget>

#include <functional>
#include <string>
#include <vector>

class CChannelPanelView;
class IChannelKernel;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMainWindow;
class QPushButton;

namespace plat {
class StringTable;
}

// The view bar docked at the left of the frame: the channel panel, and below it the show-all
// and waveform-all switches, the waveform counts, the location group box with its filter
// button and the elapsed-time button. The channel panel takes the height the other controls
// leave.
class CViewBar : public QDockWidget {
    Q_OBJECT
public:
    // Three-state values of the two switches.
    enum AllState { None = 0, All = 1, Some = 2 };

    CViewBar(QMainWindow& frame, IChannelKernel& kernel, const plat::StringTable& strings);

    // The frame's services the bar calls.
    std::function<void(int group)> onGroupSelected;  // a location group was chosen (from 0)
    std::function<void()> onFilter;                  // the group filter button (1423)
    std::function<void()> onTimeButton;              // the elapsed-time button (1221)

    CChannelPanelView& Panel() { return *m_pChannelPanel; }

    // Rebuilds the channel panel for the kernel's channels and boards.
    void SetChannels();
    // Brings the bar up to date: channel checks, texts, both switches, waveform number, and the
    // profile box's enabling.
    void RefreshViewBar();
    void SetTexts();
    void ToggleShowChannel(int channel);
    void ToggleOscChannel(int channel);
    void OnShowAll();
    void OnOscAll();
    // Clears the waveform texts (the counters are the frame's).
    void ResetOscCount();
    // The location groups ("N%d. %s") and, with a calibration scheme, its entry.
    void FillGroupCombo(const std::vector<std::string>& groups, bool calibration);
    // Shows exactly the listed channels; an empty list changes nothing.
    void EnableGroupView(const std::vector<int>& channels);
    // Shows a group (from 0) in the group box as if the operator had chosen it.
    void SelectGroup(int index);
    void SetTimeText(const QString& text);
    QString TimeText() const;
    void SetOscFileCount(const QString& text);
    // The waveform number: the waves recorded, or the wave shown while a waveform file is
    // reviewed.
    void ShowWaveNumber();
    // The widget disabled while a file is reviewed.
    void SetProfileBox(QWidget* box) { m_profileBox = box; }

    int ChannelCount() const { return m_nChannels; }
    int ShowAllState() const { return m_bShowAll; }
    int OscAllState() const { return m_bOscAll; }
    int LocGroup() const { return m_nLocGroup; }
    QCheckBox& ShowAllBox() { return *m_showAll; }
    QCheckBox& OscAllBox() { return *m_oscAll; }
    QComboBox& GroupBox() { return *m_groups; }
    QLineEdit& WaveNumber() { return *m_waveNo; }
    QLineEdit& CountField() { return *m_fileWaves; }
    QPushButton& FilterButton() { return *m_filter; }
    QPushButton& TimeButton() { return *m_time; }

private:
    QWidget* BuildContents();
    int CountState(bool (IChannelKernel::*test)(std::uint32_t) const) const;
    void ResetGroup();
    void OnGroupChosen(int index);

    IChannelKernel& m_kernel;
    const plat::StringTable& m_strings;
    int m_nChannels = 0;
    int m_bShowAll = All;
    int m_bOscAll = None;
    int m_nLocGroup = -1;

    QLabel* m_chanTitle = nullptr;     // 28011
    QLabel* m_oscTitle = nullptr;      // 28012
    CChannelPanelView* m_pChannelPanel = nullptr;
    QCheckBox* m_showAll = nullptr;    // 1436
    QCheckBox* m_oscAll = nullptr;     // 1010
    QLabel* m_noscLabel = nullptr;     // 1438
    QLineEdit* m_waveNo = nullptr;     // 1222
    QLineEdit* m_fileWaves = nullptr;  // 1343
    QComboBox* m_groups = nullptr;     // 1437
    QPushButton* m_filter = nullptr;   // 1423
    QPushButton* m_time = nullptr;     // 1221
    QWidget* m_profileBox = nullptr;
};
