#pragma once

#include "kernel/settings/channels/ChannelPageBase.h"

#include <array>
#include <string>

class QCheckBox;
class QComboBox;
class QLineEdit;

// Page "Parametric inputs": for the channels that carry parametric inputs, one input at a
// time switched on or off, its sampling frequency (written into all four inputs) and its
// coefficients K1 and K2; and the input's name, which is the whole system's.
class CParSetupMod : public ChannelPageBase {
    Q_OBJECT
public:
    static constexpr int IDC_LIST = 1308;
    static constexpr int IDC_PARAMETER = 1313;
    static constexpr int IDC_NAME = 1316;
    static constexpr int IDC_ON = 1309;
    static constexpr int IDC_GAIN = 1310;
    static constexpr int IDC_FREQUENCY = 1317;
    static constexpr int IDC_EXPONENT = 1318;
    static constexpr int IDC_K1 = 1314;
    static constexpr int IDC_K2 = 1315;

    explicit CParSetupMod(CGenChanSetupMod& sheet);

    void OnOKStep() override;
    void OnInputChosen(int index);
    void OnFrequencyChosen(int index);
    void OnExponentChosen(int index);

protected:
    bool onInitDialog() override;
    void doDataExchange(DataExchange& dx) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void UpdateControls() override;

private:
    TAG_PARAM_CFG& Input(int row) const;
    void FillList();
    void WriteFrequencyColumn(int row);
    void EnableControls(bool allowed, bool adjustable);
    void OnSwitch();
    void OnCoefSetFocus(int k);
    void OnCoefChange(int k);
    void CommitCoef(int k);
    QLineEdit* Coef(int k) const;

    int input_ = 0;
    std::int32_t onState_ = 0;
    std::string name_;
    std::array<std::string, 2> remembered_;
    // A coefficient typed and not yet committed; committing only typed text keeps the
    // stored values from being rounded to the shown digits.
    std::array<bool, 2> pending_{};
    QComboBox* parameter_ = nullptr;
    QLineEdit* nameEdit_ = nullptr;
    QCheckBox* on_ = nullptr;
    QComboBox* gain_ = nullptr;
    QComboBox* frequency_ = nullptr;
    QComboBox* exponent_ = nullptr;
};
