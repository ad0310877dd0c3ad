#pragma once

#include "kernel/hardware/TagChannelCfg.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class COrvaneHard;
class IDeviceApi;

// One module, that is one acquisition channel: its settings records (one per hardware
// profile, one of them current), the limits of its board kind that the settings dialogs
// read, and the commands that carry its current record to the driver.
//
// The record array of a published channel object is never reallocated: a change of the record
// count is made on a copy (Clone) that replaces the object in the next channel table, so that
// the data thread can keep reading the object it holds.
class CHardModule {
public:
    // Limits and capabilities of the module's board kind.
    struct Limits {
        std::uint32_t adcRange;
        std::uint32_t adcClock;          // Hz
        std::int32_t thresholdMin;
        std::int32_t thresholdMax;
        std::int32_t capability1;
        std::int32_t gainMin;
        std::int32_t gainMax;
        std::int32_t capability2[2];
        std::uint32_t highPassCount;
        std::uint32_t lowPassCount;
        std::int32_t highPass[10];       // kHz
        std::int32_t lowPass[10];        // kHz
        std::int32_t timeLimits[8];      // min and max of SCETO, RTTO, dead time, maximum duration
        std::int32_t oscLimits[8];
        TAGClbModInfo calibrator;
        std::int32_t capability3[8];
    };

    CHardModule(COrvaneHard* hard, std::int32_t index, std::uint32_t recordCount, std::uint32_t current,
                std::optional<std::uint32_t> deviceId, std::uint32_t boardName, std::uint16_t kind,
                std::uint16_t flags);
    virtual ~CHardModule() = default;

    std::shared_ptr<CHardModule> Clone() const;

    // Records.
    std::uint32_t RecordCount() const { return static_cast<std::uint32_t>(m_records.size()); }
    std::uint32_t CurrentIndex() const { return m_current; }
    TAG_CHANNEL_CFG& Cur() { return m_records[m_current]; }
    const TAG_CHANNEL_CFG& Cur() const { return m_records[m_current]; }
    TAG_CHANNEL_CFG& First() { return m_records[0]; }
    const TAG_CHANNEL_CFG& First() const { return m_records[0]; }
    // Record n, or null when there is none.
    TAG_CHANNEL_CFG* Record(std::uint32_t n);
    const TAG_CHANNEL_CFG* Record(std::uint32_t n) const;
    const std::vector<TAG_CHANNEL_CFG>& Records() const { return m_records; }
    std::uint32_t DeviceId() const { return DeviceIdOf(Cur()); }

    void SetIndex(std::int32_t index);
    std::int32_t Index() const { return m_index; }
    void SetDefaults();
    // Copies RecordCount() records (bytes at least RecordCount() x 1168) and normalises them.
    void LoadRecords(const std::uint8_t* records, std::uint32_t boardName, std::uint16_t kind,
                     std::uint16_t flags, bool lookUpBank);
    // With no records only selects the current one; otherwise replaces them. Only objects not
    // yet published may change their record count (see the class comment).
    int SetRecords(std::uint32_t current, std::uint32_t count, const TAG_CHANNEL_CFG* records);
    bool SameModule(const CHardModule& other) const;

    // Driver commands.
    void ApplySettings(bool full, bool thresholdOnly, bool oscRecording, bool paused);
    void ApplyOscThresholds(bool thresholdOnly, bool oscRecording);
    void ApplyFilterBank();
    void StartOsc();
    void StopOsc();
    // Capture of every device switched on or off by one command to them all: the inputs
    // each module has armed stay as they are.
    static void SetAllOscCapture(IDeviceApi& device, bool on);
    void StartParam();
    void StopParam();
    void SendGain();
    void StopCalibrator();

    // Settings.
    int SetGain(std::int32_t gain);
    void UpdateScale();
    double ScaleAtGain(std::int32_t gain) const;
    void SetOscThreshold(std::uint32_t input, std::int32_t value, std::uint32_t din);
    int CountOsc(std::int32_t group) const;
    // Appends the 160 bytes of each enabled input of the group.
    void CopyOscInfo(std::int32_t group, std::vector<TAG_SDO_WAVE>& destination) const;
    void GetOscColours(std::uint32_t out[2]) const;
    void SetOscInput(std::uint32_t input, const TAG_SDO_WAVE& wave);
    std::int32_t GetPreGain() const;

    // Sets the change flags of `fresh` from a byte comparison with `old`, section by section.
    // The flag words themselves are left out of the comparison, so that stale flags never
    // cause a resend.
    static void SetChangeFlags(const TAG_CHANNEL_CFG& old, TAG_CHANNEL_CFG& fresh);

    // Firmware time correction against the other channels of the same board.
    void ComputeTimeCorrection(const std::vector<std::shared_ptr<CHardModule>>& channels);
    std::int16_t TimeCorrection() const { return m_timeCorrection; }
    std::uint16_t ModuleTimeOffset() const { return m_moduleTimeOffset; }
    void SetModuleTimeOffset(std::uint16_t offset) { m_moduleTimeOffset = offset; }
    std::uint32_t Firmware() const { return m_firmware; }
    void SetFirmware(std::uint32_t firmware) { m_firmware = firmware; }

    std::uint32_t FilterBank() const { return m_filterBank; }
    void SetFilterBank(std::uint32_t bank) { m_filterBank = bank; }
    bool ZeroShiftChanged() const { return m_zeroShiftChanged; }
    void SetZeroShiftChanged(bool changed) { m_zeroShiftChanged = changed; }
    bool RecordsLoaded() const { return m_recordsLoaded; }
    const Limits& GetLimits() const { return m_limits; }
    // The limits as the module reports them (device information answers).
    Limits& MutableLimits() { return m_limits; }
    // The module's own report of its filter tables (a status record of type 9, on the data
    // thread): one entry of the high-pass table and one of the low-pass table, in kHz. An
    // index beyond the tables' ten entries changes nothing.
    void SetFilterTableEntries(unsigned highPassIndex, std::uint16_t highPass, unsigned lowPassIndex,
                               std::uint16_t lowPass);
    // Entry `position` of each table (0 beyond the ten), read as the data thread writes it.
    std::int32_t HighPassAt(std::uint32_t position) const;
    std::int32_t LowPassAt(std::uint32_t position) const;

    // Colour of channel index i by default (80 colours, repeating).
    static std::uint32_t DefaultColour(std::int32_t index);
    // The sampling rate, kHz, a board of the kind gives both oscillogram inputs by default.
    static std::uint32_t DefaultOscRate(std::uint16_t kind);

private:
    IDeviceApi& dev() const;
    std::int32_t oscThreshold(const TAG_CHANNEL_CFG& record, int input) const;
    void sendOscSettings(std::uint32_t d, int input);
    void sendParamSettings(std::uint32_t key, int input);
    void defaultRecord(TAG_CHANNEL_CFG& record) const;

    COrvaneHard* m_hard;
    std::int32_t m_index;
    std::uint32_t m_firmware = 20020;
    bool m_deviceIdGiven;
    std::uint32_t m_current;
    std::int16_t m_timeCorrection = 0;
    std::uint32_t m_filterBank = 0;
    std::vector<TAG_CHANNEL_CFG> m_records;
    Limits m_limits{};
    std::uint16_t m_moduleTimeOffset = 0;
    bool m_recordsLoaded = false;
    bool m_zeroShiftChanged = false;
};
