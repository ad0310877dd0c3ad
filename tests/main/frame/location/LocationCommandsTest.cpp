// The location commands of the operator's main window against the real kernel and the module
// emulator: a location file of two groups opened from the command line and from the menu, its
// groups' map windows, the report lines, and closing it.
#include "tests/main/frame/LiveFrameTest.h"
#include "tests/main/frame/ScriptedFileChooser.h"
#include "tests/main/frame/location/LocFrameHelpers.h"
#include "tests/main/location/LinearSchemeFiles.h"
#include "tests/support/FileDialogAnswer.h"
#include "tests/support/SaveRendering.h"

#include "kernel/core/CKernel.h"
#include "main/frame/app/FrameLocation.h"
#include "main/frame/app/LocGroupWindows.h"
#include "main/frame/app/FrameProjects.h"
#include "main/frame/app/MainFrameHost.h"
#include "main/frame/pages/CProjectMan.h"
#include "main/frame/services/SystemName.h"
#include "main/graphs/CAxisWnd.h"
#include "main/graphs/CLocMapWnd.h"
#include "main/location/CLocalMan.h"
#include "main/locsetup/CLinearLocSetupDlg.h"
#include "main/locsetup/CVelocityDlg.h"
#include "main/locsetup/model/VelocityFile.h"

#include <array>
#include <fstream>
#include <functional>

#include <QApplication>
#include <QImage>
#include <QMdiArea>
#include <QAbstractButton>
#include <QMdiSubWindow>
#include <QTest>


namespace {

namespace fs = std::filesystem;
using loc_test::LinearGroup;
using loc_test::WriteLfg;

// StartRig gets this count for each test here. The velocity scheme accepted below has its channelB
// at 1, within the count, while the refused one names channel 2147483647, far beyond it.
constexpr std::uint32_t kChannels = 4;

// Each test builds its own CMainApp as a local. Where a scripted chooser is used it is declared
// before the program, because the options hold only a pointer to it and locals are destroyed in
// reverse order. Dialogs are answered by ScopedScript objects, so a script must be in scope before
// the action that opens its dialog is triggered.
class LocationCommandsTest : public LiveFrameTest {
protected:
    // A fatal assertion inside StartRig only leaves StartRig. The wrapper passes it on as a
    // failure of SetUp, and gtest then skips the test body instead of running it without a rig.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartRig(kChannels, 4242)); }

    // Writes the file anew and returns its path. A test that loads it from the command line has to
    // call this before it builds the program, which reads the file as it starts.
    fs::path Scheme()
    {
        const fs::path path = dir / "plant.lfg";
        // The order matters to the tests: West is group 0 with a title that starts with "1.", East
        // is group 1 with "2.".
        WriteLfg(path, {LinearGroup("West", 0), LinearGroup("East", 2)});
        return path;
    }

    // Needs a program whose frame is already up. An ASSERT cannot be used in a function that
    // returns a value, so the EXPECTs record which link was missing. The reference belongs to that
    // one program and has to be fetched again for the next.
    static FrameLocation& Location(CMainApp& program)
    {
        auto* host = dynamic_cast<MainFrameHost*>(program.Frame());
        EXPECT_NE(host, nullptr);
        EXPECT_NE(host->Location(), nullptr);
        return *host->Location();
    }

    // The velocity counterpart of Scheme(). The tests count on two values that PipeVelocity puts
    // in the file: the distance of 1500 and channelB of 1.
    fs::path PipeScheme()
    {
        const fs::path path = dir / "pipe.vfg";
        loc_test::WriteVfg(path, loc_test::PipeVelocity());
        return path;
    }

