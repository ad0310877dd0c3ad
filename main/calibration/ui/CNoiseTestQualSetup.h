#pragma once

#include "main/calibration/TagClbSettings.h"

#include "common/ui/DialogBase.h"

class LevelSpinBox;

// "Noise level testing estimation parameters": the limits on the channels' averaged signal
// level (ASL) and its spread (STD), the statistical criteria, and the control points of the
// normalised noise qualities with their least passing values. Works on its own copy of the
// settings; values change only through their spins (hundredths of a dB).
class CNoiseTestQualSetup : public DialogBase {
    Q_OBJECT
public:
    enum : int {
        IDC_THREE_SIGMA = 1112,
        IDC_CHAUVENET = 1113,
        IDC_ASL_ON = 1114,
        IDC_ASL_MIN_ON = 1115,
        IDC_ASL_MAX_ON = 1117,
        IDC_ASL_DELTA_ON = 1122,
        IDC_ASL_MIN = 1123,
        IDC_ASL_MAX = 1124,
        IDC_ASL_DELTA = 1125,
        IDC_ASL_START = 1133,
        IDC_ASL_END = 1134,
        IDC_ASL_DENOM = 1135,
        IDC_ASL_QUALITY = 1136,
        IDC_STD_ON = 1126,
        IDC_STD_MIN_ON = 1127,
        IDC_STD_MAX_ON = 1128,
        IDC_STD_DELTA_ON = 1129,
        IDC_STD_MIN = 1130,
        IDC_STD_MAX = 1131,
        IDC_STD_DELTA = 1132,
        IDC_STD_START = 1138,
        IDC_STD_END = 1139,
        IDC_STD_DENOM = 1140,
        IDC_STD_QUALITY = 1141,
    };

    explicit CNoiseTestQualSetup(const plat::StringTable& strings, plat::IUserPrompt* prompt = nullptr,
                                 QWidget* parent = nullptr);

    TAG_CLB_SETTINGS settings{};

    // The ranges the dialog brings a record into when it opens.
    static void Normalise(TAG_CLB_SETTINGS& s);

    void OnCheck();
    void onOK() override;

protected:
    bool onInitDialog() override;

private:
    // One family of limits and quality points: ASL or STD.
    struct Family {
        int on, minOn, maxOn, deltaOn, min, max, delta, start, end, denom, quality;
        int lowest; // hundredths
    };
    static const Family kAsl, kStd;

    void Build();
    void BuildFamily(const Family& f, class QGridLayout& limits, class QGridLayout& points, int column);
    void Show(const Family& f, float min, float max, float delta, float start, float end, float denom,
              float quality);
    void OnMinSpin(const Family& f, int value);
    void OnMaxSpin(const Family& f, int value);
    LevelSpinBox& Spin(int id) const;
    void UpdateControls();

    int m_lastMin[2] = {}, m_lastMax[2] = {};
};
