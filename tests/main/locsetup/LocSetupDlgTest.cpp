/*
 * Drives the location set-up dialog with simulated clicks and typing, then checks the list cells,
 * the model behind them and the last message shown. SetupDialog builds the dialog over the rig's
 * environment, and Open has to run before the other helpers, because they reach through the
 * pointer it fills. Answers are prepared before the action that needs them: child dialogs by
 * scripts registered under a class name, file choices through host.files, questions through
 * prompt.queueAnswer. The cases run from OK's refusals through loading and saving to the cluster
 * legend.
 */
#include "SetupRig.h"

#include "main/locsetup/CClusterSetupDlg.h"
#include "main/locsetup/CLinearLocSetupDlg.h"
#include "main/locsetup/CSensorSetupDlg.h"
#include "main/locsetup/LocSetupEditor.h"
#include "main/locsetup/SensorSetupEditor.h"
#include "main/locsetup/model/LocConfigStore.h"
#include "main/locsetup/model/LocSetupPrompt.h"

#include "main/datafiles/ui/CHardInfoDlg.h"

#include "tests/main/locsetup/model/LfgBytes.h"

#include "ActivateWindow.h"
#include "common/ui/DialogRunner.h"

#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The plane's details dialog as a fake: records what it is given, answers OK and places the
// sensors where the test wants them.
class PlaneDetailsFake : public IPlaneDetailsEditor {
public:
    // The copy goes into `given` before the positions are written, so a test reads there what the
    // set-up passed in. The sensors then leave at x = 0, 100, 200 and so on, and true stands for
    // the operator's OK.
    bool Edit(PlaneDetails& d) override
    {
        given.push_back(d);
        for (std::size_t i = 0; i < d.sensors.size(); ++i)
            d.sensors[i].x = std::int32_t(100 * i);
        return true;
    }
    std::vector<PlaneDetails> given;
};

// The SetupRig base is constructed before the members, so env exists when sensorSetup takes it.
// The dialog is declared last and is therefore destroyed first, while the editors it was built
// with still stand.
struct SetupDialog : testing::Test, SetupRig {
    PlaneDetailsFake plane;
    LocDetailsEditors details;
    SensorSetupEditor sensorSetup{env};
    LocSelectEditors select;
    std::unique_ptr<CLinearLocSetupDlg> dialog;

    SetupDialog()
    {
        details.plane = &plane;
        select.sensorSetup = &sensorSetup;
    }
    // Scripts are registered through static calls rather than held by the fixture, so they are
    // cleared here to keep one test's answers out of the next.
    ~SetupDialog() override { DialogRunner::clearScripts(); }

    // A second call replaces the dialog and its model, which the table-driven cases rely on to
    // start afresh in each round.
    CLinearLocSetupDlg& Open(std::vector<LocSetupGroup> groups = {})
    {
        dialog = std::make_unique<CLinearLocSetupDlg>(env, details, select, 3, 1,
                                                      std::vector<std::string>{"Main", "Tank", "Pipe"});
        // The channel count and the groups go into the model before initDialog, so the first
        // filling of the list and fields already finds them. Showing the dialog afterwards gives
        // the rows the geometry that SelectRow clicks on.
        dialog->Model().SetChannelCount(16);
        dialog->Model().SetGroups(std::move(groups));
        dialog->initDialog();
        dialog->show();
        return *dialog;
    }
    QTreeWidget* List() { return dialog->GroupList(); }
    std::string Cell(int row, int column) { return List()->topLevelItem(row)->text(column).toStdString(); }
    void Click(int id) { QTest::mouseClick(dialog->item<QPushButton>(id), Qt::LeftButton); }
    // A real click at the middle of the row, not a call on the model, so the selection handling is
    // tested too. visualItemRect answers in viewport coordinates, hence the viewport as the
    // target. A plain click replaces the former selection.
    void SelectRow(int row)
    {
        QTreeWidgetItem* item = List()->topLevelItem(row);
        QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, List()->visualItemRect(item).center());
    }
    QLineEdit* Edit(int id) { return dialog->item<QLineEdit>(id); }
    // A result other than IDOK means that the dialog refused and stays open; the reason is then in
    // LastMessage().
    int PressOk() { return DialogRunner::pressOk(*dialog); }
};

