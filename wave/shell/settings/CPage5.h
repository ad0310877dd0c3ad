#pragma once

#include "wave/shell/settings/CWaveletPage.h"

// The "Common" page of the spectrogram settings sheet: the map resolutions, the cross
// sections, the dispersion-curve overlay switches of both files, the spiral paths and the
// black-and-white palette.
class CPage5 : public CWaveletPage {
    Q_OBJECT
public:
    enum : int {
        IDC_WT_RESOLUTION = 1040, IDC_CROSS_SECTIONS = 1079, IDC_CW_RESOLUTION = 1042, IDC_CW_TIME = 1043,
        IDC_SIGMA = 1044, IDC_WIGNER = 1138, IDC_SHOW1 = 1090, IDC_SHOW2 = 1107, IDC_CONST1 = 1122,
        IDC_CONST2 = 1123, IDC_SPIRALS = 1091, IDC_SPIRAL_D = 1068, IDC_SPIRAL_N = 1069, IDC_BLACK_WHITE = 1082,
    };

    CPage5(const WaveletSheetContext& sheet, const plat::StringTable& strings, plat::IUserPrompt* prompt);

    void ShowValues() override;
    void EnableControls();

    void OnCrossSections();
    void OnWignerChange();
    void OnShow(int file);
    void OnConstDistance(int file);
    void OnSpirals();
    void OnBlackWhite();

    // The smallest Choi-Williams time step: one sample period of the loaded file with the
    // higher sampling rate, in µs; 0 with no file loaded.
    std::uint32_t SamplePeriodUs() const;

private:
    void AddFields();
    void BuildControls();
    // A map resolution typed: below 1 or unchanged keeps the setting; otherwise the filtered
    // signals go stale and the maps of the type are computed again.
    void SetResolution(std::uint32_t& setting, double typed, int mapType, std::uint32_t atLeast = 1);
};
