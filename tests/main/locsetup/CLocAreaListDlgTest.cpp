/*
 * Exercises the area list dialog by pressing its buttons and comparing the areas it holds with the
 * table cells and the selection. Open() hands over areas, group names and mode before the window
 * is shown. Where a button opens the single-area dialog, a script registered under that dialog's
 * class name inspects it, edits it and closes it, after which the test looks at what the list took
 * over. File dialogs are answered from a queue of paths in the fake host. The last test reaches
 * the list through the location manager and its chooser instead of the fixture's own dialog.
 */
#include "main/locsetup/CLocAreaListDlg.h"

#include "LocManagerRig.h"
#include "LocSetupFakes.h"
#include "Renderings.h"
#include "TempDir.h"
#include "common/CfgText.h"
#include "common/ui/DialogRunner.h"
#include "main/location/CriterionFile.h"
#include "main/locsetup/CLocAreaChooser.h"
#include "main/locsetup/CLocAreaDlg.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstring>

namespace {

using L = CLocAreaListDlg;

// Builds a default area that differs in its name and group only. The name goes into a fixed-size
// array, so its size is passed along as the limit. The default group 3 is the first index that
// Open() offers.
TAG_LOC_AREA Named(const std::string& name, std::int32_t visualGroup = 3)
{
    TAG_LOC_AREA area = MakeDefaultLocArea();
    WriteCfgUtf8(name, area.name, int(sizeof area.name));
    area.visualGroup = visualGroup;
    return area;
}

// Reduces areas to their display names, so that order and count can be compared in one
// expectation.
std::vector<std::string> Names(const std::vector<TAG_LOC_AREA>& areas)
{
    std::vector<std::string> names;
    for (const auto& a : areas)
        names.push_back(AreaDisplayName(a));
    return names;
}

class CLocAreaListDlgTest : public ::testing::Test {
protected:
    // Everything is set before show(), so the table, the selection and the button states are right
    // when the window appears. The default -1 matches no row.
    void Open(std::vector<TAG_LOC_AREA> areas, bool selection = false, std::int32_t preselected = -1)
    {
        dialog.SetAreas(areas);
        dialog.m_GroupNames = {"Picture", "Tank"};
        dialog.m_GroupIndices = {3, 8};
        dialog.m_bSelectionMode = selection;
        dialog.m_nSelected = preselected;
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }
    void Press(int id) { QTest::mouseClick(dialog.item<QAbstractButton>(id), Qt::LeftButton); }
    std::string Cell(int row, int column) const
    {
        const QTableWidgetItem* cell = dialog.List().item(row, column);
        return cell ? cell->text().toStdString() : std::string("<none>");
    }