// Sensors are numbered from 0 in the order of `xs`: {0, 1000} gives sensor 0 at 0 and sensor 1 at
// 1000. SensorCount follows the vector, so a test that wants the two to disagree overwrites it
// afterwards. The output file comes from the name, so two groups of one name share a file.
LocSetupGroup LinearGroup(const std::string& name, std::vector<std::int32_t> xs, std::int32_t length = 3000)
{
    LocSetupGroup entry;
    TAG_LOC_GROUP& g = entry.group;
    g.Name = name;
    g.OutputFile = name + ".qrd";
    g.LengthMm = length;
    for (std::size_t i = 0; i < xs.size(); ++i)
        g.Sensors.push_back({std::int32_t(i), 0, xs[i], 0, 0});
    g.SensorCount = std::uint32_t(xs.size());
    return entry;
}

// With no group in the list there is nothing to accept or to copy. The title ends after its dash
// because no file has been loaded or saved yet.
TEST_F(SetupDialog, AnEmptyConfigurationIsRefused)
{
    Open();
    EXPECT_EQ(dialog->windowTitle().toStdString(), "Location scheme settings - ");
    EXPECT_NE(PressOk(), plat::IDOK);
    EXPECT_EQ(LastMessage(), "No groups formed!");
    EXPECT_EQ(prompt.questions().back().caption, "Input Error");
    EXPECT_FALSE(dialog->item<QPushButton>(CLinearLocSetupDlg::IDC_COPY)->isEnabled());
}

// OK stops at one obstacle at a time: first the zero length makes the parameters invalid, then,
// with 2500 typed, the missing details are asked for.
TEST_F(SetupDialog, ANewGroupIsNumberedAndRefusedUntilItHasALength)
{
    Open();
    Click(CLinearLocSetupDlg::IDC_ADD);
    ASSERT_EQ(List()->topLevelItemCount(), 1);
    EXPECT_EQ(Cell(0, 0), "1");
    EXPECT_EQ(Cell(0, 1), "Group N1");
    EXPECT_EQ(Cell(0, 2), "Linear");
    EXPECT_EQ(Cell(0, 4), "0");
    EXPECT_EQ(Cell(0, 5), "---");
    // "Tank" is the second of the page names that Open passes.
    EXPECT_EQ(Cell(0, 7), "Tank"); // the new-group page
    EXPECT_EQ(dialog->Model().Group(0).OutputFile, "Group N1.qrd");
    EXPECT_EQ(dialog->itemText(CLinearLocSetupDlg::IDC_GROUP_COUNT), "1");
    // The new group is the current one, its fields open without a click on its row.
    EXPECT_EQ(dialog->Model().Current(), 0);
    EXPECT_TRUE(List()->topLevelItem(0)->isSelected());
    EXPECT_EQ(Edit(CLinearLocSetupDlg::IDC_NAME)->text().toStdString(), "Group N1");
    for (int id : {int(CLinearLocSetupDlg::IDC_NAME), int(CLinearLocSetupDlg::IDC_LENGTH),
                   int(CLinearLocSetupDlg::IDC_DETAILS), int(CLinearLocSetupDlg::IDC_SELECT)})
        EXPECT_TRUE(dialog->item<QWidget>(id)->isEnabled()) << id;
    EXPECT_FALSE(Edit(CLinearLocSetupDlg::IDC_WIDTH)->isEnabled()); // a line has no width
    EXPECT_NE(PressOk(), plat::IDOK);
    EXPECT_EQ(LastMessage(), "Invalid parameters specified for Group N1");
    // Clicking the row that is already current must not drop it as the current group.
    SelectRow(0);
    EXPECT_EQ(dialog->Model().Current(), 0);
    // The cell follows the typing without the field being left. With a usable length, the next OK
    // gets past the parameter check and reaches the one on details.
    Type(Edit(CLinearLocSetupDlg::IDC_LENGTH), "2500");
    EXPECT_EQ(Cell(0, 4), "2500");
    EXPECT_NE(PressOk(), plat::IDOK);
    EXPECT_EQ(LastMessage(), "Need to update \"Details\" of group 1!");
    // A second group takes the selection from the first.
    Click(CLinearLocSetupDlg::IDC_ADD);
    EXPECT_EQ(dialog->Model().Current(), 1);
    EXPECT_EQ(Edit(CLinearLocSetupDlg::IDC_NAME)->text().toStdString(), "Group N2");
    EXPECT_EQ(List()->selectedItems().size(), 1);
    EXPECT_TRUE(Edit(CLinearLocSetupDlg::IDC_LENGTH)->isEnabled());
}

