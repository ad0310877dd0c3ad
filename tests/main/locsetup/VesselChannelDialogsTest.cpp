// The channel dialogs of the vessel schemes as the operator reaches them: the set-up's Select
// on a cone, cylinder, bottom or sphere group opens the scheme's dialog, whose Change buttons
// edit its lists in the sensor selection dialog.
#include "SetupRig.h"

#include "main/locsetup/C3DSelectChanDlg.h"
#include "main/locsetup/CBottomChanDlg.h"
#include "main/locsetup/CConeChanDlg.h"
#include "main/locsetup/CLinearLocSetupDlg.h"
#include "main/locsetup/CSensorSelectDlg.h"
#include "main/locsetup/CSphereSchemeDlg.h"
#include "main/locsetup/LocSetupEditor.h"
#include "main/locsetup/model/ListHead.h"
#include "main/locsetup/model/LocConfigStore.h"
#include "main/locsetup/model/LocSetupPrompt.h"

#include "common/ui/DialogRunner.h"
#include "LocManagerRig.h"
#include "ListRows.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Part = CylinderChannelLists::Part;
using ChannelKinds = std::vector<std::pair<std::int32_t, std::int32_t>>;

ChannelKinds KindsOf(const std::vector<TAG_LOC_SENSOR>& sensors)
{
    ChannelKinds out;
    for (const TAG_LOC_SENSOR& s : sensors)
        out.emplace_back(s.channel, s.kind);
    return out;
}

// A click near the button's left edge: on a radio button or check box that is its mark.
void Click(DialogBase& dialog, int id)
{
    QAbstractButton* button = dialog.item<QAbstractButton>(id);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
}

// The operator in the sensor selection dialog: highlights the available rows of these names,
// moves them to the selected list and, when asked, the selected rows back; then OK.
struct SensorPick {
    SensorPick(std::vector<const char*> toAdd, std::vector<const char*> toRemove)
        : add(std::move(toAdd)), remove(std::move(toRemove))
    {
    }

    std::vector<const char*> add, remove;
    std::vector<std::string> shownSelected, shownAvailable;
    int runs = 0;

    int operator()(QDialog& d)
    {
        auto& dialog = static_cast<CSensorSelectDlg&>(d);
        ++runs;
        shownSelected = ListRows(dialog.List(true));
        shownAvailable = ListRows(dialog.List(false));
        for (bool fromSelected : {false, true}) {
            QListWidget* list = dialog.List(fromSelected);
            list->clearSelection();
            for (const char* name : fromSelected ? remove : add)
                for (QListWidgetItem* row : list->findItems(name, Qt::MatchExactly))
                    row->setSelected(true);
            Click(dialog, fromSelected ? CSensorSelectDlg::IDC_REMOVE : CSensorSelectDlg::IDC_ADD);
        }
        return DialogRunner::pressOk(dialog);
    }
};

// The set-up over one group, with the program's own channel dialogs behind Select.
struct VesselSelect : testing::Test, SetupRig {
    LocSetupEditor editor{env};
    LocConfiguration config;
    TAG_LOC_GROUP chosen;  // the group as the set-up holds it after Select
    bool selected = false;

    ~VesselSelect() override { DialogRunner::clearScripts(); }

    // Opens the set-up on the group, presses Select on it and keeps what Select left.
    void Select(const TAG_LOC_GROUP& group)
    {
        config.channels = 16;
        config.records = {{group, 0, 0}};
        DialogRunner::ScopedScript setup("CLinearLocSetupDlg", [this](QDialog& d) {
            auto& dialog = static_cast<CLinearLocSetupDlg&>(d);
            QTreeWidget* list = dialog.GroupList();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(0)).center());
            Click(dialog, CLinearLocSetupDlg::IDC_SELECT);
            chosen = dialog.Model().Group(0);
            selected = dialog.Model().Entry(0).setupChanged != 0;
            return DialogRunner::pressCancel(dialog);
        });
        editor.Edit(config);
    }
};

