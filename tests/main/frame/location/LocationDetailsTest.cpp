// The location set-up's details dialogs reached as the operator reaches them: the frame's
// Location menu opens the set-up, its Details button the scheme's dialog, and that dialog's
// buttons the dialogs they own; what the operator changes there reaches the running groups.
#include "tests/main/frame/LiveFrameTest.h"
#include "tests/main/frame/ScriptedFileChooser.h"
#include "tests/main/location/LinearSchemeFiles.h"
#include "tests/support/SaveRendering.h"

#include "main/frame/app/FrameLocation.h"
#include "main/frame/app/MainFrameHost.h"
#include "main/location/CLocCalc.h"
#include "main/location/CLocalMan.h"
#include "main/locsetup/C3DSelectChanDlg.h"
#include "main/locsetup/CAttenTableDlg.h"
#include "main/locsetup/CCylinderVolumeDlg.h"
#include "main/locsetup/CLinearLocSetupDlg.h"
#include "main/locsetup/CLinearSchemeDlg.h"
#include "main/locsetup/CLocAreaDlg.h"
#include "main/locsetup/CLocAreaListDlg.h"
#include "main/locsetup/CLocOptionsDlg.h"
#include "main/locsetup/CPlaneSchemeDlg.h"
#include "main/locsetup/CSensorSelectDlg.h"
#include "main/locsetup/CZoneListDlg.h"
#include "main/locsetup/model/LfgFile.h"
#include "main/locsetup/model/LocOptionsRules.h"
#include "main/locsetup/model/PlanarZoneBuilder.h"
#include "main/view3d/C3DLocModelWnd.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <cstring>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

// The dialogs nest: a script that clicks a button returns from click() only after the dialog
// behind it has been answered by its own script. The innermost dialog therefore closes first, and
// the set-up's OK, which hands the groups to the program, comes last. Scripts must be registered
// before the menu action is triggered, and what they see is copied into locals of the test, which
// check it afterwards.
class LocationDetailsTest : public LiveFrameTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartRig(4, 4343)); }
    // The program has to go while the rig still stands. Left to the destructor of this class, it
    // would be destroyed only after the base class had taken the rig down.
    void TearDown() override
    {
        program.reset();
        LiveFrameTest::TearDown();
    }

    // The operator's program with a file chooser the test answers.
    void Start()
    {
        CMainApp::Options options = ProgramOptions();
        options.chooser = &chooser;
        program = std::make_unique<CMainApp>(options);
        frame = ShowProgram(*program);
        // This assertion leaves Start() only. The tests call it inside ASSERT_NO_FATAL_FAILURE so
        // that they stop too and do not go on with a null frame.
        ASSERT_NE(frame, nullptr);
    }

    // Valid only while the program is up. The function returns a value, so it can record a missing
    // host with EXPECT but cannot use ASSERT.
    CLocalMan& Manager()
    {
        auto* host = dynamic_cast<MainFrameHost*>(program->Frame());
        EXPECT_NE(host, nullptr);
        return host->Location()->Manager();
    }

    // The set-up as the operator drives it: the group's row, then Details, then OK.
    static int DetailsOfFirstGroup(QDialog& d)
    {
        // The cast relies on the script's name: this function is called only from scripts
        // registered for CLinearLocSetupDlg.
        auto& setup = static_cast<CLinearLocSetupDlg&>(d);
        QTreeWidget* list = setup.GroupList();
        // Details works on the selected group, so the row is made current before the button is
        // clicked.
        list->setCurrentItem(list->topLevelItem(0));
        setup.item<QPushButton>(CLinearLocSetupDlg::IDC_DETAILS)->click();
        return DialogRunner::pressOk(setup);
    }

    // The groups of a saved configuration file, read as the program reads them.
    static std::vector<TAG_LOC_GROUP> SavedGroups(const fs::path& path, std::uint32_t channels)
    {
        std::ifstream in(path, std::ios::binary);
        // The iterators cannot be converted to bytes, so the braces choose the range constructor
        // and the vector receives the whole file.
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // A file that is missing or holds no more than the header has no body to parse. The check
        // also keeps the unsigned subtraction below from wrapping round.
        if (bytes.size() <= sizeof(TAG_FILE_HDR))
            return {};
        LfgFile::Content content;
        LfgFile::ReadOptions read;
        read.channelCount = channels;
        // Parsing starts after the header and takes the version from kSubVersion, not from the
        // header. A failure gives an empty list, which the callers catch by asserting that there
        // is one group.
        if (!LfgFile::ParseBody(bytes.data() + sizeof(TAG_FILE_HDR), bytes.size() - sizeof(TAG_FILE_HDR),
                                LfgFile::kSubVersion, read, &content))
            return {};
        return content.groups;
    }

    // Declared before the program, whose options point to it, so it is there for as long as the
    // program is.
    ScriptedFileChooser chooser;
    std::unique_ptr<CMainApp> program;
    // Not owned: it points to the frame of the program above and is of no use once TearDown has
    // reset that.
    CMainFrame* frame = nullptr;
};