// The copy takes over the name, the output file and WriteFile = 1, so both groups would write
// Pipe.qrd.
TEST_F(SetupDialog, ACopyWritingTheSameFileIsRefused)
{
    LocSetupGroup pipe = LinearGroup("Pipe", {0, 1000});
    pipe.group.WriteFile = 1;
    Open({pipe});
    Click(CLinearLocSetupDlg::IDC_COPY);
    ASSERT_EQ(List()->topLevelItemCount(), 2);
    EXPECT_EQ(Cell(1, 1), "Pipe");
    EXPECT_NE(PressOk(), plat::IDOK);
    EXPECT_EQ(LastMessage(), "The same filename selected\nfor various group location filter!");
    // The clash counts between groups that write a file. The copy still names Pipe.qrd here, yet
    // OK passes once its WriteFile is 0.
    dialog->Model().Group(1).WriteFile = 0;
    EXPECT_EQ(PressOk(), plat::IDOK);
}

// The length goes from 3000 to 1500. The sensor at 1000 still fits and stays, while the one at
// 2000 lies beyond the end and is put on 1500.
TEST_F(SetupDialog, AShorterLengthMovesSensorsOntoItAndAsksForDetails)
{
    Open({LinearGroup("Pipe", {1000, 2000})});
    // Keyboard focus needs an active window, and the sensors are moved when Tab takes the focus
    // out of the length field.
    ASSERT_TRUE(ActivateForTest(*dialog));
    SelectRow(0);
    QLineEdit* length = Edit(CLinearLocSetupDlg::IDC_LENGTH);
    Type(length, "1500");
    // A reference into the model, so the checks after Tab read the moved sensors without fetching
    // the group again.
    const TAG_LOC_GROUP& g = dialog->Model().Group(0);
    EXPECT_EQ(g.LengthMm, 1500);
    EXPECT_EQ(g.Sensors[1].x, 2000); // nothing moves while the operator types
    QTest::keyClick(length, Qt::Key_Tab);
    EXPECT_EQ(g.Sensors[0].x, 1000);
    EXPECT_EQ(g.Sensors[1].x, 1500);
    // Moving a sensor marks the layout as changed, and OK then wants the details gone through
    // again, although the group had sensors from the start.
    EXPECT_EQ(dialog->Model().Entry(0).layoutChanged, 1);
    EXPECT_NE(PressOk(), plat::IDOK);
    EXPECT_EQ(LastMessage(), "Need to update \"Details\" of group 1!");
}

