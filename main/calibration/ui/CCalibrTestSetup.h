#pragma once

#include "main/calibration/TagClbSettings.h"

#include "common/ui/DialogBase.h"

// "Calibration test parameters": whether the calibration test runs, its pulses per channel,
// the gain and threshold the channels use during the test and the calibration, when failure
// flags are reset, the progress markers and the automatic start of the calibration. Works on
// its own copy of the settings; numbers change only through their spins.
class CCalibrTestSetup : public DialogBase {
    Q_OBJECT
public:
    enum : int {
        IDC_TEST_ON = 1095,
        IDC_PULSES = 1111,
        IDC_PULSES_LABEL = 1134,
        IDC_GAIN_GROUP = 1145,
        IDC_GAIN_BEFORE = 1146,
        IDC_GAIN_CONSTANT = 1147,
        IDC_GAIN_DECREASE = 1148,
        IDC_GAIN = 1116,
        IDC_GAIN_LABEL = 1135,
        IDC_GAIN_STEP = 1118,
        IDC_GAIN_STEP_LABEL = 1136,
        IDC_GAIN_MIN = 1119,
        IDC_GAIN_MIN_LABEL = 1137,
        IDC_THRESHOLD_GROUP = 1149,
        IDC_THRESHOLD_BEFORE = 1150,
        IDC_THRESHOLD_ABSOLUTE = 1156,
        IDC_THRESHOLD = 1152,
        IDC_THRESHOLD_UNIT = 1154,
        IDC_RESET_GROUP = 1144,
        IDC_RESET_ON_START = 1120,
        IDC_RESET_ON_REPEAT = 1121,
        IDC_MARKERS = 1143,
        IDC_AUTO_START = 1096,
        IDC_ONLY_FOR = 28303,
    };
    static constexpr std::uint32_t kMinPulses = 3, kMinGain = 25, kMaxGain = 60, kMinThreshold = 6,
                                   kMaxThreshold = 60;

    explicit CCalibrTestSetup(const plat::StringTable& strings, plat::IUserPrompt* prompt = nullptr,
                              QWidget* parent = nullptr);

    TAG_CLB_SETTINGS settings{};

    // The ranges the dialog brings a record into when it opens.
    static void Normalise(TAG_CLB_SETTINGS& s);

    void OnTestOn();
    void OnGainMode(std::uint32_t mode);
    void OnThresholdMode(std::uint32_t mode);
    // The spins of the initial and the minimal gain keep each other and the decrement in range.
    void OnGainSpin(int value);
    void OnGainMinSpin(int value);
    void onOK() override;

protected:
    bool onInitDialog() override;

private:
    void Build();
    void UpdateControls();
    int Value(int id) const;

    int m_lastGain = 0, m_lastGainMin = 0;
};