TEST_F(LocationDetailsTest, TheLinearDetailsAndTheirAdvancedOptionsOpenFromTheLocationMenu)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    const fs::path lfg = dir / "line.lfg";
    loc_test::WriteLfg(lfg, {loc_test::LinearGroup("Pipe", 0)});

    // The dialogs write themselves in here as they open, so one comparison checks which came up,
    // in what order and how often.
    std::vector<std::string> opened;
    DialogRunner::ScopedScript setup("CLinearLocSetupDlg", [&](QDialog& d) {
        opened.push_back("set-up");
        return DetailsOfFirstGroup(d);
    });
    DialogRunner::ScopedScript details("CLinearSchemeDlg", [&](QDialog& d) {
        opened.push_back(d.windowTitle().toStdString());
        auto& linear = static_cast<CLinearSchemeDlg&>(d);
        linear.item<QPushButton>(CLinearSchemeDlg::IDC_ADVANCED)->click();
        return DialogRunner::pressOk(linear);
    });
    LocOptions shown;
    DialogRunner::ScopedScript advanced("CLocOptionsDlg", [&](QDialog& d) {
        auto& dialog = static_cast<CLocOptionsDlg&>(d);
        opened.push_back(d.windowTitle().toStdString());
        // Taken before anything is changed, so it holds what the dialog was given. At the first
        // opening that is the group from the file, and at the later edit it is what the first pass
        // left behind.
        shown = dialog.Options();
        QLineEdit* attenuation = dialog.item<QLineEdit>(LocOptionsRules::IDC_ATTENUATION);
        attenuation->setText("2.5");
        // The table mode is chosen before its button is clicked, and the dialog is left with OK in
        // that mode.
        dialog.item<QRadioButton>(LocOptionsRules::IDC_ATTEN_TABLE_MODE)->click();
        dialog.item<QPushButton>(LocOptionsRules::IDC_ATTEN_TABLE)->click();
        return DialogRunner::pressOk(dialog);
    });
    // The attenuation table: two points opened from a file.
    const fs::path points = dir / "points.txt";
    // Binary mode keeps the \r\n as written on any platform. The two rows below the heading come
    // back from the running group as one flat list of distance and amplitude, 1, 80, 3, 60.
    std::ofstream(points, std::ios::binary) << "Distance, m | Amplitude, dB\r\n1.00 | 80.00\r\n3.00 | 60.00\r\n";
    DialogRunner::ScopedScript table("CAttenTableDlg", [&](QDialog& d) {
        opened.push_back("attenuation table");
        // Queued here and not at the start, so that it follows the location file at the first
        // opening. At the later edit, which opens no location file, the script queues it again by
        // itself.
        chooser.answers.push_back(points);
        static_cast<CAttenTableDlg&>(d).item<QPushButton>(CAttenTableDlg::IDC_OPEN)->click();
        return DialogRunner::pressOk(d);
    });
    // The first answer of the queue, used by the menu's own file prompt before the set-up comes
    // up.
    chooser.answers.push_back(lfg);
    QAction* open = FindAction(*frame, "O&pen location");
    ASSERT_NE(open, nullptr);
    open->trigger();

    EXPECT_EQ(opened, (std::vector<std::string>{"set-up", "Linear scheme settings", "Advanced location options",
                                                "attenuation table"}))
        << Questions();
    // LinearGroup makes a group of 1000 mm, and the options must have received that length from
    // the details dialog.
    EXPECT_EQ(shown.packDistance, 1000) << "the options see the group's length";
    CLocalMan& manager = Manager();
    ASSERT_EQ(manager.GroupCount(), 1u) << Questions();
    // The value typed two dialogs below the set-up has passed through three OK buttons to get
    // here. A Cancel at one of them would have left it behind.
    EXPECT_DOUBLE_EQ(manager.Group(0)->Settings().AttenuationDbM, 2.5) << "the running group took the option";
    EXPECT_EQ(manager.Group(0)->Settings().AttenPoints, (std::vector<float>{1, 80, 3, 60}));

    // The current location edited again from the menu reaches the same dialogs.
    opened.clear();
    QAction* edit = FindAction(*frame, "&Edit current location");
    ASSERT_NE(edit, nullptr);
    edit->trigger();
    EXPECT_EQ(opened, (std::vector<std::string>{"set-up", "Linear scheme settings", "Advanced location options",
                                                "attenuation table"}));
    // The script has overwritten this at the second pass. The 2.5 is therefore the value read back
    // from the running location, not the one just typed.
    EXPECT_DOUBLE_EQ(shown.attenuationDbM, 2.5);
}

