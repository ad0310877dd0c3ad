/*
 * Checks the filter, zonal, zone list and clusterization dialogs by clicks and key presses on
 * their controls. A test sets the fake kernel and the dialog's members first, because initDialog
 * fills the controls from them, then works the controls and compares the members, the shown texts
 * and the prompt's last message. Lengths are whole millimetres in the members and text in the
 * kernel's unit in the edits. Where one dialog opens another, a script registered with
 * DialogRunner plays the operator in the inner one.
 */
#include "SetupRig.h"

#include "main/locsetup/CClusterSetupDlg.h"
#include "main/locsetup/CLocFilterDlg.h"
#include "main/locsetup/CZoneListDlg.h"
#include "main/locsetup/CZoneSchemeDlg.h"
#include "main/locsetup/ColourSwatch.h"

#include "common/ui/DialogRunner.h"
#include "kernel/settings/channels/UpDownButtons.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Scripts are registered apart from the fixture, so they could outlive a test; clearing them here
// keeps one test's script from answering a dialog of the next.
struct Dialogs : testing::Test, SetupRig {
    ~Dialogs() override { DialogRunner::clearScripts(); }
};

void Press(UpDownButtons* spin, int times, bool up = true)
{
    for (int i = 0; i < times; ++i)
        QTest::mouseClick(up ? spin->UpButton() : spin->DownButton(), Qt::LeftButton);
}

TEST_F(Dialogs, TheFilterGivesAnOutputNameWithoutExtensionTheDataFilesOne)
{
    const std::pair<const char*, const char*> names[] = {{"", ".qrd"}, {"run", "run.qrd"}, {"run.dat", "run.dat"}};
    for (const auto& [typed, kept] : names) {
        CLocFilterDlg dialog(env);
        // The output edit is enabled when the result goes to a file; the next test leaves
        // writeFile at its default and finds the edit disabled.
        dialog.m_options.writeFile = 1;
        dialog.m_options.keep = 1;
        ASSERT_TRUE(dialog.initDialog());
        Type(dialog.item<QLineEdit>(CLocFilterDlg::IDC_OUTPUT), typed);
        ASSERT_EQ(DialogRunner::pressOk(dialog), plat::IDOK);
        EXPECT_EQ(dialog.m_options.outputFile, kept);
        EXPECT_EQ(dialog.itemText(CLocFilterDlg::IDC_OUTPUT), kept);
    }
}