// A sphere located on its grid of cells: a diameter typed ten times larger makes a grid of
// cells no location is built on (a hundred metres on 10 mm cells), refused at OK while the
// dialog stays; the diameter typed back leaves only the usual request for details.
TEST_F(SetupDialog, ABeltSphereWhoseGridIsBeyondTheLocationsBoundIsRefused)
{
    LocSetupGroup ball;
    TAG_LOC_GROUP& g = ball.group;
    g.Name = "Ball";
    g.OutputFile = "Ball.qrd";
    g.SchemeType = LOC_SPHERE;
    g.CellKind = 2;
    g.BeltCount = 1;
    // The width serves as the sphere's diameter. 10000 mm on 10 mm cells is 1000 cells across; the
    // 100000 mm typed below makes it 10000 across, a hundred times as many over a square grid.
    g.WidthMm = 10000;
    g.MinCellSizeMm = 10;
    g.Sensors3D = {{0, 0, 0, 0, 0, 0}, {1, 0, 4000, 0, 0, 0}, {2, 0, 0, 4000, 0, 0}};
    g.SensorCount = 3;
    Open({ball});
    ASSERT_TRUE(ActivateForTest(*dialog));
    SelectRow(0);
    QLineEdit* diameter = Edit(CLinearLocSetupDlg::IDC_WIDTH);
    ASSERT_TRUE(diameter->isEnabled());
    Type(diameter, "100000");
    QTest::keyClick(diameter, Qt::Key_Tab);
    // Leaving the field stores the large value as typed, neither cut down nor refused. The bound
    // is checked at OK.
    EXPECT_EQ(dialog->Model().Group(0).WidthMm, 100000);
    EXPECT_NE(PressOk(), plat::IDOK);
    EXPECT_EQ(LastMessage(), "Invalid parameters specified for Ball");
    EXPECT_TRUE(dialog->isVisible());
    Type(diameter, "10000");
    QTest::keyClick(diameter, Qt::Key_Tab);
    EXPECT_NE(PressOk(), plat::IDOK);
    EXPECT_EQ(LastMessage(), "Need to update \"Details\" of group 1!");
}
// Walks a group through its whole set-up: type, sizes, channels, details, OK. The question about
// the cluster size comes last, after the checks on parameters and details have passed.
TEST_F(SetupDialog, ALargeClusterOnASmallPlaneIsQuestionedAfterItsDetails)
{
    Open();
    Click(CLinearLocSetupDlg::IDC_ADD);
    SelectRow(0);
    // The type is chosen before the channels, because a change of type empties the group's
    // sensors.
    Choose(dialog->item<QComboBox>(CLinearLocSetupDlg::IDC_TYPE), LOC_PLANE);
    EXPECT_EQ(Cell(0, 2), "Plane");
    EXPECT_TRUE(Edit(CLinearLocSetupDlg::IDC_WIDTH)->isEnabled());
    EXPECT_EQ(dialog->Model().Group(0).TypeScale, 10000);
    Type(Edit(CLinearLocSetupDlg::IDC_LENGTH), "800");
    Type(Edit(CLinearLocSetupDlg::IDC_WIDTH), "800");
    // Three channels through Select, each highlighted and added once.
    DialogRunner::ScopedScript pick("CSensorSetupDlg", [](QDialog& d) {
        // The script runs while Select's dialog is open. Channels are found by the names the fake
        // kernel gives them, which count from 1, so "1" to "3" are channels 0 to 2.
        auto& setup = static_cast<CSensorSetupDlg&>(d);
        for (const char* name : {"1", "2", "3"})
            setup.List(false)->findItems(name, Qt::MatchExactly).front()->setSelected(true);
        QTest::mouseClick(setup.item<QPushButton>(CSensorSetupDlg::IDC_ADD), Qt::LeftButton);
        return DialogRunner::pressOk(setup);
    });
    Click(CLinearLocSetupDlg::IDC_SELECT);
    EXPECT_EQ(dialog->itemText(CLinearLocSetupDlg::IDC_CHANNELS_IN_GROUP), "3");
    EXPECT_EQ(Cell(0, 3), "3");
    // Choosing channels does not make the details valid; the Details dialog has to be accepted for
    // that.
    EXPECT_EQ(dialog->Model().Entry(0).detailsValid, 0);
    Click(CLinearLocSetupDlg::IDC_DETAILS);
    ASSERT_EQ(plane.given.size(), 1u);
    EXPECT_EQ(plane.given[0].extent1Mm, 800);
    // The fake kernel colours a channel 0x10000 plus its number, so 0x10002 shows that the third
    // sensor carries channel 2.
    EXPECT_EQ(plane.given[0].sensors[2].colour, 0x10002u);
    // PlaneDetailsFake put sensor 2 at 100 * 2 = 200, and the accepted positions have come back
    // into the group.
    EXPECT_EQ(dialog->Model().Group(0).Sensors[2].x, 200);
    // No opens the clustering settings and stays; Yes closes.
    int settingsShown = 0;
    DialogRunner::ScopedScript settings("CClusterSetupDlg", [&settingsShown](QDialog& d) {
        ++settingsShown;
        return DialogRunner::pressCancel(d);
    });
    // The answer is queued first because the question is asked inside PressOk.
    prompt.queueAnswer(plat::IDNO);
    EXPECT_NE(PressOk(), plat::IDOK);
    EXPECT_EQ(LastMessage(), "Size of cluster is very large, ignore?...");
    EXPECT_EQ(prompt.questions().back().caption, "Input Error");
    EXPECT_EQ(settingsShown, 1);
    // The refused OK has left the program's legend alone. It is replaced once, when the set-up
    // finally closes with OK.
    EXPECT_EQ(legend.replaced, 0);
    prompt.queueAnswer(plat::IDYES);
    EXPECT_EQ(PressOk(), plat::IDOK);
    EXPECT_EQ(legend.replaced, 1);
}