    // A new project of that name in the test folder, holding the file as an item of its kind:
    // the item, or none when the project or the item could not be made.
    const CProjectTree::Item* AddToNewProject(CMainApp& program, const std::string& name, const fs::path& file,
                                              const std::string& kind)
    {
        // The pointer form of the cast gives null for a frame of another type, so the caller's
        // ASSERT can stop the test with a message.
        auto* host = dynamic_cast<MainFrameHost*>(program.Frame());
        if (host == nullptr)
            return nullptr;
        CProjectMan& projects = host->Projects()->Projects();
        NewProjectValues values;
        values.name = name;
        values.path = dir / name;
        // Whether the project was made is read from IsOpen() afterwards. The project gets a path
        // of its own below the test folder, apart from the files that the tests write there.
        projects.CreateProject(values);
        if (!projects.IsOpen())
            return nullptr;
        // The item is added and looked up by the same string, so the path must not be spelled
        // differently in the two calls. The pointer returned points into the project tree and is
        // not the caller's to delete.
        projects.AddItem(file.string(), kind);
        return projects.Tree().FindItem(file.string());
    }
    // The reference form of the cast throws when the frame is of another type. Both callers come
    // here after AddToNewProject has returned an item, which already proves the type.
    static CProjectMan& Projects(CMainApp& program)
    {
        return dynamic_cast<MainFrameHost&>(*program.Frame()).Projects()->Projects();
    }

    // The program shown with a measurement prepared: its channels are known from then on, as
    // a velocity scheme needs them.
    CMainFrame* ShowPrepared(CMainApp& program)
    {
        CMainFrame* frame = ShowProgram(program);
        // The null check has to come first, since PrepareMeasurement takes the frame by reference.
        // Either failure gives null, so the caller needs one ASSERT for both.
        return frame != nullptr && PrepareMeasurement(*frame, "Pipe.qrd", 100) ? frame : nullptr;
    }