// The set-up of a configuration saved by the program offers its Information each time the
// current location is edited again; the file dialog of the next Open starts in the folder of
// the file last opened or saved.
TEST_F(LocationDetailsTest, EditingAgainKeepsInformationAndOpenStartsWhereTheLastSchemeWas)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    // A folder of its own, so that a chooser starting here can be told from one starting in the
    // test folder itself.
    const fs::path schemes = dir / "schemes";
    fs::create_directories(schemes);
    const fs::path lfg = schemes / "line.lfg";
    loc_test::WriteLfg(lfg, {loc_test::LinearGroup("Pipe", 0)});

    std::vector<bool> information;
    DialogRunner::ScopedScript setup("CLinearLocSetupDlg", [&](QDialog& d) {
        // Read while the dialog is open and before OK, once for each time the set-up comes up.
        information.push_back(static_cast<DialogBase&>(d).item(CLinearLocSetupDlg::IDC_INFORMATION)->isEnabled());
        return DialogRunner::pressOk(d);
    });
    chooser.answers.push_back(lfg);
    FindAction(*frame, "O&pen location")->trigger();
    ASSERT_EQ(Manager().GroupCount(), 1u) << Questions();
    QAction* edit = FindAction(*frame, "&Edit current location");
    edit->trigger();
    // The second edit shows that the first one did not lose the state. Together with the opening
    // that makes the three entries expected below.
    edit->trigger();
    EXPECT_EQ(information, (std::vector<bool>{true, true, true})) << "at Open, and at each edit after it";

    // The next Open starts among the schemes, not in the data folder.
    const std::size_t asked = chooser.calls.size();
    FindAction(*frame, "O&pen location")->trigger();
    ASSERT_EQ(chooser.calls.size(), asked + 1);
    const fs::path start = chooser.calls.back().start;
    // The start may be given as the folder itself or as a file within it, and both put the
    // operator among the schemes.
    EXPECT_TRUE(start == schemes || start.parent_path() == schemes) << start;
}