TEST_F(Dialogs, TheFilterOffersTheAxesOfTheSchemeAndItsGateChannels)
{
    kernel.unitKind = 1; // centimetres
    kernel.systemType = 2;
    // Channel 2 shows as "3", its number counted from 1, while the second entry shows under a name
    // of its own, "P02".
    kernel.gateChannels = {{2, 1}, {5, 2}};
    CLocFilterDlg dialog(env);
    dialog.m_options.axisMode = 1;
    dialog.m_options.groupName = "Pipe";
    dialog.m_options.channels = 16;
    dialog.m_options.keep = 0;
    dialog.m_options.xOn = 1;
    // Held in millimetres: 1234 shows as "123.4" in centimetres, and "20.5" typed below comes back
    // as 205.
    dialog.m_options.xMax = 1234;
    dialog.m_options.gateOn = 1;
    dialog.m_options.gateChannel = 5;
    dialog.m_options.gateTrend = 2;
    ASSERT_TRUE(dialog.initDialog());
    dialog.show();
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Location filter dialog [Pipe]");
    EXPECT_TRUE(dialog.item(CLocFilterDlg::IDC_X_ON)->isEnabled());
    EXPECT_FALSE(dialog.item(CLocFilterDlg::IDC_Y_ON)->isEnabled());
    EXPECT_FALSE(dialog.item(CLocFilterDlg::IDC_Z_ON)->isEnabled());
    EXPECT_FALSE(dialog.item(CLocFilterDlg::IDC_OUTPUT)->isEnabled()); // not saved to a file
    EXPECT_TRUE(dialog.isItemChecked(CLocFilterDlg::IDC_DELETE));
    EXPECT_TRUE(dialog.isItemChecked(CLocFilterDlg::IDC_TREND_SLUMP));
    EXPECT_EQ(dialog.itemText(CLocFilterDlg::IDC_X_UPPER), "123.4");
    EXPECT_EQ(dialog.item<QGroupBox>(CLocFilterDlg::IDC_INTERVALS)->title().toStdString(), "Coordinate intervals [sm]");
    auto* inputs = dialog.item<QComboBox>(CLocFilterDlg::IDC_GATE_INPUT);
    EXPECT_EQ(inputs->count(), 2);
    auto* channels = dialog.item<QComboBox>(CLocFilterDlg::IDC_GATE_CHANNEL);
    ASSERT_EQ(channels->count(), 2);
    EXPECT_EQ(channels->itemText(0).toStdString(), "3");
    EXPECT_EQ(channels->itemText(1).toStdString(), "P02");
    EXPECT_EQ(channels->currentIndex(), 1);
    Type(dialog.item<QLineEdit>(CLocFilterDlg::IDC_X_LOWER), "20.5");
    QTest::mouseClick(dialog.item<QCheckBox>(CLocFilterDlg::IDC_GATE_ON), Qt::LeftButton);
    EXPECT_FALSE(dialog.item(CLocFilterDlg::IDC_GATE_FROM)->isEnabled());
    RenderPng(dialog, "locsetup-filter");
    ASSERT_EQ(DialogRunner::pressOk(dialog), plat::IDOK);
    EXPECT_EQ(dialog.m_options.xMin, 205);
    EXPECT_EQ(dialog.m_options.gateOn, 0);
    // The member holds the channel number, not the list index 1, and keeps it though the gate is
    // now off.
    EXPECT_EQ(dialog.m_options.gateChannel, 5);
}

TEST_F(Dialogs, WithoutCoordinatesTheFilterLeavesTheActionAsItWas)
{
    CLocFilterDlg dialog(env);
    // Axis mode 0 leaves no coordinates to filter by, so delete, keep and the intervals are
    // disabled, and keep must come back from OK as it went in.
    dialog.m_options.axisMode = 0;
    dialog.m_options.keep = 1;
    ASSERT_TRUE(dialog.initDialog());
    for (int id : {CLocFilterDlg::IDC_DELETE, CLocFilterDlg::IDC_KEEP, CLocFilterDlg::IDC_SPREAD_ON,
                   CLocFilterDlg::IDC_X_ON})
        EXPECT_FALSE(dialog.item(id)->isEnabled()) << id;
    dialog.checkItem(CLocFilterDlg::IDC_DEAD_ON, true);
    // Above the limit of 1000000000 but below the signed 32-bit maximum of 2147483647, so it is
    // the range that refuses it and not a failed conversion.
    Type(dialog.item<QLineEdit>(CLocFilterDlg::IDC_DEAD), "2000000000");
    EXPECT_NE(DialogRunner::pressOk(dialog), plat::IDOK);
    EXPECT_EQ(LastMessage(), "Please enter an integer between 0 and 1000000000.");
    Type(dialog.item<QLineEdit>(CLocFilterDlg::IDC_DEAD), "2000");
    ASSERT_EQ(DialogRunner::pressOk(dialog), plat::IDOK);
    EXPECT_EQ(dialog.m_options.keep, 1);
    EXPECT_EQ(dialog.m_options.deadTimeUs, 2000u);
}

