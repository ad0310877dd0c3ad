#pragma once

#include "main/calibration/CalibrOptionsModel.h"

#include "common/ui/DialogBase.h"

#include <string>

class ICalibrOptionsKernel;
class QListWidgetItem;
struct LocSetupEnvironment;

// The editor of a calibration scheme: the channels to calibrate and which of them emit, the
// emission's amplitude, cycle and count, the wave velocity, the quality multiplier, the
// advanced pack options and the testing profile; it loads and saves the scheme as a .clb
// file. The opener fills Model().config, runs the dialog and takes the configuration after OK.
class CCalibrOptionsDlg : public DialogBase {
    Q_OBJECT
public:
    enum : int {
        IDC_LOAD = 4,
        IDC_SAVE = 3,
        IDC_CHANNELS_GROUP = 28062,
        IDC_LIST_KIND = 1036,
        IDC_ALL = 1035,
        IDC_CHANNEL_LIST = 1462,
        IDC_SELECT = 1026,
        IDC_EMISSION_GROUP = 28298,
        IDC_MANUAL = 1030,
        IDC_MODULE = 1031,
        IDC_AMPLITUDE_LABEL = 1032,
        IDC_AMPLITUDE = 1018,
        IDC_CYCLE_LABEL = 1033,
        IDC_CYCLE = 1019,
        IDC_COUNT_LABEL = 1175,
        IDC_COUNT = 1023,
        IDC_VELOCITY_LABEL = 28299,
        IDC_VELOCITY = 1220,
        IDC_TESTING_GROUP = 28300,
        IDC_MULTIPLIER_LABEL = 28301,
        IDC_MULTIPLIER = 1101,
        IDC_ADVANCED = 1028,
        IDC_FILTER = 1025,
        IDC_CALIBRATION_SETUP = 1034,
        IDC_TEST_SETUP = 1029,
        IDC_NOISE_SETUP = 1027,
        IDC_PROFILE_GROUP = 28302,
        IDC_PROFILE = 1172,
        IDC_PROFILE_BUTTON = 1165,
        IDC_CREATE_PROFILE = 1094,
    };

    CCalibrOptionsDlg(LocSetupEnvironment& env, const ICalibrOptionsKernel& kernel, QWidget* parent = nullptr);

    CalibrOptionsModel& Model() { return m_Model; }
    const CalibrOptionsModel& Model() const { return m_Model; }
    // The current .clb file and whether the last Save wrote it.
    const std::string& FileName() const { return m_Model.config.fileName; }
    bool Saved() const { return m_bSaved; }

    void OnAll();
    void OnSelect();
    void OnEmission(int module);
    void OnProfileButton();
    void OnProfileChosen();
    void OnAdvanced();
    // The location filter dialog for the calibration group: where its output data file goes
    // and the common checks and gate that choose the hits it takes.
    void OnFilter();
    void OnCalibrationSetup();
    void OnTestSetup();
    void OnNoiseSetup();
    // Reads a file into the dialog (the operator picks one for an empty name); true when the
    // file was opened and its header accepted.
    bool LoadClbFile(const std::string& name, bool keepName);
    // Writes the scheme (the operator picks the name for an empty one); true when written.
    bool SaveClbFile(const std::string& name);
    void OnLoad();
    void OnSave();
    void onOK() override;

protected:
    bool onInitDialog() override;

private:
    void Build();
    void ShowData();
    void FillChannelList();
    void UpdateAll();
    void UpdateControls();
    void OnItemChanged(QListWidgetItem* item);
    bool Validate();
    void SetCaption(std::uint32_t stringId, const std::string& separator);

    LocSetupEnvironment& m_Env;
    const ICalibrOptionsKernel& m_Kernel;
    CalibrOptionsModel m_Model;
    bool m_bSaved = false;
    bool m_bFilling = false;
};