// A change of type keeps the name but drops the sensors, their count and the WriteFile mark.
// Labels and enabled fields follow the new type: the length is now a perimeter, the height opens
// and the width closes.
TEST_F(SetupDialog, AnotherTypeStartsTheGroupAfresh)
{
    LocSetupGroup pipe = LinearGroup("Pipe", {0, 1000});
    pipe.group.WriteFile = 1;
    Open({pipe});
    SelectRow(0);
    Choose(dialog->item<QComboBox>(CLinearLocSetupDlg::IDC_TYPE), LOC_RVS_WALL);
    const TAG_LOC_GROUP& g = dialog->Model().Group(0);
    EXPECT_EQ(g.SensorCount, 0u);
    EXPECT_TRUE(g.Sensors.empty());
    EXPECT_EQ(g.WriteFile, 0);
    EXPECT_EQ(g.Name, "Pipe");
    EXPECT_EQ(dialog->itemText(CLinearLocSetupDlg::IDC_CHANNELS_IN_GROUP), "0");
    EXPECT_EQ(dialog->itemText(CLinearLocSetupDlg::IDC_LENGTH_LABEL), "Perimeter, [mm]:");
    EXPECT_TRUE(Edit(CLinearLocSetupDlg::IDC_HEIGHT)->isEnabled());
    EXPECT_FALSE(Edit(CLinearLocSetupDlg::IDC_WIDTH)->isEnabled());
    EXPECT_EQ(Cell(0, 5), "---");
}

TEST_F(SetupDialog, RemovingAsksAndLeavesNoGroupCurrent)
{
    Open({LinearGroup("A", {0, 1}), LinearGroup("B", {0, 1}), LinearGroup("C", {0, 1})});
    SelectRow(1);
    EXPECT_EQ(dialog->itemText(CLinearLocSetupDlg::IDC_NAME), "B");
    // With Control held the click adds C to the selection instead of replacing B.
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      List()->visualItemRect(List()->topLevelItem(2)).center());
    EXPECT_EQ(dialog->Model().Current(), -1); // two selected: none current
    EXPECT_FALSE(Edit(CLinearLocSetupDlg::IDC_NAME)->isEnabled());
    // Cancel comes first, to show that the rows stay until the question is answered with OK.
    prompt.queueAnswer(plat::IDCANCEL);
    List()->setFocus();
    QTest::keyClick(List(), Qt::Key_Delete);
    EXPECT_EQ(List()->topLevelItemCount(), 3);
    // The number is that of the selected rows, two, not of the three groups in the list.
    EXPECT_EQ(LastMessage(), "Are you sure to delete selected strings?\n     \tTotal number - 2");
    prompt.queueAnswer(plat::IDOK);
    QTest::keyClick(List(), Qt::Key_Delete);
    ASSERT_EQ(List()->topLevelItemCount(), 1);
    EXPECT_EQ(Cell(0, 1), "A");
    // The group that remains does not become current, unlike a newly added one, so the name field
    // is blank.
    EXPECT_EQ(dialog->Model().Current(), -1);
    EXPECT_EQ(dialog->itemText(CLinearLocSetupDlg::IDC_NAME), "");
}

// Saving gives the set-up a file name, which goes into the title and enables Information; before
// that the button is off.
TEST_F(SetupDialog, SaveNamesTheFileAndInformationTellsTheSavingVersion)
{
    Open({LinearGroup("Pipe", {0, 1000})});
    EXPECT_FALSE(dialog->item<QPushButton>(CLinearLocSetupDlg::IDC_INFORMATION)->isEnabled());
    TempDir dir;
    // The path is queued for the host fake, which hands it over when Save asks for a file name.
    host.files.push_back(dir / "pipe.lfg");
    Click(CLinearLocSetupDlg::IDC_SAVE);
    EXPECT_TRUE(std::filesystem::exists(dir / "pipe.lfg"));
    EXPECT_EQ(dialog->windowTitle().toStdString(), "Location scheme settings - " + (dir / "pipe.lfg").string());
    ASSERT_TRUE(dialog->item<QPushButton>(CLinearLocSetupDlg::IDC_INFORMATION)->isEnabled());
    std::string shown;
    // The text is copied out while the dialog is open, since Click returns after it has closed.
    DialogRunner::ScopedScript info("CHardInfoDlg", [&shown](QDialog& d) {
        shown = static_cast<CHardInfoDlg&>(d).m_strText;
        return DialogRunner::pressOk(d);
    });
    Click(CLinearLocSetupDlg::IDC_INFORMATION);
    EXPECT_EQ(shown, "File " + (dir / "pipe.lfg").string() + " saved by Orvane Zelto version 5.04 software.");
}