TAG_LOC_GROUP Group(std::int32_t type, const ChannelKinds& sensors)
{
    TAG_LOC_GROUP g;
    g.Name = "Vessel";
    g.SchemeType = type;
    g.LengthMm = 1000;
    g.WidthMm = 1000;
    g.HeightMm = 2000;
    for (const auto& [channel, kind] : sensors)
        g.Sensors.push_back({channel, kind, 5, 5, 0});
    g.SensorCount = std::uint32_t(g.Sensors.size());
    return g;
}

TEST_F(VesselSelect, TheConesChangeAddsChannelsAndOkRefusesBeltsItCannotFill)
{
    // Cover centres (kinds 3 and 4) are no cone sensors: they are not listed and not kept.
    TAG_LOC_GROUP cone = Group(LOC_CONE, {{0, 0}, {1, 3}, {2, 1}, {3, 4}, {4, 0}});
    cone.BeltCount = 3;
    SensorPick pick({"8", "9"}, {"5"});
    DialogRunner::ScopedScript change("CSensorSelectDlg", std::ref(pick));
    std::vector<std::string> listed, messages;
    DialogRunner::ScopedScript dialog("CConeChanDlg", [&](QDialog& d) {
        auto& cone = static_cast<CConeChanDlg&>(d);
        listed = ListRows(cone.List());
        EXPECT_EQ(cone.itemText(CConeChanDlg::IDC_COUNT), "3");
        EXPECT_FALSE(cone.item(CConeChanDlg::IDC_OPTIONAL)->isEnabled());
        Click(cone, CConeChanDlg::IDC_CHANGE);
        EXPECT_EQ(cone.itemText(CConeChanDlg::IDC_COUNT), "4");
        RenderPng(cone, "locsetup-conechan");
        // 4 sensors cannot fill 3 belts with two each.
        const std::size_t asked = prompt.count();
        EXPECT_NE(DialogRunner::pressOk(cone), plat::IDOK);
        if (prompt.count() > asked)
            messages.push_back(LastMessage());
        Type(cone.item<QLineEdit>(CConeChanDlg::IDC_BELTS), "1");
        EXPECT_NE(DialogRunner::pressOk(cone), plat::IDOK);
        messages.push_back(LastMessage());
        Type(cone.item<QLineEdit>(CConeChanDlg::IDC_BELTS), "2");
        Click(cone, CConeChanDlg::IDC_VERTICAL);
        return DialogRunner::pressOk(cone);
    });
    Select(cone);
    EXPECT_EQ(listed, (std::vector<std::string>{"1", "3", "5"}));
    EXPECT_EQ(pick.runs, 1);
    EXPECT_EQ(pick.shownSelected, (std::vector<std::string>{"1", "3", "5"}));
    EXPECT_EQ(pick.shownAvailable.size(), 13u);
    EXPECT_EQ(messages, (std::vector<std::string>{"Not enough channels selected to fill 3 belts!\n",
                                                  "1 belts can not be selected!\n"}));
    ASSERT_TRUE(selected);
    EXPECT_EQ(KindsOf(chosen.Sensors), (ChannelKinds{{0, 0}, {2, 0}, {7, 0}, {8, 0}}));
    EXPECT_EQ(chosen.SensorCount, 4u);
    EXPECT_EQ(chosen.BeltCount, 2u);
    EXPECT_EQ(chosen.Orientation, 1);
    EXPECT_EQ(chosen.Sensors[0].x, 0) << "Select leaves no positions";
}

