/*
 * Checks the advanced options dialog: which controls an opener unlocks, how switches depend on
 * each other, where counts stop and which input OK refuses. Options() is the state shared between
 * test and dialog; a test sets it, usually with Offer() for the opener, before showing the dialog
 * and reads it again afterwards. Sub-dialogs for areas and the attenuation table are answered by
 * scripts, the pack dialog by a fake. Several tests turn on when a change becomes final: the
 * results of sub-dialogs enter the options after their own OK, but the opener's group is updated
 * only after OK in the options dialog.
 */
#include "main/locsetup/CLocOptionsDlg.h"

#include "ActivateWindow.h"
#include "LocSetupFakes.h"
#include "Renderings.h"
#include "common/CfgText.h"
#include "common/ui/DialogRunner.h"
#include "kernel/settings/channels/UpDownButtons.h"
#include "main/location/TagLocGroup.h"
#include "main/locsetup/CAttenTableDlg.h"
#include "main/locsetup/CLocAreaDlg.h"
#include "main/locsetup/CLocAreaListDlg.h"
#include "main/locsetup/model/LocOptionsRules.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using R = LocOptionsRules;

// Makes an area that differs from the defaults in its name only, so any other change found later
// comes from the dialogs.
TAG_LOC_AREA Named(const std::string& name)
{
    TAG_LOC_AREA area = MakeDefaultLocArea();
    WriteCfgUtf8(name, area.name, int(sizeof area.name));
    return area;
}

class CLocOptionsDlgTest : public ::testing::Test {
protected:
    void Show() { ASSERT_TRUE(ActivateForTest(dialog)); }
    // A null point makes QTest click the centre, which suits a push button. Check boxes and radio
    // buttons are hit near the top left corner, where their mark is drawn, because their centre
    // may lie beyond the label.
    void Click(int id)
    {
        auto* button = dialog.item<QAbstractButton>(id);
        QTest::mouseClick(button, Qt::LeftButton, {}, qobject_cast<QPushButton*>(button) ? QPoint() : QPoint(6, 6));
    }
    bool Enabled(int id) const { return dialog.item(id)->isEnabled(); }
    // Presses the real arrow button once for each of the given times. Only the sign of step
    // counts: it picks the up or the down button.
    void Spin(int spinId, int step, int times)
    {
        auto* spin = dialog.item<UpDownButtons>(spinId);
        for (int i = 0; i < times; ++i)
            QTest::mouseClick(step > 0 ? spin->UpButton() : spin->DownButton(), Qt::LeftButton);
    }

    // Comes before the dialog because the dialog is built from its env and must be destroyed
    // first.
    LocSetupFakes fakes;
    CLocOptionsDlg dialog{fakes.env};
};

TEST_F(CLocOptionsDlgTest, TheLinearSchemeOffersOnlyPackFilteringBesidesTheCommonOptions)
{
    // The opener has to be set before the dialog is shown, since the button states checked below
    // follow from it.
    dialog.Options().Offer(LocOptionsOpener::Linear);
    Show();
    Renderings::Save(dialog, "options-linear");
    for (int id : {R::IDC_3D_WINDOW, R::IDC_OBJECT_FORM, R::IDC_KEEP_OUTSIDE, R::IDC_RECT_GROUP, R::IDC_COORD_CHECK,
                   R::IDC_ERROR_VALUE, R::IDC_OPTIONAL_GROUP, R::IDC_MIN_PACK_HITS, R::IDC_SMALLEST_CELL,
                   R::IDC_SILENT_LIMIT, R::IDC_PACK_PARAMETERS, R::IDC_AREAS, R::IDC_ATTEN_TABLE})
        EXPECT_FALSE(Enabled(id)) << id;
    for (int id : {R::IDC_PACK_FILTERING, R::IDC_RUN_ON_WINDOW, R::IDC_AMP_WINDOW, R::IDC_CRITERIA, R::IDC_ATTENUATION,
                   R::IDC_START_TIME, R::IDC_ATTEN_TABLE_MODE})
        EXPECT_TRUE(Enabled(id)) << id;
    EXPECT_EQ(dialog.windowTitle(), "Advanced location options");
    // The parameters belong to the filtering, so their button is locked until the filtering is on.
    Click(R::IDC_PACK_FILTERING);
    EXPECT_TRUE(Enabled(R::IDC_PACK_PARAMETERS));
    EXPECT_EQ(dialog.Options().packFilteringOn, 1);
}

