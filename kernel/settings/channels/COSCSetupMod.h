/*
 * Holds what the page knows about the current selection between user actions: merged switch
 * states, value ranges and a pending dB request. The blocks themselves live in the sheet data and
 * are reached through Block. UpdateControls refreshes the merged values, and the toggle and step
 * handlers start from them, so they are valid only for the selection they were computed from. The
 * widget pointers stay null until onInitDialog has run, and no method that touches a control may
 * be called earlier.
 */
#pragma once

#include "kernel/settings/channels/ChannelPageBase.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class UpDownButtons;

// Page "Oscilloscope": oscilloscope channel A of every channel (B is never edited here):
// capture, saving, colour, window, sampling frequency, number of points, pre-trigger,
// synchronisation and trigger threshold.
class COSCSetupMod : public ChannelPageBase {
    Q_OBJECT
public:
    static constexpr int IDC_LIST = 1301;
    static constexpr int IDC_COLOR = 1289;
    static constexpr int IDC_CHANNEL_COLOR = 1303;
    static constexpr int IDC_ON = 1291;
    static constexpr int IDC_SAVE = 1300;
    static constexpr int IDC_WINDOW = 1293;
    static constexpr int IDC_FREQUENCY = 1295;
    static constexpr int IDC_POINTS = 1296;
    static constexpr int IDC_DURATION = 1302;
    static constexpr int IDC_OSC_CHANNEL = 1299;
    static constexpr int IDC_PRETRIGGER_ON = 1368;
    static constexpr int IDC_PRETRIGGER = 1297;
    static constexpr int IDC_PRETRIGGER_SPIN = 1298;
    static constexpr int IDC_SYNC = 1292;
    static constexpr int IDC_DB = 1213;
    static constexpr int IDC_ADC = 1214;
    static constexpr int IDC_THRESH_DB = 1189;
    static constexpr int IDC_THRESH_SPIN = 1190;
    static constexpr int IDC_THRESH_ADC = 1007;
    static constexpr int IDC_CHANNEL_THRESH = 1304;

    COSCSetupMod(CGenChanSetupMod& sheet, int unit);

    int Unit() const { return unit_; }
    void OnSetActive() override;
    bool OnKillActive() override;

    void OnFrequencyChosen(int index);
    void OnPointsChosen(int index);
    // Sets the rate or the sample count of every selected block and shows it with the duration.
    void ChangeSelectedCapture(int column, std::uint32_t TAG_SDO_WAVE::*field, std::uint32_t value);
    void OnPretriggerStep(int delta);
    void OnThresholdStep(int delta);
    void OnThresholdSetFocus();

protected:
    bool onInitDialog() override;
    void doDataExchange(DataExchange& dx) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void OnListChanged() override;
    void UpdateControls() override;
    ColorStrip::RowColour StripColour(int row) const override;

private:
    TAG_SDO_WAVE& Block(int row) const;
    void FillList(bool full);
    void WriteThresholdColumns(int row);
    void EnableControls(bool allowed);
    void OnSwitch(int which);
    void OnChannelColour();
    void OnChannelThreshold();
    void OnPretriggerSwitch();
    void OnColour();
    void OnWindowChosen(int index);
    void OnSyncChosen(int index);
    void BlockEdited(int row);
    std::string SyncText(std::int32_t sync) const;

    // Threshold unit for stepping: 0 is dB, 1 is ADC. It is set by the constructor and then
    // follows the radio buttons.
    int unit_;
    // Switch states merged over the selected rows; a toggle derives its new value from them.
    std::int32_t onState_ = 0, saveState_ = 0, colourState_ = 0, thresholdState_ = 0, pretriggerState_ = 0;
    // Smallest and largest values in the selection. Equal ends mean a common value that can be
    // displayed; the dB pair is rounded to whole dB.
    std::int32_t minPre_ = 0, maxPre_ = 0, minAdc_ = 0, maxAdc_ = 0, minDb_ = 0, maxDb_ = 0;
    // The dB level asked for in the current series of steps, and the range it is clamped to.
    std::int32_t requestedDb_ = kNoRequest, dbLow_ = kNoRequest, dbHigh_ = 1000;
    // Colour shared by the selected rows, or 0 when they differ.
    std::uint32_t commonColour_ = 0;
    // Step limits for a sheet without channels; otherwise onInitDialog replaces them with those of
    // the first channel.
    std::int32_t thrLow_ = 1, thrHigh_ = 8191, preLow_ = 0, preHigh_ = 2000;
    // Marks that no dB step has been made yet, so the next one starts from the displayed levels.
    static constexpr std::int32_t kNoRequest = -1000;

    QPushButton* colour_ = nullptr;
    QCheckBox* channelColour_ = nullptr;
    QCheckBox* on_ = nullptr;
    QCheckBox* save_ = nullptr;
    QComboBox* window_ = nullptr;
    QComboBox* frequency_ = nullptr;
    QComboBox* points_ = nullptr;
    QLineEdit* duration_ = nullptr;
    QComboBox* oscChannel_ = nullptr;
    QCheckBox* pretriggerOn_ = nullptr;
    QLineEdit* pretrigger_ = nullptr;
    UpDownButtons* pretriggerSpin_ = nullptr;
    QComboBox* sync_ = nullptr;
    QRadioButton* db_ = nullptr;
    QRadioButton* adc_ = nullptr;
    QLineEdit* thrDb_ = nullptr;
    UpDownButtons* thrSpin_ = nullptr;
    QLineEdit* thrAdc_ = nullptr;
    QCheckBox* channelThreshold_ = nullptr;
};
