#pragma once

#include "main/calibration/ICalibrOptionsKernel.h"
#include "main/calibration/TagClbSettings.h"
#include "main/location/ICalibrProcess.h"

#include <cstdint>
#include <string>
#include <vector>

// What the calibration options dialog decides without its widgets: the entries of the channel
// list, the emitting and fixed lists they edit, the "All" state, the emission ranges the
// modules' calibrators allow, the clamps of the emission fields and the checks before OK.
class CalibrOptionsModel {
public:
    struct Range {
        std::uint32_t lo, hi;
    };
    struct Entry {
        std::uint32_t channel;
        std::string text;
        bool enabled;
        bool checked;
    };
    enum AllState { Unchecked = 0, Checked = 1, Some = 2 };

    // The amplitude limits (V) and the least cycle (s) a module's calibrator allows; false
    // when its words give none (a divisor of 0 in the module's 32-bit arithmetic included).
    static bool CalibratorLimits(const TAGClbModInfo& info, std::uint32_t* lo, std::uint32_t* hi,
                                 std::uint32_t* cycleLo);

    CalibrConfig config;
    int editedList = 0; // 0 emitting, 1 fixed
    Range amplitude{10, 140}, cycle{1, 100}, count{7, 200}, multiplier{1, 1000};
    std::uint32_t listedCount = 0, calibratorCount = 0;
    bool liveSystem = false;
    std::vector<Entry> entries;

    // Rebuilds the entries, the ranges and the edited list; clamps the emission fields.
    void Fill(const ICalibrOptionsKernel& kernel);
    AllState All() const;
    void Check(std::size_t entry, bool checked);
    void ClickAll();
    std::size_t CheckedCount() const;
    bool AmplitudeEnabled() const;
    bool CanConfirm() const { return EmitList().size() > 1; }
    // The settings with the fields of the dialog's edits, clamped as the dialog reads them;
    // false when the velocity is 0.
    bool Read(std::uint32_t velocity, std::uint32_t amplitudeV, std::uint32_t cycleS, std::uint32_t count,
              std::uint32_t multiplier);
    // "All channels can't be fixed".
    bool AllFixed() const;
    // OK: the weights' scale.
    void Confirm();

    std::vector<std::uint32_t>& ChannelList() { return config.lists[0]; }
    const std::vector<std::uint32_t>& EmitList() const { return config.lists[1]; }
    std::vector<std::uint32_t>& EditedList() { return config.lists[editedList == 0 ? 1 : 2]; }
    const std::vector<std::uint32_t>& EditedList() const { return config.lists[editedList == 0 ? 1 : 2]; }
    TAG_CLB_SETTINGS Settings() const { return TAG_CLB_SETTINGS::FromBytes(config.settings); }
    void SetSettings(const TAG_CLB_SETTINGS& s) { config.settings = s.ToBytes(); }

private:
    void RebuildEdited();
};