TEST_F(LocationDetailsTest, ThePlanarZonesAndTheZoneListOpenFromTheLocationMenu)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    TAG_LOC_GROUP plane;
    plane.Valid = 1;
    plane.SchemeType = LOC_PLANE;
    plane.Name = "Deck";
    plane.LengthMm = 1000;
    plane.WidthMm = 500;
    plane.TypeScale = 100; // the bound region, below the zones' span
    plane.VelocityMs = 3000;
    plane.CellKind = 1;
    // The sensors sit at the corners of the 1000 by 500 plate, listed in order round its edge: (0,
    // 0), (1000, 0), (1000, 500), (0, 500).
    plane.Sensors = {{0, 0, 0, 0, 0}, {1, 0, 1000, 0, 0}, {2, 0, 1000, 500, 0}, {3, 0, 0, 500, 0}};
    plane.SensorCount = 4;
    const fs::path lfg = dir / "deck.lfg";
    loc_test::WriteLfg(lfg, {plane});

    std::vector<std::string> opened;
    std::size_t presented = 0;
    std::uint32_t span = 0;
    // After the details, the operator saves the configuration under a name of its own.
    const fs::path saved = dir / "deck-saved.lfg";
    DialogRunner::ScopedScript setup("CLinearLocSetupDlg", [&](QDialog& d) {
        opened.push_back("set-up");
        auto& dialog = static_cast<CLinearLocSetupDlg&>(d);
        QTreeWidget* list = dialog.GroupList();
        list->setCurrentItem(list->topLevelItem(0));
        dialog.item<QPushButton>(CLinearLocSetupDlg::IDC_DETAILS)->click();
        // The save comes after Details and before OK, so the file has to take the new zones from
        // the set-up's own record. The answer is queued just before SaveLfg() asks for a name.
        chooser.answers.push_back(saved);
        dialog.SaveLfg();
        return DialogRunner::pressOk(dialog);
    });
    DialogRunner::ScopedScript details("CPlaneSchemeDlg", [&](QDialog& d) {
        auto& dialog = static_cast<CPlaneSchemeDlg&>(d);
        opened.push_back(d.windowTitle().toStdString());
        // The zones are put to editing, made and added in this order. The zone list must come up
        // just once in the course of it, as the expected list of dialogs shows.
        dialog.item<QPushButton>(CPlaneSchemeDlg::IDC_EDIT_ZONES)->click();
        dialog.item<QPushButton>(CPlaneSchemeDlg::IDC_NEW_ZONES)->click();
        dialog.item<QPushButton>(CPlaneSchemeDlg::IDC_ADD_ZONES)->click();
        // Read before OK, while the bound region is still the 100 from the file, which is less
        // than this span.
        span = dialog.Zones().MaxZoneSpan();
        // The answer is queued first because the question comes up while pressOk() is running.
        prompt.queueAnswer(plat::IDYES); // raise the bound region to the zones' span
        return DialogRunner::pressOk(dialog);
    });
    DialogRunner::ScopedScript list("CZoneListDlg", [&](QDialog& d) {
        opened.push_back("zone list");
        // Taken from the list dialog while it is open, to show that the zones made in the scheme
        // dialog have reached it.
        presented = static_cast<CZoneListDlg&>(d).m_zones.PresentedCount();
        return DialogRunner::pressOk(d);
    });
    chooser.answers.push_back(lfg);
    FindAction(*frame, "O&pen location")->trigger();

    EXPECT_EQ(opened, (std::vector<std::string>{"set-up", "Plane location scheme settings", "zone list"}))
        << Questions();
    // Four corner sensors give two triangles, one on either side of a diagonal of the rectangle.
    EXPECT_EQ(presented, 2u);
    CLocalMan& manager = Manager();
    ASSERT_EQ(manager.GroupCount(), 1u) << Questions();
    const TAG_LOC_GROUP& running = manager.Group(0)->Settings();
    EXPECT_EQ(running.CellCount, 2u);
    EXPECT_EQ(running.Triangles.size(), 2u);
    // The widest zone spans the diagonal of the plate: the square root of 1000 x 1000 + 500 x 500
    // is about 1118.03, held as 1118.
    EXPECT_EQ(span, 1118u);
    EXPECT_EQ(running.TypeScale, 1118) << "the bound region raised to the widest zone";

    // The saved file holds the same zones and bound.
    const std::vector<TAG_LOC_GROUP> groups = SavedGroups(saved, 4);
    ASSERT_EQ(groups.size(), 1u) << Questions();
    EXPECT_EQ(groups[0].TypeScale, 1118);
    ASSERT_EQ(groups[0].Triangles.size(), 2u);
    // The records are compared byte by byte, so a difference in any field of a triangle is found
    // without naming the fields.
    for (std::size_t i = 0; i < 2; ++i)
        EXPECT_EQ(std::memcmp(&groups[0].Triangles[i], &running.Triangles[i], sizeof(TAG_LOC_TRIANGLE)), 0) << i;
}

