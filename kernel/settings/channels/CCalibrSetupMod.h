#pragma once

#include "kernel/settings/channels/ChannelPageBase.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class UpDownButtons;

// Page "Calibrators settings" (modular and radio systems): each channel's pulse calibrator on
// or off and its amplitude; the pulse frequency is only shown.
class CCalibrSetupMod : public ChannelPageBase {
    Q_OBJECT
public:
    static constexpr int IDC_LIST = 1307;
    static constexpr int IDC_ON = 1306;
    static constexpr int IDC_FREQUENCY = 1303;
    static constexpr int IDC_AMPLITUDE = 1304;
    static constexpr int IDC_SPIN = 1305;
    static constexpr std::int32_t kLowest = 10;
    static constexpr std::int32_t kHighest = 140;

    explicit CCalibrSetupMod(CGenChanSetupMod& sheet);

    UpDownButtons* Spin() const { return spin_; }
    void OnStep(int delta);
    void OnSwitchClicked();

protected:
    bool onInitDialog() override;
    void UpdateControls() override;

private:
    void FillRow(int row);

    std::int32_t onState_ = 0;
    std::int32_t minAmp_ = 0, maxAmp_ = 0;
    QCheckBox* on_ = nullptr;
    QComboBox* frequency_ = nullptr;
    QLineEdit* amplitude_ = nullptr;
    UpDownButtons* spin_ = nullptr;
};
