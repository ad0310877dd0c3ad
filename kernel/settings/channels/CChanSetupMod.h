/*
 * Declares the page on which channel switches, filters, gain and threshold are edited for the
 * selected channels, the threshold in one of two units. The sheet constructs the page with the
 * starting unit, calls OnSetActive on entering it and OnKillActive before leaving it, and reads
 * Unit back when results are collected. Handlers and display methods share the ranges, switch
 * states and control pointers kept as members.
 */
#pragma once

#include "kernel/settings/channels/ChannelPageBase.h"

#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class UpDownButtons;

// Page "Main settings" of the channel settings sheet: channels on and shown, colour, filters
// (or a filter bank above system type 2), gain, threshold in dB or ADC units, and the
// automatic threshold with its parameters.
class CChanSetupMod : public ChannelPageBase {
    Q_OBJECT
public:
    static constexpr int IDC_LIST = 1287;
    static constexpr int IDC_COLOR = 1289;
    static constexpr int IDC_ON = 1291;
    static constexpr int IDC_SHOW = 1290;
    static constexpr int IDC_HPF = 1302;
    static constexpr int IDC_LPF = 1303;
    static constexpr int IDC_BANK = 1304;
    static constexpr int IDC_GAIN = 1186;
    static constexpr int IDC_GAIN_SPIN = 1187;
    static constexpr int IDC_DB = 1213;
    static constexpr int IDC_ADC = 1214;
    static constexpr int IDC_THRESH_DB = 1189;
    static constexpr int IDC_THRESH_SPIN = 1190;
    static constexpr int IDC_THRESH_ADC = 1007;
    static constexpr int IDC_AUTO = 1193;
    static constexpr int IDC_DETAILS = 1272;

    CChanSetupMod(CGenChanSetupMod& sheet, int unit);

    // WriteBack of the sheet returns this as inverseOption, even if the page was never opened, so
    // it must be valid from construction on.
    int Unit() const { return unit_; }
    UpDownButtons* GainSpin() const { return gainSpin_; }
    UpDownButtons* ThresholdSpin() const { return thrSpin_; }

    void OnSetActive() override;
    // A false return keeps the page active: the sheet asks before a tab change, Apply and OK, and
    // drops the action on refusal.
    bool OnKillActive() override;

    // Handlers, as the controls call them.
    void OnGainStep(int delta);
    void OnThresholdStep(int delta);
    void OnThresholdSetFocus();
    void OnGainKillFocus();
    void OnHighPassChosen(int index);
    void OnLowPassChosen(int index);
    // Applies a filter change to every selected channel's record and shows both filters again.
    void ChangeSelectedFilters(const std::function<void(TAG_CHANNEL_CFG&, std::size_t channel)>& change);
    void OnFilterBankChosen(int index);
    void OnDetails();

protected:
    bool onInitDialog() override;
    void doDataExchange(DataExchange& dx) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void OnListChanged() override;
    void UpdateControls() override;

private:
    void EnableControls(bool allowed, bool selected);
    void FillRow(int row);
    void WriteGainColumn(int row);
    void WriteThresholdColumns(int row);
    void ToggleSwitch(int which);
    void OnAutoClicked();
    void OnColour();
    std::string Number(std::int32_t v) const;

    int unit_;
    std::int32_t onState_ = 0;
    std::int32_t showState_ = 0;
    std::int32_t autoState_ = 0;
    std::int32_t minGain_ = 0, maxGain_ = 0;
    std::int32_t minAdc_ = 0, maxAdc_ = 0;
    std::int32_t minDb_ = 0, maxDb_ = 0;
    // The initializer can name kNoRequest ahead of its declaration because default member
    // initializers see the complete class.
    std::int32_t requestedDb_ = kNoRequest;
    // The low bound starts at the same -1000 as the request marker, so the starting pair spans
    // -1000 to 1000.
    std::int32_t dbLow_ = kNoRequest, dbHigh_ = 1000;
    std::uint32_t commonColour_ = 0;
    std::int32_t gainLow_ = 20, gainHigh_ = 60;
    std::int32_t thrLow_ = 1, thrHigh_ = 8191;
    static constexpr std::int32_t kNoRequest = -1000;

    // The control pointers are null until assigned. The sheet calls initDialog only when it
    // activates a page, so code reachable earlier must not dereference them.
    QPushButton* colour_ = nullptr;
    QCheckBox* on_ = nullptr;
    QCheckBox* show_ = nullptr;
    QComboBox* hpf_ = nullptr;
    QComboBox* lpf_ = nullptr;
    QComboBox* bank_ = nullptr;
    QLineEdit* gain_ = nullptr;
    UpDownButtons* gainSpin_ = nullptr;
    QRadioButton* db_ = nullptr;
    QRadioButton* adc_ = nullptr;
    QLineEdit* thrDb_ = nullptr;
    UpDownButtons* thrSpin_ = nullptr;
    QLineEdit* thrAdc_ = nullptr;
    QCheckBox* auto_ = nullptr;
    QPushButton* details_ = nullptr;
};