// A new location's cylinder: its channels chosen, then Details > Advanced... with "Display 3D
// location window" ticked; the running group, the saved file and the main window's windows
// hold the 3-D model window.
TEST_F(LocationDetailsTest, ANewCylindersModelWindowTickedInItsAdvancedOptionsIsMadeAndSaved)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    // The channels are known once a measurement is prepared.
    ASSERT_TRUE(PrepareMeasurement(*frame, "Drum.qrd", 100));
    // Takes the common base class, so that one helper presses buttons and ticks boxes in all the
    // dialogs of this test.
    const auto click = [](DialogBase& dialog, int id) { dialog.item<QAbstractButton>(id)->click(); };
    DialogRunner::ScopedScript pick("CSensorSelectDlg", [&](QDialog& d) {
        auto& select = static_cast<CSensorSelectDlg&>(d);
        click(select, CSensorSelectDlg::IDC_ADD_ALL);
        return DialogRunner::pressOk(select);
    });
    DialogRunner::ScopedScript shell("C3DSelectChanDlg", [&](QDialog& d) {
        auto& vessel = static_cast<C3DSelectChanDlg&>(d);
        click(vessel, C3DSelectChanDlg::IDC_SHELL_CHANGE);
        // The belts are set after the change of shell, and OK then takes both to the group.
        vessel.item<QLineEdit>(C3DSelectChanDlg::IDC_BELTS)->setText("2");
        return DialogRunner::pressOk(vessel);
    });
    bool ticked = false;
    DialogRunner::ScopedScript advanced("CLocOptionsDlg", [&](QDialog& d) {
        auto& dialog = static_cast<CLocOptionsDlg&>(d);
        QCheckBox* box = dialog.item<QCheckBox>(LocOptionsRules::IDC_3D_WINDOW);
        box->click();
        // Read back after the click, because a click on a box that was already ticked would clear
        // it.
        ticked = box->isChecked();
        return DialogRunner::pressOk(dialog);
    });
    DialogRunner::ScopedScript details("CCylinderVolumeDlg", [&](QDialog& d) {
        auto& drum = static_cast<CCylinderVolumeDlg&>(d);
        click(drum, CCylinderVolumeDlg::IDC_ADVANCED);
        return DialogRunner::pressOk(drum);
    });
    const fs::path saved = dir / "drum.lfg";
    TAG_LOC_GROUP detailed;
    DialogRunner::ScopedScript setup("CLinearLocSetupDlg", [&](QDialog& d) {
        auto& dialog = static_cast<CLinearLocSetupDlg&>(d);
        // A new location starts without a file, so a group has to be added before there is a row
        // to work on.
        click(dialog, CLinearLocSetupDlg::IDC_ADD);
        QTreeWidget* list = dialog.GroupList();
        // A real mouse click on the row. The item's rectangle is in the coordinates of the
        // viewport, so the click goes to the viewport and not to the list widget.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(0)).center());
        auto* type = dialog.item<QComboBox>(CLinearLocSetupDlg::IDC_TYPE);
        type->setCurrentIndex(LOC_CYLINDER);
        // Qt sends activated only when the user picks an entry, not when code sets the index. The
        // signal is sent by hand so that the dialog handles the new type as a choice of the
        // operator. LOC_CYLINDER serves as the row of the list too.
        emit type->activated(LOC_CYLINDER);
        dialog.item<QLineEdit>(CLinearLocSetupDlg::IDC_LENGTH)->setText("3000");
        dialog.item<QLineEdit>(CLinearLocSetupDlg::IDC_WIDTH)->setText("1000");
        // The channels are selected before Details is opened, so the cylinder's dialog already has
        // sensors to work with.
        click(dialog, CLinearLocSetupDlg::IDC_SELECT);
        click(dialog, CLinearLocSetupDlg::IDC_DETAILS);
        // A copy of the set-up's own record once Details is closed. With the running group and the
        // saved file it gives three places to compare, which shows at which step a lost option
        // went missing.
        detailed = dialog.Model().Group(0);
        chooser.answers.push_back(saved);
        dialog.SaveLfg();
        return DialogRunner::pressOk(dialog);
    });
    QAction* newLocation = FindAction(*frame, "&New location");
    ASSERT_NE(newLocation, nullptr);
    newLocation->trigger();

    EXPECT_TRUE(ticked);
    EXPECT_EQ(detailed.SchemeType, LOC_CYLINDER) << Questions();
    EXPECT_EQ(detailed.Show3DWindow, 1) << "the set-up's record";
    CLocalMan& manager = Manager();
    ASSERT_EQ(manager.GroupCount(), 1u) << Questions();
    EXPECT_EQ(manager.Group(0)->Settings().Show3DWindow, 1) << "the running group";
    const std::vector<TAG_LOC_GROUP> groups = SavedGroups(saved, 4);
    ASSERT_EQ(groups.size(), 1u) << Questions();
    EXPECT_EQ(groups[0].Show3DWindow, 1) << "the saved file";
    std::vector<std::string> models;
    // The cast picks the model windows out of all the frame's windows. Exactly one must remain,
    // since there is one group with the option on.
    for (CMyWnd* window : frame->Windows())
        if (dynamic_cast<C3DLocModelWnd*>(window) != nullptr)
            models.push_back(window->windowTitle().toStdString());
    ASSERT_EQ(models.size(), 1u);
    EXPECT_EQ(models[0], "1. " + detailed.Name + " - 3D Model of location [Cylinder]");
}