TEST_F(VesselSelect, TheCylindersCoversAreCheckedAndAnExcludedCoverGivesItsSensorsToTheShell)
{
    // Left rims 0, 1, centre 9; right rims 3, 4, 5; shell 6, 7, 8.
    TAG_LOC_GROUP cylinder = Group(LOC_CYLINDER, {{0, 1}, {1, 1}, {9, 3}, {3, 2}, {4, 2}, {5, 2}, {6, 0}, {7, 0}, {8, 0}});
    cylinder.BeltCount = 0;
    cylinder.EndCap1On = cylinder.EndCap2On = 1;
    cylinder.EndCap1HeightMm = 250;
    cylinder.CellKind = 0; // quadrangles: four sensors a cover
    SensorPick pick({"3"}, {});
    DialogRunner::ScopedScript change("CSensorSelectDlg", std::ref(pick));
    std::vector<std::string> messages;
    DialogRunner::ScopedScript dialog("C3DSelectChanDlg", [&](QDialog& d) {
        auto& vessel = static_cast<C3DSelectChanDlg&>(d);
        EXPECT_EQ(ListRows(vessel.List(Part::Left)), (std::vector<std::string>{"1", "10", "2"}));
        EXPECT_EQ(vessel.Centre(Part::Left)->currentText().toStdString(), "10");
        EXPECT_EQ(vessel.Centre(Part::Right)->currentText().toStdString(), "No");
        EXPECT_EQ(vessel.itemText(C3DSelectChanDlg::IDC_LEFT_HEIGHT), "250");
        EXPECT_TRUE(vessel.isItemChecked(C3DSelectChanDlg::IDC_QUADRANGLES));
        const auto pressOk = [&] {
            const std::size_t asked = prompt.count();
            const int result = DialogRunner::pressOk(vessel);
            messages.push_back(prompt.count() > asked ? LastMessage() : std::string());
            return result;
        };
        EXPECT_NE(pressOk(), plat::IDOK); // no belts
        Type(vessel.item<QLineEdit>(C3DSelectChanDlg::IDC_BELTS), "3");
        EXPECT_NE(pressOk(), plat::IDOK); // 3 shell sensors, 1 belt between the covers: passes; the left cover has 3
        // The left cover gets channel 2 (a rim, which joins the shell); it then has four.
        Click(vessel, C3DSelectChanDlg::IDC_LEFT_CHANGE);
        EXPECT_EQ(ListRows(vessel.List(Part::Left)), (std::vector<std::string>{"1", "10", "2", "3"}));
        EXPECT_EQ(vessel.itemText(C3DSelectChanDlg::IDC_SHELL_COUNT), "9");
        EXPECT_NE(pressOk(), plat::IDOK); // the right cover has three
        RenderPng(vessel, "locsetup-3dselectchan");
        // Without the right cover three shell sensors cannot fill the two belts left.
        Click(vessel, C3DSelectChanDlg::IDC_RIGHT_INCLUDED);
        EXPECT_FALSE(vessel.item(C3DSelectChanDlg::IDC_RIGHT_CHANGE)->isEnabled());
        EXPECT_NE(pressOk(), plat::IDOK);
        Type(vessel.item<QLineEdit>(C3DSelectChanDlg::IDC_BELTS), "2");
        return pressOk();
    });
    Select(cylinder);
    EXPECT_EQ(pick.runs, 1);
    // The left cover's Change offers neither its own sensors nor the right centre (none here).
    EXPECT_EQ(pick.shownAvailable.size(), 16u - 3u);
    EXPECT_EQ(messages, (std::vector<std::string>{"0 belts can not be selected!\n",
                                                  "A few channels selected for left cover!\n",
                                                  "A few channels selected for right cover!\n",
                                                  "Not enough channels selected to fill 3 belts!\n", ""}));
    ASSERT_TRUE(selected);
    // The left cover in the order the selection dialog left it (its list's shown order), the
    // right cover's rims now plain shell sensors, then the shell's own.
    EXPECT_EQ(KindsOf(chosen.Sensors), (ChannelKinds{{0, 1}, {9, 3}, {1, 1}, {2, 1}, {3, 0}, {4, 0}, {5, 0},
                                                     {6, 0}, {7, 0}, {8, 0}}));
    EXPECT_EQ(chosen.BeltCount, 2u);
    EXPECT_EQ(chosen.EndCap2On, 0);
    EXPECT_EQ(chosen.EndCap1HeightMm, 250u);
    EXPECT_EQ(chosen.CellKind, 0);
}