TEST_F(SetupDialog, ARefusedLoadLeavesTheListAsItWas)
{
    Open({LinearGroup("Pipe", {0, 1000})});
    TempDir dir;
    // At 200 bytes the file is longer than the 192 of an empty configuration, so it is refused for
    // its signature and not for being short.
    TempDir::WriteAll(dir / "bad.lfg", std::vector<std::uint8_t>(200, 7));
    host.files.push_back(dir / "bad.lfg");
    Click(CLinearLocSetupDlg::IDC_LOAD);
    EXPECT_EQ(LastMessage(), "Invalid file signature. \nFailed to load data.");
    ASSERT_EQ(List()->topLevelItemCount(), 1);
    EXPECT_EQ(Cell(0, 1), "Pipe");
    EXPECT_EQ(dialog->windowTitle().toStdString(), "Location scheme settings - ");
}

// A cone group of eight sensor records whose sensor count says otherwise.
std::vector<std::uint8_t> ConeFile(std::uint32_t sensorCount)
{
    // The chained calls write the bytes in file order, so their sequence is the layout itself.
    // Eight records are written whatever `sensorCount` says; that value goes into the group's head
    // alone.
    LfgBytes f;
    f.header(33, 8).u32(0x300010).legend(8, 300, 300).u32(1);
    LfgBytes::Head head;
    head.name = "Cone";
    head.schemeType = LOC_CONE;
    head.length = 2000;
    head.width = 1000;
    head.height = 600;
    head.sensorCount = sensorCount;
    f.groupHead(head, 8, true, true);
    f.u32(2).i32(0).i32(0).i32(0).i32(0).i32(0).i32(0).u32(8); // belts, caps, orientation, records
    // The last two arguments step by 100 and alternate between 0 and 50, so that no two records
    // coincide: i = 3 gives 300 and 50.
    for (std::int32_t i = 0; i < 8; ++i)
        f.sensor(i, 0, 100 * i, 50 * (i % 2));
    f.u32(0).groupTail(8);
    return f.data;
}

