#pragma once

#include "main/calibration/TagClbSettings.h"

#include "common/ui/DialogBase.h"

class BandSlider;

// "Noise level testing parameters": whether the noise test runs, its gain, the excess of the
// automatic threshold, its duration and the part of it that counts (a slider whose band shows
// what may be counted), the resetting of failure flags, markers, the automatic start of the
// calibration test and the threshold the channels keep after the test. Works on its own copy
// of the settings; numbers change only through their spins and the slider.
class CNoiseTestSetup : public DialogBase {
    Q_OBJECT
public:
    enum : int {
        IDC_TEST_ON = 1094,
        IDC_GAIN = 1100,
        IDC_GAIN_LABEL = 1108,
        IDC_EXCESS = 1101,
        IDC_EXCESS_LABEL = 1109,
        IDC_DURATION = 1102,
        IDC_DURATION_LABEL = 1110,
        IDC_COUNTED_SLIDER = 1104,
        IDC_COUNTED = 1105,
        IDC_COUNTED_GROUP = 1146,
        IDC_SLIDER_MIN = 1139,
        IDC_SLIDER_MAX = 1140,
        IDC_COUNTED_UNIT = 1141,
        IDC_VALUATION_GROUP = 1142,
        IDC_PARAMETERS_LABEL = 1147,
        IDC_RESET_GROUP = 1145,
        IDC_RESET_ON_START = 1097,
        IDC_RESET_ON_REPEAT = 1098,
        IDC_MARKERS = 1106,
        IDC_AUTO_START = 1164,
        IDC_THRESHOLD_GROUP = 1160,
        IDC_THRESHOLD_BEFORE = 1161,
        IDC_THRESHOLD_EXCESS = 1155,
        IDC_THRESHOLD_ABSOLUTE = 1162,
        IDC_THRESHOLD = 1158,
        IDC_THRESHOLD_UNIT = 1157,
        IDC_EVALUATION = 1163,
    };

    explicit CNoiseTestSetup(const plat::StringTable& strings, plat::IUserPrompt* prompt = nullptr,
                             QWidget* parent = nullptr);

    TAG_CLB_SETTINGS settings{};

    // The ranges the dialog brings a record into when it opens.
    static void Normalise(TAG_CLB_SETTINGS& s);

    void OnTestOn();
    void OnThresholdMode(std::uint32_t mode);
    void OnThresholdSpin(int value);
    void OnDuration(int value);
    void OnSlider(int value);
    void OnEvaluation();
    void onOK() override;

    BandSlider& Slider() const;

protected:
    bool onInitDialog() override;

private:
    void Build();
    void ShowPolicy();
    void UpdateControls();

    bool m_bShowing = false;
};