TEST_F(Dialogs, TheZonalMinimumSpinsWithinTwoAndTheSensorsButATypedValueIsTaken)
{
    CZoneSchemeDlg dialog(env);
    dialog.m_sensorCount = 4;
    dialog.m_minEvents = 3;
    dialog.m_velocity = 3000;
    dialog.m_boundRegion = 800;
    ASSERT_TRUE(dialog.initDialog());
    dialog.show();
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Zonary details setup dialog");
    auto* spin = dialog.item<UpDownButtons>(CZoneSchemeDlg::IDC_MIN_EVENTS_SPIN);
    // Starting at 3 with 4 sensors, three presses up stop at 4 and five down stop at 2.
    Press(spin, 3);
    EXPECT_EQ(dialog.itemText(CZoneSchemeDlg::IDC_MIN_EVENTS), "4");
    Press(spin, 5, false);
    EXPECT_EQ(dialog.itemText(CZoneSchemeDlg::IDC_MIN_EVENTS), "2");
    // The spin limits do not bind the keyboard: 9 is above the four sensors and OK still takes it.
    Type(dialog.item<QLineEdit>(CZoneSchemeDlg::IDC_MIN_EVENTS), "9");
    dialog.checkItem(CZoneSchemeDlg::IDC_MAX_TIME, true);
    RenderPng(dialog, "locsetup-zonal");
    ASSERT_EQ(DialogRunner::pressOk(dialog), plat::IDOK);
    EXPECT_EQ(dialog.m_minEvents, 9);
    EXPECT_EQ(dialog.m_arrivalTime, 1);
    EXPECT_EQ(dialog.m_boundRegion, 800);
}

TEST_F(Dialogs, TheZonalFilterCountsOnlyWhenItsDialogEndedWithOk)
{
    CZoneSchemeDlg dialog(env);
    dialog.m_filter.outputFile = "zones.qrd";
    ASSERT_TRUE(dialog.initDialog());
    dialog.show();
    int answer = plat::IDOK;
    // Registered before the click, since the filter dialog opens and closes within it. The lambda
    // holds answer by reference, so changing that variable makes the same script cancel the second
    // time.
    DialogRunner::ScopedScript filter("CLocFilterDlg", [&answer](QDialog& d) {
        auto& f = static_cast<CLocFilterDlg&>(d);
        f.checkItem(CLocFilterDlg::IDC_SAVE, true);
        return answer == plat::IDOK ? DialogRunner::pressOk(f) : DialogRunner::pressCancel(f);
    });
    QTest::mouseClick(dialog.item<QPushButton>(CZoneSchemeDlg::IDC_FILTER), Qt::LeftButton);
    EXPECT_TRUE(dialog.m_filterAccepted);
    EXPECT_EQ(dialog.m_filter.writeFile, 1);
    answer = plat::IDCANCEL;
    QTest::mouseClick(dialog.item<QPushButton>(CZoneSchemeDlg::IDC_FILTER), Qt::LeftButton);
    // Cancel withdraws the earlier acceptance too, so the flag tells how the last run ended.
    EXPECT_FALSE(dialog.m_filterAccepted);
}

struct ZoneListDialog : Dialogs {
    CZoneListDlg dialog{env};

    ZoneListDialog()
    {
        ZoneLists& z = dialog.m_zones;
        // Four sensors on channels 0 to 3; the last has kind 1 and is named "4(1)". Zone 0, 1, 2
        // starts presented and zone 1, 2, 3 available, and both must be in place before initDialog
        // fills the lists.
        z.sensors = {{0, 0, 0, 0, 0}, {1, 0, 0, 0, 0}, {2, 0, 0, 0, 0}, {3, 1, 0, 0, 0}};
        z.presentedTriangles = {{{0, 1, 2}, {0, 1, 2}}};
        z.availableTriangles = {{{1, 2, 3}, {1, 2, 3}}};
        dialog.initDialog();
        dialog.show();
    }
    QListWidget* List(bool presented) const
    {
        return dialog.item<QListWidget>(presented ? CZoneListDlg::IDC_PRESENTED : CZoneListDlg::IDC_AVAILABLE);
    }
    void Click(int id) { QTest::mouseClick(dialog.item<QPushButton>(id), Qt::LeftButton); }
};

