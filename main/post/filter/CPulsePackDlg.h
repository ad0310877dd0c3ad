#pragma once

#include "common/ui/DialogBase.h"
#include "main/location/TagPulsePack.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CLengthUnits;

// The parameters by which hits are grouped into pulse packs: the smallest start amplitude,
// the channels that may start a pack, which pulses of a pack count, its duration and dead
// time. The data-file filter's set-up opens it on its set's record; the location options open
// it in location mode, where the duration is a length in the unit of lengths. Numbers the
// exchange refuses, an empty or unknown channel list, keep the dialog open.
class CPulsePackDlg : public DialogBase {
    Q_OBJECT
public:
    enum : int {
        IDC_DELETE = 1170, IDC_KEEP = 1171, IDC_DURATION_LABEL = 1456, IDC_DURATION = 1445, IDC_DEAD_LABEL = 1455,
        IDC_DEAD = 1446, IDC_AMPLITUDE_LABEL = 1075, IDC_AMPLITUDE = 1443, IDC_CHANNEL_GROUP = 1074,
        IDC_ANYONE = 1447, IDC_FROM_LIST = 1166, IDC_LIST = 1444, IDC_HINT = 1073, IDC_ALL_PULSES = 1448,
        IDC_FIRST_PULSE = 1449, IDC_MAX_PULSE = 1450, IDC_START_PULSE = 1451,
    };

    explicit CPulsePackDlg(const TAG_PULSE_PACK& record, const plat::StringTable& strings,
                           plat::IUserPrompt* prompt = nullptr, QWidget* parent = nullptr);
    ~CPulsePackDlg() override;

    // The record the dialog edits; after OK the edited one.
    void SetParams(const TAG_PULSE_PACK& record);
    void GetParams(TAG_PULSE_PACK& record) const { record = m_record; }
    const TAG_PULSE_PACK& Params() const { return m_record; }

    // The separator between board and channel in channel texts (its first character may be
    // typed in the list).
    std::string separator = "-";
    // The 1-based channel a text of the list names, 0 for none: the list is checked on OK.
    std::function<std::uint32_t(const std::string&)> channelFromText;
    // The unit of lengths in location mode (0 mm to 3 m); none: millimetres.
    std::function<int()> lengthUnit;
    // The beep of a refused character.
    std::function<void()> beep;

    // The caller's settings, before the dialog runs.
    int m_nAction = -1;             // 0 delete, 1 keep: the mirrored action of the opener
    bool m_bFilterMode = true;      // false: location mode
    bool m_bDistanceMode = false;   // location mode: the length is the largest channel distance
    bool m_bAmplitudeOffered = false;
    std::uint32_t m_nMinLength = 0; // location mode: the smallest length allowed, millimetres

    void onOK() override;

protected:
    bool onInitDialog() override;
    void doDataExchange(DataExchange& dx) override;

private:
    void OnStartChoice();
    void OnListEdited();
    bool CheckList();
    bool CheckLength();

    TAG_PULSE_PACK m_record{};
    std::uint32_t m_amplitude = 0;
    std::string m_list;
    std::uint32_t m_dead = 0;
    std::uint32_t m_duration = 0;
    int m_startChoice = 0;
    int m_pulseChoice = 0;
    std::unique_ptr<CLengthUnits> m_units;
    bool m_editing = false;
};
