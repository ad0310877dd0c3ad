#pragma once

#include "main/calibration/TagClbSettings.h"

#include "common/ui/DialogBase.h"

#include <string>

// "Calibration settings": for each calibration parameter its least passing quality and its
// weight in the total, the least passing total, what happens to saved statistics, and the
// run's markers and restoring of gain and threshold. Works on its own copy of the settings;
// the opener takes the copy back after OK.
class CCalibrSetupDlg : public DialogBase {
    Q_OBJECT
public:
    enum : int {
        IDC_SOURCE_FILE = 1221,
        IDC_ASK_SAVE = 1040,
        IDC_COMPARE = 1037,
        IDC_MARKERS = 1173,
        IDC_RESTORE = 1174,
    };
    static constexpr std::uint32_t kWeightMax = 1000;
    static constexpr float kLevelMin = 0.01f, kLevelMax = 1.0f;

    // Trackbar, weight text and level spin of each parameter (N, ATD, A, E, Dur, Count, RT).
    static constexpr int kTrackbars[7] = {1110, 1109, 1104, 1105, 1106, 1108, 1107};
    static constexpr int kWeightTexts[7] = {1176, 1175, 1166, 1167, 1168, 1170, 1169};
    static constexpr int kLevelSpins[8] = {1177, 1178, 1179, 1180, 1181, 1183, 1182, 1184}; // then the total

    CCalibrSetupDlg(const plat::StringTable& strings, plat::IUserPrompt* prompt = nullptr, QWidget* parent = nullptr);

    TAG_CLB_SETTINGS settings{};
    std::string sourceFile;

    void OnTrackbar(int row, int position);
    void onOK() override;

protected:
    bool onInitDialog() override;

private:
    void Build();
};