// The file holds 8 records and the system 16 channels. A count of 8 is met by the records and 16
// by the channels; the two huge counts are met by neither and must be refused before the list is
// touched.
TEST_F(SetupDialog, ASensorCountNoRecordsOrChannelsBackIsRefusedOnLoading)
{
    const struct {
        const char* what;
        std::uint32_t count;
        bool read;
    } cases[] = {
        {"the records' own count", 8, true},
        {"a count the system's channels hold", 16, true},
        {"a count of tens of millions", 71683847, false},
        {"the largest count", 0xFFFFFFFFu, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // One known group to start from: "Pipe" still in row 0 means the file was refused, "Cone"
        // that it replaced the list.
        Open({LinearGroup("Pipe", {0, 1000})});
        TempDir dir;
        TempDir::WriteAll(dir / "cone.lfg", ConeFile(c.count));
        host.files.push_back(dir / "cone.lfg");
        Click(CLinearLocSetupDlg::IDC_LOAD); // "Delete currently formed groups?" Yes
        if (!c.read) {
            EXPECT_EQ(LastMessage(), "Error in location .lfg file");
            ASSERT_EQ(List()->topLevelItemCount(), 1);
            EXPECT_EQ(Cell(0, 1), "Pipe");
            continue;
        }
        ASSERT_EQ(List()->topLevelItemCount(), 1);
        EXPECT_EQ(Cell(0, 1), "Cone");
        // Saved, the list holds what the count asks for and reads back as it was saved.
        host.files.push_back(dir / "saved.lfg");
        Click(CLinearLocSetupDlg::IDC_SAVE);
        ASSERT_TRUE(std::filesystem::exists(dir / "saved.lfg"));
        // Save took the first path off the queue, so Load needs it queued again.
        host.files.push_back(dir / "saved.lfg");
        Click(CLinearLocSetupDlg::IDC_LOAD);
        ASSERT_EQ(dialog->Model().GroupCount(), 1u);
        EXPECT_EQ(dialog->Model().Group(0).SensorCount, c.count);
        // For a count of 16 the eight records have been padded to sixteen on the way through the
        // file; for 8 there was nothing to add.
        EXPECT_EQ(dialog->Model().Group(0).Sensors.size(), c.count);
    }
}

TEST_F(SetupDialog, SavingPadsAGroupsSensorsNoFurtherThanTheyCanRequire)
{
    // Groups as the set-up may hold them: a count beyond the sensors and the channels is not
    // padded to, however large; one the channels back is.
    const struct {
        const char* what;
        std::uint32_t count;
        bool saved;
    } cases[] = {
        {"a count the channels back", 12, true},
        {"a count beyond the channels", 17, false},
        {"a count of tens of millions", 71683847, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // LinearGroup sets the count to the four sensors given; it is overwritten below to make
        // the mismatch. 12 lies within the 16 channels and is saved, while 17 is one too many.
        LocSetupGroup plane = LinearGroup("Plate", {0, 100, 200, 300});
        plane.group.SchemeType = LOC_PLANE;
        plane.group.WidthMm = 1000;
        plane.group.SensorCount = c.count;
        Open({plane});
        TempDir dir;
        host.files.push_back(dir / "plate.lfg");
        Click(CLinearLocSetupDlg::IDC_SAVE);
        // A refused save must leave no file behind, not even a partial one.
        EXPECT_EQ(std::filesystem::exists(dir / "plate.lfg"), c.saved);
        if (!c.saved)
            EXPECT_EQ(LastMessage(), "Need to update \"Details\" of group 1!");
        // A refused save may leave its path in the queue, where the next case would take it for
        // its own.
        host.files.clear();
    }
}

TEST_F(SetupDialog, TheLegendShowsTheClassesAndTheSettingsChangeIt)
{
    // Set before Open, because the dialog starts from the program's legend and shows its sizes at
    // once.
    legend.legend.cellWidth = 150;
    Open({LinearGroup("Pipe", {0, 1000})});
    EXPECT_EQ(dialog->itemText(CLinearLocSetupDlg::IDC_CLUSTER_SIZE), "150 x 200 x 200");
    EXPECT_EQ(dialog->itemText(CLinearLocSetupDlg::IDC_COUNT_TEXT), "1-2");
    // The classes have consecutive ids, so + 2 is the third count class and + 4 below the fifth
    // amplitude class, which is open upwards.
    EXPECT_EQ(dialog->itemText(CLinearLocSetupDlg::IDC_COUNT_TEXT + 2), "11-25");
    EXPECT_EQ(dialog->itemText(CLinearLocSetupDlg::IDC_AMP_TEXT), "<=40");
    EXPECT_EQ(dialog->itemText(CLinearLocSetupDlg::IDC_AMP_TEXT + 4), ">70");
    EXPECT_EQ(dialog->itemText(CLinearLocSetupDlg::IDC_CLUSTER_CAPTION), "Number of events");
    DialogRunner::ScopedScript settings("CClusterSetupDlg", [](QDialog& d) {
        auto& c = static_cast<CClusterSetupDlg&>(d);
        c.show();
        QTest::mouseClick(c.item<QRadioButton>(CClusterSetupDlg::IDC_MODE_TOTAL), Qt::LeftButton);
        // Three steps raise the first class's upper bound from 2 to 5. The second class keeps its
        // end at 10 and now starts at 6, so the ranges still join without a gap.
        for (int press = 0; press < 3; ++press)
            c.OnBoundSpin(false, 0, 1);
        return DialogRunner::pressOk(c);
    });
    Click(CLinearLocSetupDlg::IDC_CLUSTER_SETTINGS);
    EXPECT_EQ(dialog->itemText(CLinearLocSetupDlg::IDC_COUNT_TEXT), "1-5");
    EXPECT_EQ(dialog->itemText(CLinearLocSetupDlg::IDC_COUNT_TEXT + 1), "6-10");
    EXPECT_EQ(dialog->itemText(CLinearLocSetupDlg::IDC_CLUSTER_CAPTION), "% relatively total num");
    // The settings were accepted, but they changed the set-up's own copy of the legend. The
    // program's legend waits for the set-up's OK.
    EXPECT_EQ(legend.replaced, 0);
    const QImage shown = RenderPng(*dialog, "locsetup-setup");
    // The first count class's swatch is drawn in its colour.
    QWidget* swatch = dialog->item(CLinearLocSetupDlg::IDC_COUNT_SWATCH);
    // The picture is of the whole dialog, so the swatch's centre is mapped into the dialog's
    // coordinates before the pixel is read.
    const QPoint centre = swatch->mapTo(dialog.get(), swatch->rect().center());
    EXPECT_EQ(shown.pixelColor(centre), QColor(255, 128, 0));
}

} // namespace
