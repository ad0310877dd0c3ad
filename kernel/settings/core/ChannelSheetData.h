#pragma once

#include "kernel/hardware/CHardModule.h"
#include "kernel/hardware/FilterBankEntry.h"
#include "kernel/hardware/SystemSettings.h"
#include "kernel/hardware/TagChannelCfg.h"
#include "kernel/settings/core/ChannelDialogRecord.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The channel settings sheet's working data: one channel record, capability record and dialog
// record per channel, the four parametric input names, and what the pages need to know of
// the kernel. Every page edits this one copy; nothing reaches the kernel before Apply or OK.
//
// The shared selection is kept per channel (the dialog records' selected flags) and the top
// row as the channel shown first, so that lists which show only some channels (the
// parametric inputs) share it with the lists of all channels.
class ChannelSheetData {
public:
    std::vector<TAG_CHANNEL_CFG> records;
    std::vector<CHardModule::Limits> limits;
    std::vector<ChannelDialogRecord> dialog;
    std::vector<std::string> channelNames;      // UTF-8, one per channel
    std::vector<FilterBankEntry> filterBanks;
    std::u16string names[4];
    AdditionalSettings additional{};
    double baseValue = 0;                       // nanovolts
    std::uint16_t systemType = 0;
    bool newConfig = false;
    bool powerOn = false;
    bool dataFileShown = false;
    bool waveFileShown = false;

    // Shared selection state.
    std::int32_t storedTopChannel = 0;
    std::int32_t lastPaintedTop = -1;
    bool selectionChanged = true;

    // Prepares the dialog records from the working records: nothing selected, every
    // threshold reference at the record's threshold in dB.
    void Prepare();

    std::size_t ChannelCount() const { return records.size(); }
    bool Valid(std::size_t channel) const { return channel < records.size() && channel < dialog.size(); }
    const CHardModule::Limits& LimitsOf(std::size_t channel) const;

    // Threshold in dB of an ADC threshold on a channel; 0 for 0 units, for a channel that has
    // no record, and when the ADC step or the base value is 0 (the conversion has no value).
    double CalcThreshdB(std::uint32_t adc, std::size_t channel) const;
    // The ADC threshold whose dB value lies nearest to dB (the lower one on a tie), within
    // the channel's threshold range. With an ADC step or base value of 0 the channel keeps its
    // present ADC threshold, brought into the range. 0 for a channel without a record.
    std::int32_t CalcThreshADC(double dB, std::size_t channel) const;

    // Hardware settings may be edited: a new configuration, or the power is on and no
    // recorded file is shown.
    bool HardwareEditable() const;
    // The enabling rule of the editing controls of every page.
    bool EditingAllowed(int selectedRows) const { return selectedRows > 0 && HardwareEditable(); }

    // The shared selection. rowChannels maps a list's rows to channels.
    void SaveSelection(const std::vector<int>& rowChannels, const std::vector<bool>& rowSelected, int topRow);
    std::vector<bool> SelectedRows(const std::vector<int>& rowChannels) const;
    // The row that shows the stored top channel, or the first row after it.
    int StoredTopRow(const std::vector<int>& rowChannels) const;
    std::vector<int> SelectedChannels() const;

    // The channels whose records carry parametric inputs, in channel order.
    std::vector<int> ParametricChannels() const;
    static bool CarriesParametric(const TAG_CHANNEL_CFG& record);

    // Channel gain as the pages show it: without Gpre above system type 1.
    std::int32_t ShownGain(std::size_t channel) const;
    // A gain step's result on one channel: the gain (Gpre added back above system type 1);
    // without automatic threshold the ADC threshold follows the threshold reference in dB
    // units, and the dB threshold is recomputed; each oscilloscope channel likewise by its
    // own unit choice.
    // thresholdFollows is clear while the selection has automatic thresholds: then the hit
    // threshold is left as it is.
    void SetGain(std::size_t channel, std::int32_t shownGain, bool thresholdInDb, bool oscThresholdInDb,
                 bool thresholdFollows = true);
    // A threshold step's result on one channel: the ADC threshold, its dB value, the
    // threshold reference and the main changed flag.
    void SetThresholdAdc(std::size_t channel, std::int32_t adc);
    // The same for an oscilloscope channel's own threshold.
    void SetOscThresholdAdc(std::size_t channel, int input, std::int32_t adc);
    // The dB thresholds the pages show, computed from the ADC thresholds. The records keep
    // what they hold until the channel is edited: Apply then finds no change in a channel the
    // operator did not touch, and sends it nothing.
    double ThresholdDbOf(std::size_t channel) const;
    double OscThresholdDbOf(std::size_t channel, int input) const;
    // The same, stored into an edited channel's record.
    double RefreshThresholdDb(std::size_t channel);
    double RefreshOscThresholdDb(std::size_t channel, int input);

    // A filter bank chosen for the selected channels (system type 3 and above): filter
    // limits, both oscilloscope channels' sampling frequency and durations. A channel that
    // shares its bank with its pair channel takes the pair along. An index outside the table,
    // or an entry whose sampling frequency is 0, changes nothing. Returns every channel
    // changed.
    std::vector<int> ApplyFilterBank(const std::vector<int>& selected, std::size_t index);

    // Every channel's threshold reference takes its threshold in dB, and the oscilloscope
    // references their own thresholds in dB.
    void StoreThresholdRefs();
    void StoreOscThresholdRefs();
};