TEST_F(CLocOptionsDlgTest, ThePlaneSchemesRectangularChecksFollowItsCells)
{
    for (bool quadrangles : {false, true}) {
        // Uses a new dialog for each kind of cell, so no state from the triangle case can reach
        // the quadrangle case.
        CLocOptionsDlg plane(fakes.env);
        plane.Options().Offer(LocOptionsOpener::Plane, quadrangles);
        plane.initDialog();
        // Both rectangular checks are open exactly when the cells are quadrangles. The next three
        // expectations hold for either kind.
        EXPECT_EQ(plane.item(R::IDC_RECT_GROUP)->isEnabled(), quadrangles);
        EXPECT_EQ(plane.item(R::IDC_COORD_CHECK)->isEnabled(), quadrangles);
        EXPECT_TRUE(plane.item(R::IDC_OBJECT_FORM)->isEnabled());
        EXPECT_TRUE(plane.item(R::IDC_KEEP_OUTSIDE)->isEnabled());
        EXPECT_FALSE(plane.item(R::IDC_3D_WINDOW)->isEnabled());
    }
    dialog.Options().Offer(LocOptionsOpener::Plane, true);
    Show();
    // The controls form a chain: the coordinate check unlocks the velocity search, and the search
    // unlocks its two limits.
    EXPECT_FALSE(Enabled(R::IDC_VELOCITY_SEARCH));
    Click(R::IDC_COORD_CHECK);
    EXPECT_TRUE(Enabled(R::IDC_VELOCITY_SEARCH));
    EXPECT_FALSE(Enabled(R::IDC_VELOCITY_FROM));
    Click(R::IDC_VELOCITY_SEARCH);
    EXPECT_TRUE(Enabled(R::IDC_VELOCITY_FROM));
    EXPECT_TRUE(Enabled(R::IDC_VELOCITY_TO));
    Renderings::Save(dialog, "options-plane");
    // Without the verification there is no velocity to vary.
    Click(R::IDC_COORD_CHECK);
    // The stored value is cleared too, not just the box locked, so no search stays on behind a
    // control the user cannot reach.
    EXPECT_EQ(dialog.Options().velocitySearch, 0);
    EXPECT_FALSE(dialog.isItemChecked(R::IDC_VELOCITY_SEARCH));
    EXPECT_FALSE(Enabled(R::IDC_VELOCITY_SEARCH));
    EXPECT_FALSE(Enabled(R::IDC_VELOCITY_TO));
}

TEST_F(CLocOptionsDlgTest, TheFixedAttenuationIsTypedOnlyWhileItIsTheOneUsed)
{
    Show();
    EXPECT_TRUE(Enabled(R::IDC_ATTENUATION));
    // Of the three modes, only the fixed one needs the typed value and only the table mode needs
    // the table button. With the fitted one both are locked.
    Click(R::IDC_ATTEN_FITTED);
    EXPECT_FALSE(Enabled(R::IDC_ATTENUATION));
    EXPECT_FALSE(Enabled(R::IDC_ATTEN_TABLE));
    Click(R::IDC_ATTEN_TABLE_MODE);
    EXPECT_FALSE(Enabled(R::IDC_ATTENUATION));
    EXPECT_TRUE(Enabled(R::IDC_ATTEN_TABLE));
    Click(R::IDC_ATTEN_FIXED);
    EXPECT_TRUE(Enabled(R::IDC_ATTENUATION));
    EXPECT_EQ(dialog.Options().attenuationMode, 0);
}