TEST_F(VesselSelect, TheBottomsCentreGoesWithItsSensor)
{
    // Two sensors of kind 6: the first is the centre.
    TAG_LOC_GROUP bottom = Group(LOC_BOTTOM, {{2, 6}, {3, 6}, {4, 0}, {5, 0}});
    SensorPick drop({}, {"3"});
    DialogRunner::ScopedScript change("CSensorSelectDlg", std::ref(drop));
    std::string centreBefore, centreAfter;
    DialogRunner::ScopedScript dialog("CBottomChanDlg", [&](QDialog& d) {
        auto& dlg = static_cast<CBottomChanDlg&>(d);
        centreBefore = dlg.Centre()->currentText().toStdString();
        RenderPng(dlg, "locsetup-bottomchan");
        Click(dlg, CBottomChanDlg::IDC_CHANGE);
        centreAfter = dlg.Centre()->currentText().toStdString();
        EXPECT_EQ(dlg.itemText(CBottomChanDlg::IDC_COUNT), "3");
        Choose(dlg.Centre(), 3); // the list's third sensor, channel 5
        return DialogRunner::pressOk(dlg);
    });
    Select(bottom);
    EXPECT_EQ(centreBefore, "3");
    EXPECT_EQ(centreAfter, "No") << "the centre left with its sensor";
    ASSERT_TRUE(selected);
    EXPECT_EQ(KindsOf(chosen.Sensors), (ChannelKinds{{3, 0}, {4, 0}, {5, 6}}));
    EXPECT_EQ(chosen.SensorCount, 3u);
}

TEST_F(VesselSelect, TheSpheresMethodDecidesItsChecksAndPoles)
{
    TAG_LOC_GROUP sphere = Group(LOC_SPHERE, {{0, 6}, {1, 7}, {2, 0}, {3, 0}, {4, 0}});
    sphere.BeltCount = 2;
    sphere.Orientation = 0; // sectorial
    SensorPick pick({"6"}, {});
    DialogRunner::ScopedScript change("CSensorSelectDlg", std::ref(pick));
    std::vector<std::string> messages;
    DialogRunner::ScopedScript dialog("CSphereSchemeDlg", [&](QDialog& d) {
        auto& dlg = static_cast<CSphereSchemeDlg&>(d);
        const auto pressOk = [&] {
            const std::size_t asked = prompt.count();
            const int result = DialogRunner::pressOk(dlg);
            messages.push_back(prompt.count() > asked ? LastMessage() : std::string());
            return result;
        };
        EXPECT_EQ(dlg.Pole(true)->currentText().toStdString(), "1");
        EXPECT_EQ(dlg.Pole(false)->currentText().toStdString(), "2");
        EXPECT_FALSE(dlg.item(CSphereSchemeDlg::IDC_RECTANGLES)->isEnabled());
        EXPECT_NE(pressOk(), plat::IDOK); // (5 − 2) / 2 is 1
        // The cube wants eight sensors.
        Click(dlg, CSphereSchemeDlg::IDC_CUBE);
        EXPECT_FALSE(dlg.item(CSphereSchemeDlg::IDC_TOP)->isEnabled());
        EXPECT_NE(pressOk(), plat::IDOK);
        // Back to sectors; the bottom chosen as the top's sensor clears the top and OK.
        Click(dlg, CSphereSchemeDlg::IDC_SECTORIAL);
        Choose(dlg.Pole(false), 0);
        EXPECT_EQ(dlg.Pole(true)->currentIndex(), -1);
        EXPECT_FALSE(dlg.item(1)->isEnabled());
        Choose(dlg.Pole(true), 4);
        EXPECT_TRUE(dlg.item(1)->isEnabled());
        Click(dlg, CSphereSchemeDlg::IDC_CHANGE); // a sixth sensor: (6 − 2) / 2 is 2
        RenderPng(dlg, "locsetup-spherescheme");
        return pressOk();
    });
    Select(sphere);
    EXPECT_EQ(messages, (std::vector<std::string>{"Not enough channels selected to fill 2 belts!\n",
                                                  "Too few channels selected!", ""}));
    ASSERT_TRUE(selected);
    EXPECT_EQ(chosen.SensorCount, 6u);
    EXPECT_EQ(KindsOf(ListHead(chosen.Sensors, 6)), (ChannelKinds{{0, 7}, {1, 0}, {2, 0}, {3, 0}, {4, 6}, {5, 0}}));
    // The gores' placeholders follow: (6 − 2) / 2 = 2 points a belt.
    EXPECT_EQ(chosen.Sensors.size(), 6u + 1u + 1u + 4u);
}