TEST_F(ZoneListDialog, AddAllThenRemoveAllPutsTheFormerlyPresentedZonesFirst)
{
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Adding or deleting location zones");
    EXPECT_EQ(List(false)->item(0)->text().toStdString(), "2 + 3 + 4(1)");
    RenderPng(dialog, "locsetup-zonelist");
    Click(CZoneListDlg::IDC_ADD_ALL);
    EXPECT_EQ(List(true)->count(), 2);
    EXPECT_EQ(List(false)->count(), 0);
    Click(CZoneListDlg::IDC_REMOVE_ALL);
    EXPECT_EQ(List(true)->count(), 0);
    ASSERT_EQ(List(false)->count(), 2);
    // Add All put the moved zone behind the one already presented, and Remove All returns them in
    // that order, so "1 + 2 + 3" leads.
    EXPECT_EQ(List(false)->item(0)->text().toStdString(), "1 + 2 + 3");
    // No OK was pressed: the buttons change m_zones at once.
    EXPECT_EQ(dialog.m_zones.PresentedCount(), 0u);
}

TEST_F(ZoneListDialog, MovingTheOnlyAvailableZoneLeavesNoSelection)
{
    // Taken while the row exists, as the double click below empties the list; item views receive
    // the mouse on their viewport.
    const QPoint zone = List(false)->visualItemRect(List(false)->item(0)).center();
    QTest::mouseClick(List(false)->viewport(), Qt::LeftButton, {}, zone);
    QTest::mouseDClick(List(false)->viewport(), Qt::LeftButton, {}, zone);
    EXPECT_EQ(List(false)->count(), 0);
    EXPECT_EQ(List(false)->currentRow(), -1);
    EXPECT_EQ(List(true)->count(), 2);
    Click(CZoneListDlg::IDC_ADD_ONE); // nothing selected in the empty list: nothing happens
    ASSERT_EQ(List(true)->count(), 2);
    ASSERT_EQ(DialogRunner::pressOk(dialog), plat::IDOK);
    ASSERT_EQ(dialog.m_zones.PresentedCount(), 2u);
    EXPECT_EQ(dialog.m_zones.presentedTriangles[1].channel[2], 3);
}

struct ClusterDialog : Dialogs {
    CClusterSetupDlg dialog{env};
    UpDownButtons* Spin(int k) const { return dialog.item<UpDownButtons>(CClusterSetupDlg::kCountSpins[std::size_t(k)]); }
};

TEST_F(ClusterDialog, ABoundCannotBeSpunOntoItsNeighbourOrToZero)
{
    ASSERT_TRUE(dialog.initDialog());
    dialog.show();
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Clusterization settings");
    // Twenty presses exceed the range both ways: up, the bound stops at 9, one below the next, and
    // down it stops at 1. The legend has the value before OK.
    Press(Spin(0), 20);
    EXPECT_EQ(dialog.m_legend.countThresholds[0], 9u); // bound 2 is 10
    EXPECT_EQ(dialog.itemText(CClusterSetupDlg::IDC_COUNT_EDIT + 1), "9");
    EXPECT_EQ(dialog.itemText(CClusterSetupDlg::IDC_COUNT_EDIT + 2), "10"); // "from" of class 2
    Press(Spin(0), 20, false);
    EXPECT_EQ(dialog.m_legend.countThresholds[0], 1u);
    Press(dialog.item<UpDownButtons>(CClusterSetupDlg::kAmpSpins[3]), 2);
    EXPECT_EQ(dialog.itemText(CClusterSetupDlg::IDC_AMP_EDIT + 7), "72"); // "more then" follows bound 4
    RenderPng(dialog, "locsetup-cluster");
    ASSERT_EQ(DialogRunner::pressOk(dialog), plat::IDOK);
    EXPECT_EQ(dialog.m_legend.valueThresholds[3], 72u);
}

TEST_F(ClusterDialog, AModeNoButtonStandsForEmptiesTheCountCaptions)
{
    // Mode 3 matches none of the radio buttons. The five captions stay blank until a button is
    // clicked, which sets mode 2 here and brings them back.
    dialog.m_legend.relativeMode = 3;
    ASSERT_TRUE(dialog.initDialog());
    dialog.show();
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(dialog.itemText(CClusterSetupDlg::IDC_COUNT_CAPTION + k), "") << k;
    QTest::mouseClick(dialog.item<QRadioButton>(CClusterSetupDlg::IDC_MODE_MAXIMUM), Qt::LeftButton);
    EXPECT_EQ(dialog.itemText(CClusterSetupDlg::IDC_COUNT_CAPTION + 4), "% relatively maximum");
    EXPECT_EQ(dialog.m_legend.relativeMode, 2);
}