TEST_F(CLocOptionsDlgTest, CalibrationKeepsItsPacksAndCountsReceivingChannelsFromOneOrTwo)
{
    // The least number of channels is the variant plus one: 1 for variant 0 and 2 for variant 1.
    for (int variant : {0, 1}) {
        CLocOptionsDlg calibration(fakes.env);
        calibration.Options().Offer(LocOptionsOpener::Calibration);
        calibration.Options().calibrationVariant = variant;
        calibration.Options().packFilteringOn = 1;
        // Lies below both floors, so the dialog has to raise it to 1 or 2 when it opens.
        calibration.Options().minPackHits = 0;
        // Shown and not merely initialised, because a child of a hidden window counts as invisible
        // and the visibility checks below would then prove nothing.
        ASSERT_TRUE(ActivateForTest(calibration));
        if (variant == 0)
            Renderings::Save(calibration, "options-calibration");
        EXPECT_EQ(calibration.windowTitle(), "Advanced calibration options");
        EXPECT_EQ(calibration.itemText(R::IDC_PACK_LABEL_MIN), "Minimal number of receiving channels:");
        EXPECT_EQ(calibration.itemText(R::IDC_MIN_PACK_HITS), variant ? "2" : "1");
        // Calibration cannot do without its packs, so the click must leave the box checked and the
        // option at 1.
        QTest::mouseClick(calibration.item<QCheckBox>(R::IDC_PACK_FILTERING), Qt::LeftButton, {}, QPoint(6, 6));
        EXPECT_TRUE(calibration.isItemChecked(R::IDC_PACK_FILTERING));
        EXPECT_EQ(calibration.Options().packFilteringOn, 1);
        for (int id : {R::IDC_ATTENUATION_GROUP, R::IDC_CRITERIA, R::IDC_AMP_WINDOW, R::IDC_ATTENUATION})
            EXPECT_FALSE(calibration.item(id)->isEnabled()) << id;
        for (int id : R::HiddenInCalibration())
            EXPECT_FALSE(calibration.item(id)->isVisible()) << id;
        EXPECT_TRUE(calibration.item(R::IDC_MIN_PACK_SPIN)->isEnabled());
        auto* spin = calibration.item<UpDownButtons>(R::IDC_MIN_PACK_SPIN);
        // Two steps up from the floor give 1 + 2 = 3 or 2 + 2 = 4.
        QTest::mouseClick(spin->UpButton(), Qt::LeftButton);
        QTest::mouseClick(spin->UpButton(), Qt::LeftButton);
        EXPECT_EQ(calibration.itemText(R::IDC_MIN_PACK_HITS), variant ? "4" : "3");
        // Five steps down would end at -2 or -1; the count stops at the variant's floor.
        for (int i = 0; i < 5; ++i)
            QTest::mouseClick(spin->DownButton(), Qt::LeftButton);
        EXPECT_EQ(calibration.itemText(R::IDC_MIN_PACK_HITS), variant ? "2" : "1");
    }
}

TEST_F(CLocOptionsDlgTest, SpunCountsStopAtTheirFloors)
{
    dialog.Options().Offer(LocOptionsOpener::ThreeD, false, true);
    dialog.Options().maxHitsUsed = 5;
    dialog.Options().silentLimitOn = 1;
    dialog.Options().silentMax = 1;
    Show();
    // From 5, four steps down would give 1, but the number of hits used stops at 3.
    Spin(R::IDC_HITS_USED_SPIN, -1, 4);
    EXPECT_EQ(dialog.itemText(R::IDC_HITS_USED), "3");
    Spin(R::IDC_MIN_PACK_SPIN, -1, 2);
    EXPECT_EQ(dialog.itemText(R::IDC_MIN_PACK_HITS), "3");
    // From 1, three steps down would give -2. Unlike the other two counts, this one may reach 0.
    Spin(R::IDC_SILENT_SPIN, -1, 3);
    EXPECT_EQ(dialog.itemText(R::IDC_SILENT_MAX), "0");
    // A typed count is where the spin starts from.
    dialog.setItemText(R::IDC_HITS_USED, "9");
    Spin(R::IDC_HITS_USED_SPIN, 1, 1);
    EXPECT_EQ(dialog.itemText(R::IDC_HITS_USED), "10");
    // The spin writes to the options at once, without waiting for OK.
    EXPECT_EQ(dialog.Options().maxHitsUsed, 10);
    EXPECT_TRUE(dialog.isItemChecked(R::IDC_3D_WINDOW));
    EXPECT_FALSE(Enabled(R::IDC_PACK_FILTERING));
}

TEST_F(CLocOptionsDlgTest, ValuesOutOfRangeKeepTheDialogOpen)
{
    dialog.Options().Offer(LocOptionsOpener::Plane, true);
    // Both switches are on so that the velocity limits are in use and their values get checked at
    // OK.
    dialog.Options().coordinateCheck = 1;
    dialog.Options().velocitySearch = 1;
    Show();
    // Each text breaks the range of its own field and has its own message: 1000.5 and 10001 lie
    // just above their upper limits, -1 just below zero.
    const struct {
        int id;
        const char* typed;
        const char* message;
    } cases[] = {{R::IDC_ATTENUATION, "1000.5", "Please enter a number between 0 and 1000."},
                 {R::IDC_VELOCITY_TO, "10001", "Please enter an integer between 0 and 10000."},
                 {R::IDC_VELOCITY_FROM, "-1", "Please enter a positive integer."}};
    for (const auto& c : cases) {
        // The valid text is put back after each case. Otherwise the next OK could stop at this
        // field again and report the wrong message.
        const std::string kept = dialog.itemText(c.id);
        dialog.setItemText(c.id, c.typed);
        Click(1);
        EXPECT_TRUE(dialog.isVisible()) << c.typed;
        EXPECT_EQ(fakes.Asked().back(), c.message);
        dialog.setItemText(c.id, kept);
    }
    // The upper limit itself is allowed, so the same field now passes and the dialog closes.
    dialog.setItemText(R::IDC_ATTENUATION, "1000");
    Click(1);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Options().attenuationDbM, 1000.0);
}