    // Declared first so that it is built before the dialog that uses its env and destroyed after
    // it.
    LocSetupFakes fakes;
    L dialog{fakes.env};
};

TEST_F(CLocAreaListDlgTest, CopyingTwoOfFiveAppendsTheirCopies)
{
    Open({Named("A1"), Named("A2"), Named("A3"), Named("A4"), Named("A5", 8)});
    Renderings::Save(dialog, "area-list");
    EXPECT_EQ(dialog.List().rowCount(), 5);
    // Group index 8 sits at position 1 of the offered groups, and the column shows that position
    // counted from one: "2.Tank".
    EXPECT_EQ(Cell(4, 10), "2.Tank");
    dialog.Select({1, 3});
    Press(L::IDC_COPY);
    // Copies go to the end in list order, not next to their sources.
    EXPECT_EQ(Names(dialog.Areas()), (std::vector<std::string>{"A1", "A2", "A3", "A4", "A5", "A2", "A4"}));
    EXPECT_EQ(dialog.List().rowCount(), 7);
    EXPECT_EQ(Cell(5, 0), "6");
    EXPECT_EQ(Cell(6, 1), "A4");
    // The originals stay selected, not the new rows.
    EXPECT_EQ(dialog.Selection(), (std::vector<int>{1, 3}));
}

TEST_F(CLocAreaListDlgTest, MovesRemovalAndSelectAllWorkOnTheSelection)
{
    Open({Named("A1"), Named("A2"), Named("A3")});
    dialog.Select({0});
    // The first row has nowhere to go, so the order stays.
    Press(L::IDC_UP);
    EXPECT_EQ(Names(dialog.Areas()), (std::vector<std::string>{"A1", "A2", "A3"}));
    Press(L::IDC_DOWN);
    EXPECT_EQ(Names(dialog.Areas()), (std::vector<std::string>{"A2", "A1", "A3"}));
    EXPECT_EQ(Cell(1, 1), "A1");
    // The selection moves with the area, so pressing the button again would move the same one
    // further.
    EXPECT_EQ(dialog.Selection(), (std::vector<int>{1}));
    // The key must reach the table itself; it removes the selected A1 just as the button would.
    QTest::keyClick(&dialog.List(), Qt::Key_Delete);
    EXPECT_EQ(Names(dialog.Areas()), (std::vector<std::string>{"A2", "A3"}));
    Press(L::IDC_SELECT_ALL);
    Press(L::IDC_REMOVE);
    EXPECT_TRUE(dialog.Areas().empty());
    EXPECT_EQ(dialog.List().rowCount(), 0);
}

TEST_F(CLocAreaListDlgTest, SelectionModePreselectsOnlyAnAreaThatExists)
{
    // With two areas the valid rows are 0 and 1. Row 2 lies one past the end, so nothing is
    // selected and OK stays locked until a row is picked.
    Open({Named("A1"), Named("A2")}, true, 2);
    Renderings::Save(dialog, "area-list-selection");
    EXPECT_TRUE(dialog.Selection().empty());
    EXPECT_FALSE(dialog.item(1)->isEnabled());
    EXPECT_EQ(dialog.itemText(L::IDC_CHANGE), "Show");
    for (int id : {int(L::IDC_ADD), int(L::IDC_REMOVE), int(L::IDC_SELECT_ALL), int(L::IDC_COPY), int(L::IDC_UP),
                   int(L::IDC_DOWN), int(L::IDC_LOAD), int(L::IDC_SAVE)})
        EXPECT_FALSE(dialog.item(id)->isEnabled()) << id;
    // Item views take mouse events on their viewport, and visualItemRect() gives coordinates in
    // that same viewport.
    QTest::mouseClick(dialog.List().viewport(), Qt::LeftButton, {},
                      dialog.List().visualItemRect(dialog.List().item(1, 1)).center());
    EXPECT_EQ(dialog.Selection(), (std::vector<int>{1}));
    EXPECT_TRUE(dialog.item(1)->isEnabled());

    // "Show" opens the area read-only and changes nothing.
    DialogRunner::ScopedScript area("CLocAreaDlg", [](QDialog& d) {
        auto& a = static_cast<CLocAreaDlg&>(d);
        EXPECT_TRUE(a.m_bReadOnly);
        EXPECT_TRUE(a.item<QLineEdit>(CLocAreaDlg::kCoordinateIds[0])->isReadOnly());
        // Changes the fields in spite of the locked widgets and closes with OK, which proves that
        // the list itself drops the result in this mode.
        a.m_Fields.name = "changed";
        return DialogRunner::pressOk(a);
    });
    Press(L::IDC_CHANGE);
    EXPECT_EQ(Names(dialog.Areas()), (std::vector<std::string>{"A1", "A2"}));
    Press(1);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The row and the group are different numbers: row 1 was chosen, and 3 is the visual group
    // index stored in that area, not its position in the group list.
    EXPECT_EQ(dialog.m_nSelected, 1);
    EXPECT_EQ(dialog.m_nChosenGroup, 3);
    EXPECT_EQ(dialog.m_ChosenName, "A2");
}

TEST_F(CLocAreaListDlgTest, ChangingTwoDifferentlyNamedAreasWithAnEmptyNameKeepsBoth)
{
    // The names differ, so the shared name field opens empty. Left empty at OK, it must not blank
    // the names of both areas, while the one coordinate that was filled in goes to them.
    Open({Named("North"), Named("South")});
    dialog.Select({0, 1});
    DialogRunner::ScopedScript area("CLocAreaDlg", [](QDialog& d) {
        auto& a = static_cast<CLocAreaDlg&>(d);
        EXPECT_TRUE(a.m_bMulti);
        EXPECT_TRUE(a.item<QPlainTextEdit>(CLocAreaDlg::IDC_NAME)->toPlainText().isEmpty());
        a.setItemText(CLocAreaDlg::kCoordinateIds[LocAreaFields::kXMax], "900");
        return DialogRunner::pressOk(a);
    });
    Press(L::IDC_CHANGE);
    EXPECT_EQ(Names(dialog.Areas()), (std::vector<std::string>{"North", "South"}));
    EXPECT_EQ(dialog.Areas()[1].xMax, 900);
    // Column 3 shows the upper corner; y and z keep their default zeros.
    EXPECT_EQ(Cell(1, 3), "{900,0,0}");
}

TEST_F(CLocAreaListDlgTest, AddStartsFromTheDefaultsOfANewArea)
{
    Open({});
    DialogRunner::ScopedScript area("CLocAreaDlg", [](QDialog& d) {
        auto& a = static_cast<CLocAreaDlg&>(d);
        EXPECT_EQ(a.itemText(CLocAreaDlg::kIntegralEdit[0]), "1");
        EXPECT_EQ(a.itemText(CLocAreaDlg::kIntegralEdit[1]), "10");
        EXPECT_EQ(a.itemText(CLocAreaDlg::kDifferentialEdit[2]), "100");
        EXPECT_EQ(a.itemText(CLocAreaDlg::IDC_THICKNESS), "10");
        EXPECT_EQ(a.itemText(CLocAreaDlg::IDC_GROUP), "1.Picture");
        // Reads the colour from the widget's palette, since a swatch has no text to compare.
        const auto swatch = [&a](int id) {
            return a.item<QWidget>(id)->palette().color(QPalette::Window);
        };
        EXPECT_EQ(swatch(CLocAreaDlg::kIntegralSwatch[0]), QColor(0, 255, 0));
        EXPECT_EQ(swatch(CLocAreaDlg::kIntegralSwatch[1]), QColor(255, 255, 0));
        EXPECT_EQ(swatch(CLocAreaDlg::kDifferentialSwatch[2]), QColor(255, 0, 0));
        a.item<QPlainTextEdit>(CLocAreaDlg::IDC_NAME)->setPlainText("Inlet");
        return DialogRunner::pressOk(a);
    });
    Press(L::IDC_ADD);
    ASSERT_EQ(dialog.Areas().size(), 1u);
    const TAG_LOC_AREA& made = dialog.Areas()[0];
    EXPECT_EQ(AreaDisplayName(made), "Inlet");
    EXPECT_EQ(made.visualGroup, 3);
    EXPECT_EQ(made.integralThreshold[2], 100u);
    // A COLORREF keeps red in its lowest byte, so 0x00FFFF is red plus green, the yellow that a
    // QColor writes as (255, 255, 0).
    EXPECT_EQ(made.differentialColour[1], 0x00FFFFu);
    // The three low bits, 1 + 2 + 4, are all set in a new area.
    EXPECT_EQ(made.nameDisplay, 7);
    EXPECT_EQ(Cell(0, 4), "X-X-X");
}

TEST_F(CLocAreaListDlgTest, SavedAreasLoadBackAndBadFilesChangeNothing)
{
    TempDir dir;
    TAG_LOC_AREA counted = Named("Weld", 8);
    // Gives the record values besides name and group, so the byte comparison after loading covers
    // them too.
    counted.integralValue = 12;
    counted.hitMark = 255;
    Open({Named("Shell"), counted});
    // The fake host answers file prompts from this list, so it must be filled before the button is
    // pressed.
    fakes.host.files = {dir / "areas.crg"};
    Press(L::IDC_SAVE);
    EXPECT_EQ(dialog.windowTitle().toStdString(), "List of location areas - " + (dir / "areas.crg").string());
    ASSERT_EQ(fakes.host.prompts.size(), 1u);
    EXPECT_FALSE(fakes.host.prompts[0].askOverwrite);
    EXPECT_EQ(fakes.host.prompts[0].extension, "crg");
    // A header of 100 bytes and 560 for each area: 100 + 2 * 560 = 1220.
    EXPECT_EQ(TempDir::ReadAll(dir / "areas.crg").size(), 100u + 2 * 560u);

    // Loads into a second dialog that starts empty, so its areas can only have come from the file.
    L reloaded(fakes.env);
    reloaded.initDialog();
    fakes.host.files = {dir / "areas.crg"};
    QTest::mouseClick(reloaded.item<QPushButton>(L::IDC_LOAD), Qt::LeftButton);
    ASSERT_EQ(reloaded.Areas().size(), 2u);
    // Compares the raw records, padding included, so the file must carry each area byte for byte.
    EXPECT_EQ(std::memcmp(reloaded.Areas().data(), dialog.Areas().data(), 2 * sizeof(TAG_LOC_AREA)), 0);
    EXPECT_EQ(reloaded.List().rowCount(), 2);

    // A file cut inside its second area, a wrong type, a missing file: the list stays.
    std::vector<std::uint8_t> bytes = TempDir::ReadAll(dir / "areas.crg");
    // Leaves 1219 of the 1220 bytes, so the second area lacks its last one.
    bytes.resize(bytes.size() - 1);
    TempDir::WriteAll(dir / "short.crg", bytes);
    // The shortened bytes are used again, so this file is both cut and of the wrong type. The
    // signature message shows that the type is checked before the missing byte matters.
    bytes[12] = 0x03;
    TempDir::WriteAll(dir / "type.crg", bytes);
    fakes.host.files = {dir / "short.crg", dir / "type.crg", dir / "missing.crg"};
    // One load for each queued file, in the order given above.
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(reloaded.item<QPushButton>(L::IDC_LOAD), Qt::LeftButton);
    EXPECT_EQ(reloaded.Areas().size(), 2u);
    EXPECT_EQ(fakes.Asked(), (std::vector<std::string>{"Error in location .lfg file",
                                                       "Invalid file signature. \nFailed to load data."}));
    // A file that cannot be opened is reported through the kernel and not through a prompt, hence
    // two messages for three failures.
    ASSERT_EQ(fakes.kernel.fileErrors.size(), 1u);
    EXPECT_EQ(fakes.kernel.fileErrors[0].second, FileError::fileNotFound);
}

// The location manager's area chooser: a group with areas, a picture group to show them on.
TEST_F(CLocAreaListDlgTest, TheManagerAsksThroughTheListInItsSelectionMode)
{
    LocManagerRig rig(4, fakes.prompt);
    TAG_LOC_GROUP plate;
    plate.SchemeType = LOC_PLANE;
    plate.Name = "Plate";
    plate.Sensors = {{0, 0, 0, 0, 0}, {1, 0, 50, 350, 0}, {2, 0, 950, 600, 0}};
    plate.SensorCount = 3;
    plate.Triangles = {{{0, 1, 2}, {0, 1, 2}}};
    plate.CellCount = 1;
    // Both areas point to group 1, which is the picture's position in the list opened below.
    plate.Areas = {Named("Left", 1), Named("Right", 1)};
    TAG_LOC_GROUP picture;
    picture.SchemeType = LOC_PICTURE;
    picture.Name = "Drawing";
    rig.Open({plate, picture});

    std::vector<std::string> shownGroups;
    DialogRunner::ScopedScript list("CLocAreaListDlg", [&](QDialog& d) {
        auto& l = static_cast<L&>(d);
        EXPECT_TRUE(l.m_bSelectionMode);
        EXPECT_EQ(l.Selection(), (std::vector<int>{0}));
        // Noted here and compared after the dialog has closed. The picture is group 1 for the
        // manager but the first picture group on offer, so the cell reads "1.Drawing".
        shownGroups.push_back(l.List().item(1, 10)->text().toStdString());
        l.Select({1});
        return DialogRunner::pressOk(l);
    });
    CLocAreaChooser chooser(fakes.env);
    // Starts at 0, the row the list opens with, and comes back as 1 after the script picks the
    // second area.
    std::int32_t area = 0;
    std::string name;
    std::uint32_t linked = 0;
    ASSERT_EQ(rig.manager.GetPictureGroups(0, chooser, &area, &name, &linked), 1);
    EXPECT_EQ(area, 1);
    EXPECT_EQ(name, "Right");
    EXPECT_EQ(linked, 1u);
    EXPECT_EQ(shownGroups, (std::vector<std::string>{"1.Drawing"}));
}

} // namespace