// The shift dialogs of a location area, reached as the operator reaches them: Edit current
// location > Details > Advanced > "Apply location criteria" > Settings > Add, then the area's
// "Area visualization" and bounds buttons. Each opens wide enough for its whole title beside
// the title bar's icon and buttons, with its three edits.
TEST_F(LocationDetailsTest, TheShiftDialogsOfANewAreaReadTheirTitlesWhole)
{
    const TAG_LOC_GROUP plate = loc_test::CornerPlate(1000, 500);
    const fs::path lfg = dir / "plate.lfg";
    loc_test::WriteLfg(lfg, {plate});
    // Start() is not used because the file has to be on the command line. The chooser is still
    // set, as it is there.
    CMainApp::Options options = ProgramOptions({lfg});
    options.chooser = &chooser;
    program = std::make_unique<CMainApp>(options);
    frame = ShowProgram(*program);
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(Manager().GroupCount(), 1u) << Questions();

    // The measurements are taken inside the script and judged at the end, because the dialogs are
    // closed by then.
    struct Shown {
        std::string title;
        int width = 0;
        int wanted = 0;
        bool editsShown = false;
    };
    std::vector<Shown> shown;
    DialogRunner::ScopedScript shift("COriginShiftDlg", [&](QDialog& d) {
        d.show();
        // An edit does not count as visible until its dialog is shown, and the width should be the
        // one on screen. The dialog is therefore shown and waited for before it is measured.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&d));
        Shown s;
        s.title = d.windowTitle().toStdString();
        s.width = d.width();
        // The title's width in the dialog's font, plus 160 pixels for the icon and buttons of the
        // title bar. A title of 170 pixels would ask for a dialog of at least 330.
        s.wanted = QFontMetrics(d.font()).horizontalAdvance(d.windowTitle()) + 160;
        s.editsShown = true;
        // One edit that is hidden or narrower than 90 pixels turns the flag off for good, whatever
        // the edits after it are like.
        for (QLineEdit* edit : d.findChildren<QLineEdit*>())
            s.editsShown = s.editsShown && edit->isVisible() && edit->width() >= 90;
        // The size before the new entry is added numbers the pictures, so the first dialog is
        // saved as 0 and the second as 1.
        SaveRendering(d, RenderPath(QString("area-shift-%1.png").arg(shown.size())));
        shown.push_back(s);
        return DialogRunner::pressCancel(d);
    });
    DialogRunner::ScopedScript area("CLocAreaDlg", [&](QDialog& d) {
        auto& dialog = static_cast<CLocAreaDlg&>(d);
        // The order of the two clicks fixes the order of the results: the visualization shift is
        // entry 0, the bounds shift entry 1.
        dialog.item<QPushButton>(CLocAreaDlg::IDC_POINTS_SHIFT)->click();
        dialog.item<QPushButton>(CLocAreaDlg::IDC_BOUNDS_SHIFT)->click();
        // This test only looks at the dialogs. It leaves them all with Cancel, so the open
        // location is not changed on the way out.
        return DialogRunner::pressCancel(d);
    });
    DialogRunner::ScopedScript areas("CLocAreaListDlg", [&](QDialog& d) {
        static_cast<CLocAreaListDlg&>(d).item<QPushButton>(CLocAreaListDlg::IDC_ADD)->click();
        return DialogRunner::pressCancel(d);
    });
    DialogRunner::ScopedScript advanced("CLocOptionsDlg", [&](QDialog& d) {
        auto& dialog = static_cast<CLocOptionsDlg&>(d);
        QCheckBox* criteria = dialog.item<QCheckBox>(LocOptionsRules::IDC_CRITERIA);
        // The criteria must be on before their settings are opened. The click toggles the box, so
        // it is made only when the box is clear.
        if (!criteria->isChecked())
            criteria->click();
        dialog.item<QPushButton>(LocOptionsRules::IDC_AREAS)->click();
        return DialogRunner::pressCancel(dialog);
    });
    DialogRunner::ScopedScript details("CPlaneSchemeDlg", [&](QDialog& d) {
        static_cast<CPlaneSchemeDlg&>(d).item<QPushButton>(CPlaneSchemeDlg::IDC_ADVANCED)->click();
        return DialogRunner::pressCancel(d);
    });
    DialogRunner::ScopedScript setup("CLinearLocSetupDlg", [](QDialog& d) {
        auto& dialog = static_cast<CLinearLocSetupDlg&>(d);
        QTreeWidget* list = dialog.GroupList();
        list->setCurrentItem(list->topLevelItem(0));
        dialog.item<QPushButton>(CLinearLocSetupDlg::IDC_DETAILS)->click();
        return DialogRunner::pressCancel(dialog);
    });
    QAction* edit = FindAction(*frame, "&Edit current location");
    ASSERT_NE(edit, nullptr);
    edit->trigger();

    // A fatal check, since the lines below index both entries and a dialog that never opened would
    // leave one out.
    ASSERT_EQ(shown.size(), 2u) << Questions();
    EXPECT_EQ(shown[0].title, "Area visualization shift");
    EXPECT_EQ(shown[1].title, "Area boundaries shift");
    for (const Shown& s : shown) {
        EXPECT_GE(s.width, s.wanted) << s.title;
        EXPECT_TRUE(s.editsShown) << s.title;
    }
}

} // namespace