TEST_F(CLocOptionsDlgTest, CancelAfterTheAreaListChangedTheCountLeavesTheOpenersAreas)
{
    TAG_LOC_GROUP group;
    group.AreasOn = 1;
    group.Areas = {Named("Inlet"), Named("Outlet")};
    // The opener's part: its values in, the dialog run, its values back only after OK.
    const auto open = [&](const std::function<int(QDialog&)>& list, bool ok) {
        CLocOptionsDlg options(fakes.env);
        options.Options().LoadFromGroup(group);
        options.Options().Offer(LocOptionsOpener::Plane, true);
        // Both scripts must be in place before the run: the options script presses the areas
        // button, and that press runs the list script inside it.
        DialogRunner::ScopedScript script("CLocAreaListDlg", list);
        DialogRunner::ScopedScript self("CLocOptionsDlg", [&](QDialog& d) {
            QTest::mouseClick(options.item<QPushButton>(R::IDC_AREAS), Qt::LeftButton);
            return ok ? DialogRunner::pressOk(d) : DialogRunner::pressCancel(d);
        });
        options.show();
        if (DialogRunner::run(options) == plat::IDOK)
            options.Options().StoreToGroup(group);
        options.hide();
    };
    // Closes the list with OK even when the options are cancelled later, so the removal does reach
    // the options and only the outer Cancel can undo it.
    const auto removeFirst = [](QDialog& d) {
        auto& l = static_cast<CLocAreaListDlg&>(d);
        l.Select({0});
        QTest::mouseClick(l.item<QPushButton>(CLocAreaListDlg::IDC_REMOVE), Qt::LeftButton);
        return DialogRunner::pressOk(l);
    };
    const auto editFirst = [](QDialog& d) {
        auto& l = static_cast<CLocAreaListDlg&>(d);
        // This script is registered inside the list's script and lives until that one returns,
        // which covers the press that opens the area dialog.
        DialogRunner::ScopedScript area("CLocAreaDlg", [](QDialog& a) {
            static_cast<CLocAreaDlg&>(a).setItemText(CLocAreaDlg::kCoordinateIds[LocAreaFields::kXMax], "55");
            return DialogRunner::pressOk(a);
        });
        l.Select({0});
        QTest::mouseClick(l.item<QPushButton>(CLocAreaListDlg::IDC_CHANGE), Qt::LeftButton);
        return DialogRunner::pressOk(l);
    };
    // Two kinds of change are thrown away here: one alters the number of areas, the other keeps
    // the number and alters a value.
    open(removeFirst, false);
    open(editFirst, false);
    ASSERT_EQ(group.Areas.size(), 2u);
    EXPECT_EQ(AreaDisplayName(group.Areas[0]), "Inlet");
    // Still the default 0 and not the 55 typed in the cancelled run.
    EXPECT_EQ(group.Areas[0].xMax, 0);

    // The same removal, this time with OK, must reach the group. This shows that the two runs
    // above failed to change it because of Cancel and not because the script did nothing.
    open(removeFirst, true);
    ASSERT_EQ(group.Areas.size(), 1u);
    EXPECT_EQ(AreaDisplayName(group.Areas[0]), "Outlet");
}

