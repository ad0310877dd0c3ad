// The 3-D model window of the vessel groups as the operator switches it on: Location > Edit,
// the group, Details, the details dialog's Advanced..., "Display 3D location window" ticked,
// OK in both dialogs. The group keeps the window, and the box shows ticked when the options are
// opened again.
#include "DetailsThroughSetup.h"

#include "main/locsetup/CLocOptionsDlg.h"
#include "main/locsetup/VesselSchemeControls.h"
#include "main/locsetup/model/LocOptionsRules.h"

#include "common/ui/DialogBase.h"

#include <QCheckBox>

#include <optional>

#include <gtest/gtest.h>

namespace {

TAG_LOC_GROUP Vessel(std::int32_t type, std::uint32_t sensors)
{
    TAG_LOC_GROUP g;
    g.SchemeType = type;
    g.Name = "Vessel";
    g.VelocityMs = 3000;
    g.CellKind = 1;
    for (std::uint32_t c = 0; c < sensors; ++c)
        g.Sensors.push_back({std::int32_t(c), 0, 0, 0, 0});
    g.SensorCount = sensors;
    return g;
}

// Twelve shell sensors in three belts.
TAG_LOC_GROUP Belted(std::int32_t type, std::int32_t length, std::int32_t width, std::int32_t height)
{
    TAG_LOC_GROUP g = Vessel(type, 12);
    g.LengthMm = length;
    g.WidthMm = width;
    g.HeightMm = height;
    g.BeltCount = 3;
    g.TypeScale = 100000;
    return g;
}

// Two poles, then two belts of six sensors, and the places of the gore points.
TAG_LOC_GROUP Sphere()
{
    TAG_LOC_GROUP g = Vessel(LOC_SPHERE, 14);
    g.WidthMm = 2000;
    g.BeltCount = 2;
    g.TypeScale = 5000;
    g.Sensors[0].kind = 6;
    g.Sensors[1].kind = 7;
    g.Sensors.resize(36, TAG_LOC_SENSOR{0, 0, 0, 0, 0});
    return g;
}

TAG_LOC_GROUP Bottom()
{
    TAG_LOC_GROUP g = Vessel(LOC_BOTTOM, 5);
    g.WidthMm = 10000;
    g.HeightMm = 300;
    g.TypeScale = 20000;
    return g;
}

// Advanced... in the details dialog; the box as it showed, then ticked and OK.
std::optional<bool> TickThe3DWindow(QDialog& details)
{
    std::optional<bool> shown;
    DialogRunner::ScopedScript options("CLocOptionsDlg", [&](QDialog& d) {
        auto& dialog = static_cast<CLocOptionsDlg&>(d);
        auto* box = dialog.item<QCheckBox>(LocOptionsRules::IDC_3D_WINDOW);
        shown = box->isChecked();
        EXPECT_TRUE(box->isEnabled());
        if (!box->isChecked())
            box->click();
        return DialogRunner::pressOk(dialog);
    });
    static_cast<DialogBase&>(details).item<QAbstractButton>(VesselSchemeControls::IDC_ADVANCED)->click();
    return shown;
}

TEST(VesselWindowOption, TheDetailsAdvancedOptionsSwitchTheModelWindowOnAndShowItOn)
{
    const struct {
        const char* dialog;
        TAG_LOC_GROUP group;
    } cases[] = {
        {"CCylinderVolumeDlg", Belted(LOC_CYLINDER, 3000, 1000, 0)},
        {"CConeVolumeDlg", Belted(LOC_CONE, 1000, 1000, 2000)},
        {"CVesselPlotDlg", Sphere()},
        {"CBottomDetailDlg", Bottom()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dialog);
        ASSERT_EQ(c.group.Show3DWindow, 0);
        std::optional<bool> first, again;
        const DetailsRun ticked =
            EditThroughDetails(c.group, c.dialog, [&](QDialog& d) { first = TickThe3DWindow(d); });
        ASSERT_EQ(ticked.shown, 1);
        EXPECT_EQ(first, false);
        EXPECT_EQ(ticked.group.Show3DWindow, 1);
        EXPECT_EQ(ticked.group.AmpWindowOn, 0) << "the boxes beside it keep theirs";
        EXPECT_EQ(ticked.group.RunOnWindowOn, 0);

        // Reopened, the box shows the window on; OK without Advanced keeps it.
        const DetailsRun reopened = EditThroughDetails(ticked.group, c.dialog, [&](QDialog& d) {
            again = TickThe3DWindow(d);
        });
        EXPECT_EQ(again, true);
        EXPECT_EQ(reopened.group.Show3DWindow, 1);
        EXPECT_EQ(EditThroughDetails(ticked.group, c.dialog).group.Show3DWindow, 1);
    }
}

} // namespace