// Groups read from a file past the channel dialogs: a cone whose diameters 3 and 4 round to
// one radius and a cylinder without belts. Their Details say why and open no dialog.
TEST(VesselDetails, AFilesVesselsWhoseLayoutWouldDivideByZeroOpenNoDetails)
{
    SetupRig rig;
    TempDir dir;
    const std::filesystem::path file = dir / "vessels.lfg";
    {
        LocSetupModel model(sorvikStrings(), 1, 0, {}, ClusterMapSettings{});
        model.SetChannelCount(16);
        for (const std::int32_t type : {LOC_CONE, LOC_CYLINDER}) {
            model.AddGroup();
            TAG_LOC_GROUP& g = model.Group(model.GroupCount() - 1);
            g = Group(type, {{0, 0}, {1, 0}, {2, 0}, {3, 0}});
            g.Name = type == LOC_CONE ? "Cone" : "Drum";
            g.WidthMm = type == LOC_CONE ? 3 : 1000;
            g.HeightMm = type == LOC_CONE ? 4 : 0;
            g.BeltCount = type == LOC_CONE ? 2 : 0;
            model.Entry(model.GroupCount() - 1).detailsValid = 1;
        }
        const LocSetupPrompt messages(sorvikStrings(), rig.prompt);
        LocConfigStore store(messages, rig.kernel, rig.host, nullptr);
        rig.host.files.push_back(file);
        ASSERT_TRUE(store.Save(model)) << rig.LastMessage();
    }
    struct VolumeFake : IVolumeDetailsEditor {
        bool Edit(VolumeDetails&) override
        {
            ++runs;
            return false;
        }
        int runs = 0;
    } cone, cylinder;
    LocDetailsEditors details;
    details.cone = &cone;
    details.cylinder = &cylinder;
    LocSetupEditor editor(rig.env, details);
    plat::ScriptedPrompt managerPrompt;
    LocManagerRig manager(16, managerPrompt);
    std::vector<std::string> messages;
    DialogRunner::ScopedScript setup("CLinearLocSetupDlg", [&](QDialog& d) {
        auto& dialog = static_cast<CLinearLocSetupDlg&>(d);
        QTreeWidget* list = dialog.GroupList();
        for (int row : {0, 1}) {
            const std::size_t asked = rig.prompt.count();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(row)).center());
            Click(dialog, CLinearLocSetupDlg::IDC_DETAILS);
            messages.push_back(rig.prompt.count() > asked ? rig.LastMessage() : std::string());
        }
        return DialogRunner::pressCancel(dialog);
    });
    rig.host.files.push_back(file);
    manager.manager.OpenLocation(editor, "", false);
    DialogRunner::clearScripts();
    EXPECT_EQ(messages, (std::vector<std::string>{"Invalid geometry parameter specified!", "0 belts can not be selected!\n"}));
    EXPECT_EQ(cone.runs, 0);
    EXPECT_EQ(cylinder.runs, 0);
}

} // namespace