TEST_F(CLocOptionsDlgTest, AreasComeBackWithTheirLayerFaces)
{
    dialog.Options().criteriaOn = 1;
    dialog.Options().pictureGroupNames = {"Picture"};
    // The only picture group on offer has index 2. A new area gets that index, not the position 0
    // in the list.
    dialog.Options().pictureGroupIndices = {2};
    Show();
    DialogRunner::ScopedScript list("CLocAreaListDlg", [](QDialog& d) {
        auto& l = static_cast<CLocAreaListDlg&>(d);
        EXPECT_EQ(l.m_GroupNames, (std::vector<std::string>{"Picture"}));
        DialogRunner::ScopedScript area("CLocAreaDlg", [](QDialog& a) {
            auto& dlg = static_cast<CLocAreaDlg&>(a);
            // The four corners are (0, 0), (100, 0), (0, 100) and (100, 100). Their z is not typed
            // and stays 0, so the area lies flat.
            const int xs[4] = {0, 100, 0, 100}, ys[4] = {0, 0, 100, 100};
            for (int k = 0; k < 4; ++k) {
                // Turns a field number into the id of its edit. The points' x fields follow one
                // another, as do the y fields, so adding k reaches the next point.
                const auto id = [](int field) { return CLocAreaDlg::kCoordinateIds[std::size_t(field)]; };
                dlg.setItemText(id(LocAreaFields::kXPoint1 + k), std::to_string(xs[k]));
                dlg.setItemText(id(LocAreaFields::kYPoint1 + k), std::to_string(ys[k]));
            }
            return DialogRunner::pressOk(dlg);
        });
        QTest::mouseClick(l.item<QPushButton>(CLocAreaListDlg::IDC_ADD), Qt::LeftButton);
        return DialogRunner::pressOk(l);
    });
    Click(R::IDC_AREAS);
    ASSERT_EQ(dialog.Options().areas.size(), 1u);
    const TAG_LOC_AREA& area = dialog.Options().areas[0];
    EXPECT_EQ(area.visualGroup, 2);
    for (int k = 0; k < 4; ++k) {
        // A new area is 10 thick and its points lie at z = 0, so the two faces are half of that to
        // either side: 5 and -5.
        EXPECT_EQ(area.faceAZ[k], 5) << k;
        EXPECT_EQ(area.faceBZ[k], -5) << k;
    }
    // The fourth corner's x is carried over to the face unchanged.
    EXPECT_EQ(area.faceAX[3], 100);
}

TEST_F(CLocOptionsDlgTest, PackParametersComeBackOnlyAfterThePackDialogsOk)
{
    dialog.Options().Offer(LocOptionsOpener::Calibration);
    dialog.Options().calibrationVariant = 1;
    dialog.Options().packFilteringOn = 1;
    dialog.Options().packDistance = 1414;
    dialog.Options().pack.objectSizeMm = 100;
    Show();
    fakes.pulsePack.newObjectSize = 300;
    // The fake dialog offers the size 300 but answers as if cancelled, so the first click must
    // leave 100 in place.
    fakes.pulsePack.answer = false;
    Click(R::IDC_PACK_PARAMETERS);
    EXPECT_EQ(dialog.Options().pack.objectSizeMm, 100u);
    fakes.pulsePack.answer = true;
    Click(R::IDC_PACK_PARAMETERS);
    EXPECT_EQ(dialog.Options().pack.objectSizeMm, 300u);
    ASSERT_EQ(fakes.pulsePack.calls.size(), 2u);
    EXPECT_EQ(fakes.pulsePack.calls[1].calibrationMode, 1);
    EXPECT_EQ(fakes.pulsePack.calls[1].calibrationVariant, 1);
    EXPECT_EQ(fakes.pulsePack.calls[1].distance, 1414);
    // The second call still received 100, so the refused 300 was not kept anywhere between the two
    // clicks.
    EXPECT_EQ(fakes.pulsePack.calls[1].pack.objectSizeMm, 100u);
}

TEST_F(CLocOptionsDlgTest, TheTableButtonEditsTheApplicationsAttenuationTable)
{
    fakes.attenTable.pairs = {1.0f, 80.0f};
    // Mode 2 takes the attenuation from the table, which is what unlocks the table button.
    dialog.Options().attenuationMode = 2;
    Show();
    DialogRunner::ScopedScript table("CAttenTableDlg", [](QDialog& d) {
        auto& t = static_cast<CAttenTableDlg&>(d);
        EXPECT_EQ(t.Table().Pairs(), (std::vector<float>{1.0f, 80.0f}));
        QTest::mouseClick(t.item<QPushButton>(CAttenTableDlg::IDC_ADD), Qt::LeftButton);
        return DialogRunner::pressOk(t);
    });
    Click(R::IDC_ATTEN_TABLE);
    // The added row of zeros stands before the pair that was there. It is in the application's
    // table as soon as the table dialog closes with OK, while the options dialog is still open.
    EXPECT_EQ(fakes.attenTable.pairs, (std::vector<float>{0.0f, 0.0f, 1.0f, 80.0f}));
}

} // namespace