    // Qt lists the subwindows in order of creation unless told otherwise, so the titles can be
    // compared with a list in group order. The cast drops the windows that are not location maps.
    static std::vector<std::string> MapTitles(CMainFrame& frame)
    {
        std::vector<std::string> titles;
        for (QMdiSubWindow* sub : frame.MdiArea().subWindowList())
            if (auto* map = qobject_cast<CLocMapWnd*>(sub))
                titles.push_back(map->TitleText());
        return titles;
    }
};

// One session runs through opening, a cancelled opening and closing. The console is read once at
// the end, where the lines of all these steps can be checked together.
TEST_F(LocationCommandsTest, OpenLocationBuildsEachGroupsMapAndReportsTheFile)
{
    ScriptedFileChooser chooser;
    CMainApp::Options options = ProgramOptions();
    // The chooser is set before the program is constructed from these options.
    options.chooser = &chooser;
    CMainApp program(options);
    CMainFrame* frame = ShowProgram(program);
    ASSERT_NE(frame, nullptr);
    const fs::path lfg = Scheme();
    QAction* open = FindAction(*frame, "O&pen location");
    QAction* close = FindAction(*frame, "&Close current location");
    QAction* edit = FindAction(*frame, "&Edit current location");
    ASSERT_NE(open, nullptr);
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(Enabled(*frame, open));
    EXPECT_FALSE(Enabled(*frame, close)) << "no location open";
    EXPECT_FALSE(Enabled(*frame, edit));

    // An unnamed file opened shows the set-up on its groups; the operator takes them.
    int setups = 0;
    // Answers the set-up for as long as this object is in scope. Counting the calls shows that the
    // dialog came up exactly once, which the group count alone would not tell.
    DialogRunner::ScopedScript setup("CLinearLocSetupDlg", [&](QDialog& d) {
        ++setups;
        return DialogRunner::pressOk(d);
    });
    // The answer is queued before the trigger because the chooser is asked while trigger() runs.
    // This one answer is used up here, so the second trigger below finds none and counts as
    // cancelled.
    chooser.answers.push_back(lfg);
    open->trigger();
    EXPECT_EQ(setups, 1);
    CLocalMan& manager = Location(program).Manager();
    ASSERT_EQ(manager.GroupCount(), 2u) << Questions();
    EXPECT_EQ(manager.ConfigName(), lfg.string());
    // The titles count the groups from 1, while GroupWindows() and FindGroupOfWindow() count them
    // from 0.
    EXPECT_EQ(MapTitles(*frame), (std::vector<std::string>{"1. West - Location/Size,[mm] [Linear]",
                                                           "2. East - Location/Size,[mm] [Linear]"}));
    CLocMapWnd* west = Location(program).GroupWindows(0)->Map();
    ASSERT_NE(west, nullptr);
    // The group is 1000 mm long, so bars of 20 mm give 1000 / 20 = 50.
    EXPECT_EQ(west->Graph()->Model().Location().Bars().Bars().size(), 50u) << "one bar for each 20 mm";
    // The way back from a window to its group: the map of group 1 must lead to index 1, not to the
    // number 2 in its title.
    EXPECT_EQ(Location(program).FindGroupOfWindow(Location(program).GroupWindows(1)->Map()), 1);
    EXPECT_TRUE(Enabled(*frame, close));
    EXPECT_TRUE(Enabled(*frame, edit));
    frame->MdiArea().setActiveSubWindow(west);
    // Lets the queued activation and paint events through before the frame is grabbed.
    QApplication::processEvents();
    const QImage shot = frame->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    // The picture is written only when AE_PNG_DIR is set. Without it the test still requires that
    // the frame could be grabbed.
    if (const char* out = std::getenv("AE_PNG_DIR"))
        shot.save(QString::fromStdString((fs::path(out) / "location-open.png").string()));

    // Opening again with the chooser cancelled changes nothing and reports the failure, of no
    // file.
    open->trigger();
    EXPECT_EQ(manager.GroupCount(), 2u);

    // The manager outlives the location it held, so the same reference is used to see the count
    // fall to 0.
    close->trigger();
    EXPECT_EQ(manager.GroupCount(), 0u);
    EXPECT_TRUE(MapTitles(*frame).empty()) << "the groups' windows close with the location";
    // With no location open the title is the system's name alone, with one space on either side.
    EXPECT_EQ(frame->windowTitle().toStdString(), " " + SystemName(program.Kernel().GetSystemType()) + " ");
    EXPECT_FALSE(Enabled(*frame, close));

    const std::string report = KernelConsole(program.Kernel());
    EXPECT_NE(report.find("Location file " + lfg.string() + " loaded."), std::string::npos) << report;
    // An empty file name leaves two spaces between "file" and the verb. The cancelled opening must
    // appear in that form as a failure and must not appear as a load.
    EXPECT_EQ(report.find("Location file  loaded."), std::string::npos) << report;
    EXPECT_NE(report.find("Location file  loading failed."), std::string::npos) << report;
}

// Location > Open location as the operator meets it: the desktop's file dialog, the file typed
// into its name box and opened, the set-up confirmed. The report names the file opened, and a
// second file, which is no location file, is named in the failure.
TEST_F(LocationCommandsTest, AFileChosenInTheFileDialogIsNamedInTheReport)
{
    // No chooser is put into the options here, so the program asks through the real file dialog.
    CMainApp program(ProgramOptions());
    CMainFrame* frame = ShowProgram(program);
    ASSERT_NE(frame, nullptr);
    QAction* open = FindAction(*frame, "O&pen location");
    ASSERT_NE(open, nullptr);
    const fs::path lfg = Scheme();
    DialogRunner::ScopedScript setup("CLinearLocSetupDlg", [](QDialog& d) { return DialogRunner::pressOk(d); });
    // A modal dialog keeps trigger() from returning, so the action is handed to the helper as a
    // callable instead of being triggered ahead of it.
    EXPECT_EQ(ChooseInFileDialog(lfg, [&] { open->trigger(); }), 1);
    EXPECT_EQ(Location(program).Manager().GroupCount(), 2u) << Questions();

    const fs::path notes = dir / "notes.lfg";
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the dialog opens. The name ends in .lfg like a good file, which leaves the contents as the
    // reason for the refusal.
    std::ofstream(notes) << "These are notes, not a location.\n";
    EXPECT_EQ(ChooseInFileDialog(notes, [&] { open->trigger(); }), 1);
    EXPECT_EQ(Location(program).Manager().GroupCount(), 2u) << "the location open stays";

    const std::string report = KernelConsole(program.Kernel());
    EXPECT_NE(report.find("Location file " + lfg.string() + " loaded."), std::string::npos) << report;
    EXPECT_NE(report.find("Location file " + notes.string() + " loading failed."), std::string::npos) << report;
    // Two spaces after "file" would mean a report line with an empty name. Neither the load nor
    // the failure may leave one.
    EXPECT_EQ(report.find("Location file  "), std::string::npos) << report;
}

// No script for the set-up is registered, unlike in the menu tests: the file goes from the command
// line to two running groups without an answer from the test.
TEST_F(LocationCommandsTest, ACommandLineLocationFileIsLoadedAndReported)
{
    const fs::path lfg = Scheme();
    CMainApp::Options options = ProgramOptions({lfg});
    CMainApp program(options);
    CMainFrame* frame = ShowProgram(program);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(Location(program).Manager().GroupCount(), 2u) << Questions();
    EXPECT_EQ(MapTitles(*frame).size(), 2u);
    const std::string report = KernelConsole(program.Kernel());
    EXPECT_NE(report.find("Location file " + lfg.string() + " loaded."), std::string::npos) << report;
}

// The project's location item, opened from the workspace, opens the scheme as the menu does.
TEST_F(LocationCommandsTest, AProjectsLocationItemOpensTheScheme)
{
    const fs::path lfg = Scheme();
    CMainApp program(ProgramOptions({}));
    CMainFrame* frame = ShowProgram(program);
    ASSERT_NE(frame, nullptr);
    const CProjectTree::Item* item = AddToNewProject(program, "Plant", lfg, "Orvane location configuration ");
    ASSERT_NE(item, nullptr) << Questions();
    CProjectMan& projects = Projects(program);
    // The item's menu must offer Open before the test opens it through the same project manager.
    EXPECT_TRUE(projects.MenuFor(item).open);
    projects.OpenItem(item, false);
    // Here too no set-up script is registered, and the groups must be running when OpenItem
    // returns.
    EXPECT_EQ(Location(program).Manager().GroupCount(), 2u) << Questions();
    EXPECT_EQ(MapTitles(*frame).size(), 2u);
    const std::string report = KernelConsole(program.Kernel());
    EXPECT_NE(report.find("Location file " + lfg.string() + " loaded."), std::string::npos) << report;
}

// One map is zoomed and the other left alone, so the test can tell a range kept for its own group
// from a range applied to both or lost.
TEST_F(LocationCommandsTest, EditingKeepsTheRangeOfAZoomedMapAndItStaysActive)
{
    const fs::path lfg = Scheme();
    CMainApp::Options options = ProgramOptions({lfg});
    CMainApp program(options);
    CMainFrame* frame = ShowProgram(program);
    ASSERT_NE(frame, nullptr);
    FrameLocation& location = Location(program);
    ASSERT_EQ(location.Manager().GroupCount(), 2u) << Questions();
    CLocMapWnd* east = location.GroupWindows(1)->Map();
    ASSERT_NE(east, nullptr);
    // Read before the zoom, while East still shows its whole length. It is compared with West at
    // the end, which works because both groups are made by the same helper.
    const std::int32_t fullMaximum = east->XAxis()->GetState(false).maximum;
    // After this call the X axis runs from 200 to 600, the two values looked for after the edit.
    ASSERT_TRUE(east->SetRange(200, 40, 600, 0, false));
    // East is made the active window before the edit, so that the last check on the active window
    // has something to preserve.
    frame->MdiArea().setActiveSubWindow(east);

    DialogRunner::ScopedScript setup("CLinearLocSetupDlg", [](QDialog& d) { return DialogRunner::pressOk(d); });
    FindAction(*frame, "&Edit current location")->trigger();
    // The edit may replace the map window, so it is fetched again from its group, and the pointer
    // taken before the edit is not used from here on.
    CLocMapWnd* edited = location.GroupWindows(1)->Map();
    ASSERT_NE(edited, nullptr);
    EXPECT_EQ(edited->XAxis()->GetState(false).minimum, 200);
    EXPECT_EQ(edited->XAxis()->GetState(false).maximum, 600);
    EXPECT_EQ(frame->MdiArea().activeSubWindow(), edited);
    EXPECT_EQ(location.GroupWindows(0)->Map()->XAxis()->GetState(false).maximum, fullMaximum)
        << "a map not zoomed keeps its whole length";
}

// A plate map that keeps the object's form (one scale for both axes) fits the plate's own
// size to the window each time: resizing it back and forth, or leaving its set-up with OK and
// nothing changed, draws it as it was, every sensor's name beside its mark.
TEST_F(LocationCommandsTest, APlateMapOfEqualScalesDrawsTheSameAfterResizesAndAnEdit)
{
    TAG_LOC_GROUP plate = loc_test::CornerPlate(1600, 1000);
    // Selects the map form with one scale for both axes, which makes the drawn range depend on the
    // shape of the window.
    plate.MapOption = 1;
    for (auto& sensor : plate.Sensors)
        sensor.colour = 0xFF; // drawn red, with its name
    const fs::path lfg = dir / "plate.lfg";
    WriteLfg(lfg, {plate});
    CMainApp::Options options = ProgramOptions({lfg});
    CMainApp program(options);
    CMainFrame* frame = ShowProgram(program);
    ASSERT_NE(frame, nullptr);
    FrameLocation& location = Location(program);
    ASSERT_EQ(location.Manager().GroupCount(), 1u) << Questions();
    // A callable instead of a stored pointer, because the edit further down may replace the
    // window. Each use asks the group for its present map.
    const auto map = [&] { return location.GroupWindows(0)->Map(); };
    ASSERT_NE(map(), nullptr);
    // Puts the limits of both axes into one array, so a single comparison covers all four.
    const auto range = [&] {
        const AxisState x = map()->XAxis()->GetState(false);
        const AxisState y = map()->YAxis()->GetState(false);
        return std::array<std::int32_t, 4>{x.minimum, x.maximum, y.minimum, y.maximum};
    };
    // The map's own fit comes through the event loop after a resize: wait until it settles.
    const auto settle = [&] {
        // Starting from zeros, the first poll cannot pass for a real range. A range that is
        // already steady therefore passes at the second poll, and one that is still changing goes
        // on until two polls in a row agree or 5000 ms are over.
        std::array<std::int32_t, 4> last{};
        EXPECT_TRUE(QTest::qWaitFor([&] {
            const auto now = range();
            const bool same = now == last;
            last = now;
            return same;
        }, 5000));
        // Two equal readings may both have been taken before the fit arrived, so a further 100 ms
        // of event handling follows before the map is grabbed.
        QTest::qWait(100);
        QApplication::processEvents();
    };
    // Settles first, then grabs, so two images taken at one size can be compared. Each is also
    // saved under its own name, which lets a maintainer look at the pictures when a comparison
    // fails.
    const auto image = [&](const char* name) {
        settle();
        QImage shot = map()->grab().toImage();
        shot.save(RenderPath(QString("equal-scales-%1.png").arg(name)));
        return shot;
    };

    // The plate is 1600 by 1000, a ratio of 1.6. The sizes below lie on both sides of it: 450 by
    // 420 is about 1.07, 900 by 350 about 2.57. The fit has to change in both directions before
    // the map returns to 700 by 400.
    map()->resize(700, 400);
    const QImage first = image("first");
    const auto firstRange = range();
    map()->resize(450, 420);
    // The image is not compared. The call is needed for its wait, so that the map is really fitted
    // to this size before the next resize.
    image("narrow");
    map()->resize(900, 350);
    image("wide");
    map()->resize(700, 400);
    // QImage compares the pixels, so a mark or name that moved by a single pixel fails here even
    // when the axis range is the same.
    EXPECT_EQ(image("back"), first) << "after two resizes and back the map is drawn otherwise";
    EXPECT_EQ(range(), firstRange);

    DialogRunner::ScopedScript setup("CLinearLocSetupDlg", [](QDialog& d) { return DialogRunner::pressOk(d); });
    FindAction(*frame, "&Edit current location")->trigger();
    ASSERT_NE(map(), nullptr);
    // The map may come back from the edit at another size, and images of different sizes are never
    // equal. It is therefore brought to the size of the first picture.
    map()->resize(700, 400);
    EXPECT_EQ(image("edited"), first) << "Edit > OK with nothing changed draws the map otherwise";
    EXPECT_EQ(range(), firstRange);
}

// A map the operator maximised stays maximised when its scheme's set-up is left with OK.
TEST_F(LocationCommandsTest, AMaximisedMapStaysMaximisedAfterAnEdit)
{
    const fs::path lfg = Scheme();
    CMainApp::Options options = ProgramOptions({lfg});
    CMainApp program(options);
    CMainFrame* frame = ShowProgram(program);
    ASSERT_NE(frame, nullptr);
    FrameLocation& location = Location(program);
    ASSERT_EQ(location.Manager().GroupCount(), 2u) << Questions();
    // Looked up on each call, since the window maximised here may not be the one that the group
    // has after the edit.
    const auto map = [&] { return location.GroupWindows(1)->Map(); };
    map()->showMaximized();
    // The window state may take some turns of the event loop to settle, so it is polled. The edit
    // must not begin before the map is maximised, or the test would prove nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return map()->isMaximized(); }, 5000));

    DialogRunner::ScopedScript setup("CLinearLocSetupDlg", [](QDialog& d) { return DialogRunner::pressOk(d); });
    FindAction(*frame, "&Edit current location")->trigger();
    ASSERT_NE(map(), nullptr);
    // Polled again, as the map may reach its state only after trigger() has returned.
    EXPECT_TRUE(QTest::qWaitFor([&] { return map()->isMaximized(); }, 5000))
        << "the map came back as a window of " << map()->width() << " x " << map()->height();
    // The maximised state belongs to the map it was given to and must not pass to the other
    // group's map.
    EXPECT_FALSE(location.GroupWindows(0)->Map()->isMaximized());
}

// Two programs run one after the other from the same options. The first lives in a block of its
// own, so it is gone before the second starts and reads the file that the first one saved.
TEST_F(LocationCommandsTest, ASchemeSavedFromTheSetUpBringsItsZoomedMapBackAtTheNextStart)
{
    const fs::path lfg = Scheme();
    ScriptedFileChooser chooser;
    // This answer serves the Save button of the set-up, not an opening. It names the file on the
    // command line, so saving overwrites the very file that the second program loads.
    chooser.answers.push_back(lfg);
    CMainApp::Options options = ProgramOptions({lfg});
    options.chooser = &chooser;
    // Kept outside the block because the full length measured in the first program is compared
    // with the map of the second.
    std::int32_t fullMaximum = 0;
    {
        CMainApp program(options);
        CMainFrame* frame = ShowProgram(program);
        ASSERT_NE(frame, nullptr);
        FrameLocation& location = Location(program);
        ASSERT_EQ(location.Manager().GroupCount(), 2u) << Questions();
        fullMaximum = location.GroupWindows(0)->Map()->XAxis()->GetState(false).maximum;
        // Only East is zoomed, so the file has to keep the range for each group separately.
        ASSERT_TRUE(location.GroupWindows(1)->Map()->SetRange(200, 40, 600, 0, false));
        // The operator saves the scheme from its set-up and leaves it with OK.
        DialogRunner::ScopedScript setup("CLinearLocSetupDlg", [](QDialog& d) {
            auto& dialog = static_cast<CLinearLocSetupDlg&>(d);
            // The file is saved while the set-up is still open, before OK is pressed, so the zoom
            // has to be part of what the set-up writes.
            QTest::mouseClick(dialog.item<QAbstractButton>(CLinearLocSetupDlg::IDC_SAVE), Qt::LeftButton);
            return DialogRunner::pressOk(dialog);
        });
        FindAction(*frame, "&Edit current location")->trigger();
    }
    // The program went without its exit questions, which close the driver: the rig does.
    Pelkor_Close();
    CMainApp program(options);
    ASSERT_NE(ShowProgram(program), nullptr);
    FrameLocation& location = Location(program);
    ASSERT_EQ(location.Manager().GroupCount(), 2u) << Questions();
    const AxisState east = location.GroupWindows(1)->Map()->XAxis()->GetState(false);
    EXPECT_EQ(east.minimum, 200);
    EXPECT_EQ(east.maximum, 600);
    EXPECT_EQ(location.GroupWindows(0)->Map()->XAxis()->GetState(false).maximum, fullMaximum);
}

// A file with a group the location cannot build (sensors beyond its reach, a sphere's grid of
// more cells than it is located on) is refused with the file's message before the set-up
// shows it: the groups open stay as they were.
TEST_F(LocationCommandsTest, AFileWithAGroupTheLocationCannotBuildIsRefusedAndTheOpenGroupsStay)
{
    const fs::path lfg = Scheme();
    ScriptedFileChooser chooser;
    CMainApp::Options options = ProgramOptions({lfg});
    options.chooser = &chooser;
    CMainApp program(options);
    CMainFrame* frame = ShowProgram(program);
    ASSERT_NE(frame, nullptr);
    const CLocalMan& manager = Location(program).Manager();
    ASSERT_EQ(manager.GroupCount(), 2u) << Questions();

    TAG_LOC_GROUP far = LinearGroup("Far", 0);
    // The smallest 32-bit value is written as a subtraction because 2147483648 does not fit an int
    // literal. The two sensors are 4294967295 apart, more than a signed 32-bit distance can hold.
    far.Sensors[0].x = -2147483647 - 1;
    far.Sensors[1].x = 2147483647;
    TAG_LOC_GROUP sphere = LinearGroup("Sphere", 0);
    sphere.SchemeType = LOC_SPHERE;
    sphere.CellKind = 2;
    sphere.BeltCount = 1;
    // A size of 10000 mm against a smallest cell of 1 mm is what drives the grid beyond its limit.
    sphere.WidthMm = 10000;
    sphere.MinCellSizeMm = 1;
    sphere.Sensors.clear();
    sphere.Sensors3D = {{0, 0, 0, 0, 0, 0}, {1, 0, 1000, 0, 0, 0}, {2, 0, 2000, 0, 0, 0}};
    sphere.SensorCount = 2;
    int setups = 0;
    DialogRunner::ScopedScript setup("CLinearLocSetupDlg", [&](QDialog& d) {
        ++setups;
        return DialogRunner::pressOk(d);
    });
    for (const auto& [name, group] : {std::pair{"far.lfg", far}, std::pair{"sphere.lfg", sphere}}) {
        SCOPED_TRACE(name);
        const fs::path bad = dir / name;
        // The good group comes first and the bad one second, so the file must be refused as a
        // whole and not loaded up to the group that fails.
        WriteLfg(bad, {LinearGroup("Near", 2), group});
        // Counted anew for each file, so that the question from the first one is not taken for the
        // second one's.
        const std::size_t asked = prompt.count();
        chooser.answers.push_back(bad);
        FindAction(*frame, "O&pen location")->trigger();
        ASSERT_EQ(prompt.count(), asked + 1) << Questions();
        EXPECT_EQ(prompt.questions().back().text, "Error in location .lfg file");
        // The count stays 0 over both files. The groups that are open came from the command line
        // before this script was registered.
        EXPECT_EQ(setups, 0) << "the set-up never showed the file";
        EXPECT_EQ(manager.GroupCount(), 2u);
        // The name must stay that of the file still open, not of the file refused.
        EXPECT_EQ(manager.ConfigName(), lfg.string());
        EXPECT_EQ(MapTitles(*frame), (std::vector<std::string>{"1. West - Location/Size,[mm] [Linear]",
                                                               "2. East - Location/Size,[mm] [Linear]"}));
    }
    // Each refusal names the file chosen.
    const std::string report = KernelConsole(program.Kernel());
    for (const char* name : {"far.lfg", "sphere.lfg"})
        EXPECT_NE(report.find("Location file " + (dir / name).string() + " loading failed."), std::string::npos)
            << report;
}

TEST_F(LocationCommandsTest, VelocitySchemeOpensFromTheMenuThroughItsDialogAndCloses)
{
    ScriptedFileChooser chooser;
    CMainApp::Options options = ProgramOptions();
    options.chooser = &chooser;
    CMainApp program(options);
    // Opening the velocity scheme needs a prepared measurement, which a frame from ShowProgram
    // alone does not have.
    CMainFrame* frame = ShowPrepared(program);
    ASSERT_NE(frame, nullptr);
    const fs::path vfg = PipeScheme();
    QAction* open = FindAction(*frame, "Open ve&locity");
    QAction* edit = FindAction(*frame, "E&dit current velocity");
    QAction* close = FindAction(*frame, "Clo&se current velocity");
    ASSERT_TRUE(open && edit && close);
    EXPECT_FALSE(Enabled(*frame, edit));

    // A file chosen in the prompt is shown in the scheme dialog before it runs.
    std::int32_t shownDistance = 0;
    DialogRunner::ScopedScript dialog("CVelocityDlg", [&](QDialog& d) {
        // Copied out while the dialog is on screen, because the dialog is not available to the
        // checks after trigger() returns.
        shownDistance = static_cast<std::int32_t>(static_cast<CVelocityDlg&>(d).m_Scheme.d);
        return DialogRunner::pressOk(d);
    });
    chooser.answers.push_back(vfg);
    open->trigger();
    const CLocalMan& manager = Location(program).Manager();
    ASSERT_NE(manager.Velocity(), nullptr) << Questions();
    EXPECT_EQ(shownDistance, 1500);
    EXPECT_EQ(manager.Velocity()->Scheme().channelB, 1);
    EXPECT_TRUE(Enabled(*frame, edit));
    close->trigger();
    // A null pointer is how the manager says that no velocity measurement runs.
    EXPECT_EQ(manager.Velocity(), nullptr);
    EXPECT_FALSE(Enabled(*frame, edit));
}

// A velocity file no measurement can run is refused by its reader with the file's message,
// opened from the menu or, without the dialog, from a project; the running measurement stays.
TEST_F(LocationCommandsTest, AVelocityFileNoMeasurementCanRunIsRefusedAndTheRunningOneStays)
{
    ScriptedFileChooser chooser;
    CMainApp::Options options = ProgramOptions();
    options.chooser = &chooser;
    CMainApp program(options);
    CMainFrame* frame = ShowPrepared(program);
    ASSERT_NE(frame, nullptr);
    const fs::path good = PipeScheme();
    // Opening the good file brings this to 1. It has to be 1 still after both refusals.
    int dialogs = 0;
    DialogRunner::ScopedScript dialog("CVelocityDlg", [&](QDialog& d) {
        ++dialogs;
        return DialogRunner::pressOk(d);
    });
    chooser.answers.push_back(good);
    FindAction(*frame, "Open ve&locity")->trigger();
    const CLocalMan& manager = Location(program).Manager();
    // Kept to compare identity later: the same address shows that the running measurement was not
    // replaced, which equal settings would not show.
    const CVelocityMeas* running = manager.Velocity();
    ASSERT_NE(running, nullptr) << Questions();
    ASSERT_EQ(dialogs, 1);

    VelocityScheme wide = loc_test::PipeVelocity();
    // Both bounds are valid 32-bit values, but the range between them is 4294967295 and does not
    // fit a signed 32-bit number.
    wide.lowerBound = -2147483647 - 1;
    wide.upperBound = 2147483647;
    const fs::path bounds = dir / "bounds.vfg";
    loc_test::WriteVfg(bounds, wide);
    VelocityScheme far = loc_test::PipeVelocity();
    far.channelA = 2147483647;
    const fs::path channel = dir / "channel.vfg";
    loc_test::WriteVfg(channel, far);

    // The item is only added here. Its file is read when the second entry of the list below opens
    // it.
    const CProjectTree::Item* item = AddToNewProject(program, "Pipe", channel, "Orvane velocity configuration ");
    ASSERT_NE(item, nullptr) << Questions();
    CProjectMan& projects = Projects(program);

    // Each entry pairs a way of opening with a bad file of its own: the menu with the bounds, the
    // project item with the channel. Both must lead to the same message and leave the same state.
    const std::function<void()> opens[] = {
        [&] {
            chooser.answers.push_back(bounds);
            FindAction(*frame, "Open ve&locity")->trigger();
        },
        [&] { projects.OpenItem(item, false); },
    };
    for (const auto& open : opens) {
        const std::size_t asked = prompt.count();
        open();
        ASSERT_EQ(prompt.count(), asked + 1) << Questions();
        EXPECT_EQ(prompt.questions().back().text, "Error in velocity .vfg file");
        EXPECT_EQ(dialogs, 1) << "the dialog never showed the file";
        EXPECT_EQ(manager.Velocity(), running);
        // The file name must stay with the good scheme as well, so the name and the measurement
        // still belong together.
        EXPECT_EQ(manager.VelocityFile(), good.string());
    }
}

} // namespace
