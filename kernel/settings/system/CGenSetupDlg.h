#pragma once

#include "kernel/hardware/ISettingsUi.h"
#include "kernel/settings/system/SystemPageBase.h"

#include <cstdint>
#include <functional>
#include <string>

// The General settings page: display and acquisition options of the whole system. The dB
// base and the channel separator cannot change while the system acquires; the line thickness
// changes only through its up-down buttons, within 0 to 10.
class CGenSetupDlg : public SystemPageBase {
    Q_OBJECT
public:
    static constexpr int IDC_DIN = 1303;
    static constexpr int IDC_PAGE_SIZE = 1304;
    static constexpr int IDC_DUAL = 1305;
    static constexpr int IDC_THROUGH = 1306;
    static constexpr int IDC_REPORT_PATH = 1307;
    static constexpr int IDC_SEPARATOR = 1309;
    static constexpr int IDC_SEPARATOR2 = 1310;
    static constexpr int IDC_ASK_SAVE = 1311;
    static constexpr int IDC_OSC_SCALE = 1312;
    static constexpr int IDC_COLOUR = 1314;
    static constexpr int IDC_ONLINE_SPECTRUM = 1315;
    static constexpr int IDC_ACCURATE_SPECTRUM = 1316;
    static constexpr int IDC_COEFF_AUTO = 1317;
    static constexpr int IDC_PAUSE_OSC = 1318;
    static constexpr int IDC_FONTS = 1319;
    static constexpr int IDC_NO_LEGEND = 1001;
    static constexpr int IDC_KEEP_REPORT = 1002;
    static constexpr int IDC_FIRMWARE = 1003;
    static constexpr int IDC_UNIT_MM = 1016;
    static constexpr int IDC_THICKNESS = 1020;
    static constexpr int IDC_THICKNESS_UPDOWN = 1021;
    static constexpr int IDC_SERVICE_DATA = 1022;
    static constexpr int kMaxThickness = 10;
    static constexpr int kReportPathChars = 260;

    CGenSetupDlg(const ISettingsUi::GeneralSheet& input, plat::IUserPrompt* prompt = nullptr);

    // The up-down of the thickness: a zero or negative delta (the up arrow) adds one.
    void StepThickness(int delta);
    // The colour button: a colour dialog starting at the present colour.
    void ChooseColour();
    void SelectFont();

    void WriteBack(ISettingsUi::GeneralSheet& output) const;

protected:
    bool onInitDialog() override;
    void doDataExchange(DataExchange& dx) override;

private:
    void buildControls();
    void updateEnabling();

    bool running_;
    std::function<void()> selectFont_;
    int askSave_;
    int numbering_;
    std::string separator_;
    std::string separator2_;
    std::int32_t din_;
    int serviceData_;
    std::int32_t pageSize_;
    int oscScale_;
    int onlineSpectrum_;
    int accurateSpectrum_;
    int coefficientsAuto_;
    int pauseOsc_;
    int noLegend_;
    int keepReport_;
    std::string reportPath_;
    std::int32_t thickness_;
    int firmware_;
    int unit_;
    std::uint32_t colour_;
};
