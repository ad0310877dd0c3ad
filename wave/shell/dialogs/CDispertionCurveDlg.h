#pragma once

#include <QWidget>

#include <array>
#include <functional>

#include "common/ui/DialogBase.h"
#include "wave/analysis/DispersionCalculator.h"

class CDAxis;
class QComboBox;

namespace plat {
class IProfileStore;
}

// The modeless dialog of the Lamb-wave dispersion curves: wall material, thickness and
// filling liquid, the calculation, and the group-velocity curves of A0..A9 and S0..S9 with
// a show box and colour each, drawn over frequency. Its settings live in the profile value
// "DispData" of "Settings" from one run of the program to the next.
class CDispertionCurveDlg : public DialogBase {
    Q_OBJECT
public:
    static constexpr int IDC_SUBSTANCE = 1003;
    static constexpr int IDC_CL = 1004;
    static constexpr int IDC_CT = 1008;
    static constexpr int IDC_LIQUID = 1009;
    static constexpr int IDC_D = 1010;
    static constexpr int IDC_VLIQUID = 1011;
    static constexpr int IDC_RECALCULATE = 1077;
    static constexpr int IDC_CR = 1280;
    static constexpr int IDC_CROSSING = 1281;
    static constexpr int IDC_CP = 1282;
    static constexpr int IDC_F = 1278;
    static constexpr int IDC_V = 1279;
    static constexpr int IDC_PLOT = 1006;
    static constexpr int IDC_SHOW_LIQUID = 1074;
    static constexpr int IDC_LIQUID_COLOR = 1075;
    static constexpr std::array<int, 10> IDC_SHOW_A{1012, 1016, 1020, 1024, 1028, 1042, 1048, 1054, 1060, 1066};
    static constexpr std::array<int, 10> IDC_SHOW_S{1014, 1018, 1022, 1026, 1030, 1045, 1051, 1057, 1063, 1069};
    static constexpr std::array<int, 10> IDC_COLOR_A{1013, 1017, 1021, 1025, 1029, 1043, 1049, 1055, 1061, 1067};
    static constexpr std::array<int, 10> IDC_COLOR_S{1015, 1019, 1023, 1027, 1040, 1046, 1052, 1058, 1064, 1070};

    CDispertionCurveDlg(const plat::StringTable& strings, plat::IUserPrompt* prompt, plat::IProfileStore* profile,
                        QWidget* parent = nullptr);
    ~CDispertionCurveDlg() override;

    // Reads "DispData", fills the lists, selects what matches and calculates the curves.
    bool Create();
    DispersionCalculator& Calculator() { return m_calc; }
    // A new wall thickness (mm) shown in the dialog and its curves recalculated; on failure
    // the former thickness stays.
    bool SetThickness(double thickness);
    // The A0/S0 meeting frequency moved to f (kHz): the thickness scales with it, is shown
    // and the curves are recalculated; nothing changes when f is the meeting frequency.
    bool ScaleThickness(std::int32_t f);
    // Writes the settings block to the profile.
    void SaveSettings();

    // Handlers.
    void OnSubstanceChosen();
    void OnLiquidChosen();
    void OnVelocityEdited();
    void OnShowClicked();
    void OnColour(bool isS, int mode);
    void OnRecalculate();

    // The maps of both files are drawn again when a curve's look changes.
    std::function<void()> redrawMaps;

    // What the plotting area draws, for the screen and for tests.
    void DrawCurves(class GdiCanvas& dc, int width, int height) const;
    void ShowReadout(QPoint inPlot);
    CDAxis* HorizontalAxis() const { return m_pAxisX; }
    CDAxis* VerticalAxis() const { return m_pAxisY; }
    QWidget* PlotArea() const { return m_pPlot; }

protected:
    void doDataExchange(DataExchange& dx) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillLists();
    void SelectMatching();
    void ShowFields();
    void ShowResults();
    void PaintSwatches();

    DispersionCalculator m_calc;
    plat::IProfileStore* m_pProfile;
    QWidget* m_pPlot = nullptr;
    CDAxis* m_pAxisX = nullptr;
    CDAxis* m_pAxisY = nullptr;
    bool m_bFilling = false;
};
