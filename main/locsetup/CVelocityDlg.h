#pragma once

#include "common/ui/DialogBase.h"
#include "main/graphs/CLengthUnits.h"
#include "main/location/CVelocityMeas.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct LocSetupEnvironment;

// "Velocity / distance measurement scheme": the pair of channels (closest first), whether the
// wave velocity is measured over a known distance or the distance at a known velocity, which
// time of a hit counts, the histogram's bounds and bars, the attenuation window and the two
// conditions on hits. It also reads and writes the scheme's velocity configuration file,
// with or without being shown.
class CVelocityDlg : public DialogBase {
    Q_OBJECT
public:
    enum : int {
        IDC_SAVE = 3,
        IDC_LOAD = 4,
        IDC_MINIMUM = 1087,
        IDC_MAXIMUM = 1088,
        IDC_FIRST = 1296,
        IDC_SECOND = 1297,
        IDC_DISTANCE_OR_VELOCITY = 1298,
        IDC_BARS = 1301,
        IDC_AMP_CRITERION = 1311,
        IDC_DEAD_TIME_ON = 1319,
        IDC_DEAD_TIME = 1320,
        IDC_AMP_RANGE = 1321,
        IDC_ATTENUATION_WINDOW = 1333,
        IDC_START_TIME = 1399,
        IDC_MAX_TIME = 1400,
        IDC_VELOCITY_ACTION = 1437,
        IDC_DISTANCE_ACTION = 1438,
        IDC_VALUE_LABEL = 1439,
        IDC_MINIMUM_LABEL = 1440,
        IDC_MAXIMUM_LABEL = 1441,
    };

    explicit CVelocityDlg(LocSetupEnvironment& env, QWidget* parent = nullptr);

    // The scheme as the creator sets it and reads it back after OK (mode is the action).
    VelocityScheme m_Scheme;
    std::string m_SchemePath;
    // The configuration's channels; set before the dialog opens or a file is read.
    std::uint32_t m_nChannels = 0;

    // Reads a scheme file into the scheme (an empty path asks for one). True when it was read
    // and accepted; keepPath then takes the file as the scheme's path.
    bool LoadVfg(const std::string& path, bool keepPath);
    // Writes the scheme to the path, its channels as the lists show them (none without a
    // window). False after the file-error box.
    bool SaveVfg(const std::string& path);

    void OnActionChanged();
    void OnAmpCriterion();
    void OnDeadTime();
    void OnSave();
    void OnLoad();
    void onOK() override;

protected:
    bool onInitDialog() override;
    void doDataExchange(DataExchange& dx) override;

private:
    void ShowScheme();
    void SetActionLabels();
    void SetTitle();
    // The channel at a list's selected position, or -1.
    std::int32_t ListChannel(int listId) const;
    bool Refuse(std::uint32_t messageId, int focusId);

    LocSetupEnvironment& m_Env;
    CLengthUnits m_Units;
    std::vector<std::int32_t> m_Positions;
};
