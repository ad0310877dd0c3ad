#pragma once

#include "wave/shell/settings/CWaveletPage.h"

struct LambSearchSettings;

// The page of one file ("OSC-1" or "OSC-2"): colour factors, the filtration threshold and
// filtered signal, the outline levels, the Lamb-mode search ranges and switches and the
// irregular-thickness overlay of that file. The two pages differ only in their file and
// their control identifiers.
class CWaveletFilePage : public CWaveletPage {
    Q_OBJECT
public:
    struct Ids {
        int colorWT, colorWTSpin, threshold, thresholdSpin, calculate, filtered, maxLevel, maxLevelSpin, regLevel,
            regLevelSpin, outlineOk, outlineCancel, colorCW, colorCWSpin, colorW, colorWSpin, dMin, dMax, dRes, lMin,
            lMax, lRes, t0Min, t0Max, t0Res, fMin, fMax, useL, useT0, useF, a0, s0, useA0, useS0, autoRecognize, l1,
            l2, d1, d2, irregularT0, point2, t0Used, view;
    };

    CWaveletFilePage(const WaveletSheetContext& sheet, const plat::StringTable& strings, plat::IUserPrompt* prompt,
                     int file, const Ids& ids);

    int File() const { return m_nFile; }
    const Ids& ControlIds() const { return m_Ids; }
    void ShowValues() override;
    // The main frame's enabling rules for this file's controls.
    void EnableControls();

    void OnCalculation();
    void OnFilteredSignal();
    void OnRowSwitch();
    void OnA0S0(bool a0);
    void OnAutoRecognizing();
    void OnIrregularSwitch();
    void OnView();

    // The smallest start-time step: one sample period of the file's current frame, in µs.
    std::int32_t SamplePeriodUs() const;

private:
    void BuildControls();
    void AddFields();
    // Changes the file's search settings, the stored ones and the working ones alike.
    void Search(const std::function<void(LambSearchSettings&)>& change);
    const LambSearchSettings& WorkingSearch() const;
    void SetColorFactor(float& factor, double value);
    void ApplyT0Step(double value);

    int m_nFile;
    Ids m_Ids;
};
