#pragma once

#include "common/ui/DialogBase.h"
#include "main/frame/measurement/MeasDetails.h"
#include "main/frame/services/FileCounters.h"

#include <filesystem>
#include <functional>
#include <optional>

// The measurement details dialog of a new measurement: general information, limits, file
// names and what is saved, over a MeasDetails that the caller fills and reads back.
class CMeasDetailsDlg : public DialogBase {
    Q_OBJECT
public:
    enum : int {
        IDC_COMMENT = 1112, IDC_OBJECT = 1110, IDC_OPERATOR = 1111, IDC_REFERENCE = 1125,
        IDC_MAX_HOURS = 1113, IDC_MAX_MINUTES = 1114,
        IDC_MAX_PULSES = 1082, IDC_MAX_COUNTS = 1083, IDC_MAX_FILE_SIZE = 1084, IDC_MAX_WAVES = 1085,
        IDC_STOP_TIME = 1076, IDC_STOP_PULSES = 1077, IDC_STOP_COUNTS = 1078, IDC_STOP_FILE_SIZE = 1079,
        IDC_STOP_WAVES = 1080, IDC_RESTART = 1081,
        IDC_CFG_NAME = 1118, IDC_DATA_NAME = 1116, IDC_OSC_NAME = 1123,
        IDC_AVERAGE = 1120, IDC_SCALE_HOURS = 1121, IDC_SCALE_MINUTES = 1122, IDC_SCROLL = 1040,
        IDC_NO_PARAM = 1170, IDC_NO_DATA = 1168, IDC_NO_NOISE = 1172, IDC_PREFILTER = 1171,
        IDC_NO_OSC = 1169, IDC_WAVES = 1446, IDC_EDIT_PREFILTER = 1315, IDC_BROWSE_DATA = 1364,
        IDC_BROWSE_OSC = 1126, IDC_DISK_FREE = 1436,
    };

    CMeasDetailsDlg(const plat::StringTable& strings, plat::IUserPrompt* prompt = nullptr, QWidget* parent = nullptr);

    // In and out: the values shown; on OK the values confirmed.
    MeasDetails details;
    // The folders the file names are saved in; the free space shown is theirs.
    std::filesystem::path dataFolder, oscFolder;
    bool fastAbility = true;
    // The naming scheme empty file names are proposed from.
    FileCounters counters;
    // Optional services of the frame: a save prompt for a file name (osc: the waveform file)
    // and the pre-filter editor. Without them their buttons are disabled.
    std::function<std::optional<std::string>(bool osc, const std::string& current)> browse;
    std::function<void(MeasDetails&)> editPreFilter;

    void onOK() override;
    // The free space of the data and waveform folders into the static; 1 (the dialog never
    // refuses on it).
    int CheckDiskFree(int ask);

protected:
    bool onInitDialog() override;
    void doDataExchange(DataExchange& dx) override;

private:
    void build();
    void setTexts();
    void applyEnabling();
    void onNoData();
    void onNoOsc();
    void onWavesSwitch();
    void onLimitSwitch();
    void onBrowse(bool osc);
    void showWaves();
    std::string driveText(const std::filesystem::path& folder) const;
    // A file is made under exactly the name the operator confirms, or not at all: a name the
    // header cannot hold whole (with a restart, the next one counted on too) keeps the dialog
    // open, the limit said.
    bool NamesFit();
    // Why the data (osc: waveform) file's names cannot be held; empty when they can.
    std::string RefusedName(bool osc) const;
};