TEST_F(ClusterDialog, AChosenColourIsKeptAndShown)
{
    // 350 mm shows as "0.350" in metres; the length typed as "0.25" below is stored as 250.
    dialog.m_legend.cellDepth = 350;
    kernel.unitKind = 3; // metres
    ASSERT_TRUE(dialog.initDialog());
    dialog.show();
    EXPECT_EQ(dialog.itemText(CClusterSetupDlg::IDC_HEIGHT), "0.350");
    host.colour = 0x1E140A;
    QTest::mouseClick(dialog.item<QPushButton>(CClusterSetupDlg::IDC_AMP_COLOUR + 2), Qt::LeftButton);
    ASSERT_EQ(host.askedColours.size(), 1u);
    EXPECT_EQ(host.askedColours[0], 0x0000D8u); // the class's colour to start from
    EXPECT_EQ(dialog.m_legend.valuePalette[2], 0x1E140Au);
    // The swatches share one numbering: five count classes come first, so amplitude index 2 is at
    // 5 + 2 = 7.
    EXPECT_EQ(dialog.item<ColourSwatch>(CClusterSetupDlg::IDC_COUNT_SWATCH + 7)->Colour(), 0x1E140Au);
    Type(dialog.item<QLineEdit>(CClusterSetupDlg::IDC_LENGTH), "0.25");
    ASSERT_EQ(DialogRunner::pressOk(dialog), plat::IDOK);
    EXPECT_EQ(dialog.m_legend.cellWidth, 250);
}

} // namespace

namespace {

// A group's file name the scheme cannot keep whole is refused with the limit, and the dialog
// stays open: opened again, the scheme would name another file. One it keeps is taken.
TEST_F(Dialogs, TheFilterRefusesAnOutputNameTheSchemeCannotKeepWhole)
{
    // Lengths with folder and extension: 6 + 250 + 4 = 260 is one over 259; the folder with
    // umlauts has 20 letters, so 120 more and the extension give 144, over 129, while 100 give
    // 124, which fits; the last, 17 + 230 + 4 = 251, fits within 259. The literals are split after
    // \xBC because the hex escape would swallow the following f or d as a digit.
    const struct {
        std::string typed;
        const char* said;  // empty: taken
    } cases[] = {
        {"/data/" + std::string(250, 'd') + ".qrd", "holds at most 259."},
        {"/data/Pr\xC3\xBC" "fstand S\xC3\xBC" "d/" + std::string(120, 'x') + ".qrd",
         "holds at most 129 of a path with letters outside the code page."},
        {"/data/Pr\xC3\xBC" "fstand S\xC3\xBC" "d/" + std::string(100, 'x') + ".qrd", ""},
        {"/data/run#7 data/" + std::string(230, 'e') + ".qrd", ""},
    };
    for (const auto& c : cases) {
        CLocFilterDlg dialog(env);
        dialog.m_options.writeFile = 1;
        dialog.m_options.keep = 1;
        ASSERT_TRUE(dialog.initDialog());
        dialog.item<QLineEdit>(CLocFilterDlg::IDC_OUTPUT)->setText(QString::fromStdString(c.typed));
        const std::size_t asked = prompt.questions().size();
        const int result = DialogRunner::pressOk(dialog);
        if (std::string(c.said).empty()) {
            EXPECT_EQ(result, plat::IDOK) << c.typed;
            EXPECT_EQ(dialog.m_options.outputFile, c.typed);
            continue;
        }
        EXPECT_NE(result, plat::IDOK) << c.typed;
        ASSERT_EQ(prompt.questions().size(), asked + 1) << c.typed;
        EXPECT_NE(prompt.questions().back().text.find(c.said), std::string::npos) << prompt.questions().back().text;
        EXPECT_NE(prompt.questions().back().text.find("Choose a shorter folder or name."), std::string::npos);
    }
}

} // namespace
