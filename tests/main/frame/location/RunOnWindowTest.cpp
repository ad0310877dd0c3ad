// A location group's run-on plot in the operator's main window: turned on in the group's
// advanced options, it keeps its place through the location's editing, and plots the located
// hits counted per channel, interval by interval, of a measurement against the module emulator
// and of the recorded file read again.
#include "tests/main/frame/LiveFrameTest.h"
#include "tests/main/frame/ScriptedFileChooser.h"
#include "tests/main/frame/location/LocFrameHelpers.h"
#include "tests/main/location/LinearSchemeFiles.h"

#include "kernel/core/CKernel.h"
#include "main/frame/app/FrameLocation.h"
#include "main/frame/app/LocGroupWindows.h"
#include "main/frame/app/MainFrameHost.h"
#include "main/graphs/CGraphWnd.h"
#include "main/graphs/CLocPlotWnd.h"
#include "main/graphs/KernelDiagramAdapter.h"
#include "main/location/CLocalMan.h"
#include "main/location/LocHitFields.h"
#include "main/locsetup/CLinearLocSetupDlg.h"
#include "main/locsetup/CLinearSchemeDlg.h"
#include "main/locsetup/CLocOptionsDlg.h"
#include "main/locsetup/model/LocOptionsRules.h"

#include <QAbstractButton>
#include <QMdiArea>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <chrono>
#include <cmath>

namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kChannels = 4;
constexpr std::int32_t kPulseLimit = 2000;

// The located hits of a group's file, per channel.
std::vector<std::int32_t> LocatedPerChannel(const fs::path& path)
{
    std::vector<std::int32_t> counts(kChannels, 0);
    const bool read = loc_test::ForEachHit(path, [&counts](const TAG_EV_DATA_OUT& h) {
        if (LocHit::Mark(h) == LocHit::kMarkLocated && h.channel < kChannels)
            ++counts[h.channel];
    });
    return read ? counts : std::vector<std::int32_t>{};
}

// What the plot shows last on each line, and the fewest points a line has.
struct Plotted {
    std::vector<std::int32_t> last;
    std::uint32_t points = 0;
};

Plotted PlottedOf(const CLocPlotWnd& plot)
{
    Plotted p;
    bool first = true;
    for (const GraphLine& line : plot.Graph()->Model().Lines()) {
        p.last.push_back(line.numValues > 0 ? line.values[line.numValues - 1] : 0);
        p.points = first ? line.numValues : std::min(p.points, line.numValues);
        first = false;
    }
    return p;
}

class RunOnWindowTest : public LiveFrameTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartRig(kChannels, 4646)); }

    static FrameLocation& Location(CMainApp& program)
    {
        return *dynamic_cast<MainFrameHost&>(*program.Frame()).Location();
    }

    // Location > Edit current location, as the operator turns the first group's run-on window
    // on: the group's row, Details, Advanced, the run-on check, and OK in every dialog.
    static void TurnRunOnOn(CMainFrame& frame)
    {
        DialogRunner::ScopedScript setup("CLinearLocSetupDlg", [](QDialog& d) {
            auto& dialog = static_cast<CLinearLocSetupDlg&>(d);
            QTreeWidget* list = dialog.GroupList();
            list->setCurrentItem(list->topLevelItem(0));
            dialog.item<QPushButton>(CLinearLocSetupDlg::IDC_DETAILS)->click();
            return DialogRunner::pressOk(dialog);
        });
        DialogRunner::ScopedScript details("CLinearSchemeDlg", [](QDialog& d) {
            auto& linear = static_cast<CLinearSchemeDlg&>(d);
            linear.item<QPushButton>(CLinearSchemeDlg::IDC_ADVANCED)->click();
            return DialogRunner::pressOk(linear);
        });
        DialogRunner::ScopedScript options("CLocOptionsDlg", [](QDialog& d) {
            auto& dialog = static_cast<CLocOptionsDlg&>(d);
            auto* check = dialog.item<QAbstractButton>(LocOptionsRules::IDC_RUN_ON_WINDOW);
            EXPECT_FALSE(check->isChecked());
            check->click();
            return DialogRunner::pressOk(dialog);
        });
        FindAction(frame, "&Edit current location")->trigger();
    }
};

TEST_F(RunOnWindowTest, TheRunOnPlotCountsTheLocatedHitsOfAMeasurementAndOfItsReplay)
{
    const fs::path lfg = dir / "plant.lfg";
    const fs::path westFile = dir / "west.qrd";
    loc_test::WriteLfg(lfg, {loc_test::LinearGroup("West", 0, westFile.string())});
    ScriptedFileChooser chooser;
    CMainApp::Options options = ProgramOptions({lfg});
    options.chooser = &chooser;
    CMainApp program(options);
    CMainFrame* frame = ShowProgram(program);
    ASSERT_NE(frame, nullptr);
    FrameLocation& location = Location(program);
    ASSERT_EQ(location.Manager().GroupCount(), 1u) << Questions();
    EXPECT_EQ(location.GroupWindows(0)->RunOn(), nullptr) << "the group did not ask for one";

    TurnRunOnOn(*frame);
    ASSERT_EQ(location.Manager().GroupCount(), 1u) << Questions();
    CLocPlotWnd* plot = location.GroupWindows(0)->RunOn();
    ASSERT_NE(plot, nullptr);
    // A time window names its X axis by the time unit it shows.
    EXPECT_EQ(plot->TitleText(), "1. West - Located AE run-on / Time, [s]");
    EXPECT_TRUE(plot->isVisible());
    EXPECT_EQ(location.FindGroupOfWindow(plot->Graph()), 0);
    const auto& listed = frame->Windows();
    EXPECT_NE(std::find(listed.begin(), listed.end(), plot), listed.end()) << "the frame lists the run-on window";

    // The operator moves it; the location edited again brings it back where it was left.
    const QRect placed(90, 70, 520, 330);
    plot->setGeometry(placed);
    DialogRunner::ScopedScript setup("CLinearLocSetupDlg", [](QDialog& d) { return DialogRunner::pressOk(d); });
    FindAction(*frame, "&Edit current location")->trigger();
    plot = location.GroupWindows(0)->RunOn();
    ASSERT_NE(plot, nullptr);
    EXPECT_EQ(plot->geometry(), placed);
    EXPECT_EQ(location.Manager().Group(0)->Settings().RunOnWindowOn, 1);

    // A measurement: the plot starts with the kernel's channels and shows, at its end, the
    // located hits of each channel as the group's file holds them.
    ASSERT_TRUE(PrepareMeasurement(*frame, "Tank.qrd", kPulseLimit));
    QAction* start = FindAction(*frame, "&Start");
    const auto began = std::chrono::steady_clock::now();
    emu::HitOptions hits = HitsOnEveryChannel(kChannels, 400, 11);
    hits.averagePeriodMs = 500;
    ASSERT_TRUE(MeasureToPulseLimit(program.Kernel(), *start, hits)) << Questions();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    QTest::qWait(200);

    const AvgParams avg = KernelDiagramAdapter(program.Kernel()).D_GetAvgParam();
    const double interval = avg.mantissa * std::pow(10.0, -double(avg.exponent));
    ASSERT_GT(interval, 0.0);
    EXPECT_EQ(plot->LineCount(), kChannels);
    const std::vector<std::int32_t> live = LocatedPerChannel(westFile);
    ASSERT_EQ(live.size(), kChannels);
    EXPECT_GT(live[0] + live[1], 0) << "the group located events";
    EXPECT_EQ(live[2] + live[3], 0) << "the group's sensors are on channels 0 and 1";
    Plotted shown = PlottedOf(*plot);
    EXPECT_EQ(shown.last, live);
    // One point an interval from the measurement's start on, and one more at its end; a plot
    // counted from any other time would have many more or none.
    EXPECT_GE(shown.points, 2u);
    EXPECT_LE(shown.points, std::uint32_t(seconds / interval) + 3) << seconds << " s";
    if (const char* out = std::getenv("AE_PNG_DIR"))
        plot->grab().save(QString::fromStdString((fs::path(out) / "runon-measurement.png").string()));

    // The recorded file read to its end: the plot starts again and shows the same counts.
    QAction* openData = FindAction(*frame, "&Open...");
    ASSERT_NE(openData, nullptr);
    chooser.answers.push_back(DataFolder() / "Tank.qrd");
    DialogRunner::ScopedScript header("CFileHeaderDlg", [](QDialog& d) { return DialogRunner::pressOk(d); });
    openData->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return program.Kernel().m_bLoading.load() == 0; }, kTimeoutMs));
    EXPECT_EQ(program.Kernel().m_bDataLoaded.load(), 1) << Questions();
    ASSERT_EQ(location.GroupWindows(0)->RunOn(), plot);
    const std::vector<std::int32_t> replayed = LocatedPerChannel(westFile);
    EXPECT_EQ(replayed, live);
    shown = PlottedOf(*plot);
    EXPECT_EQ(shown.last, replayed);
    EXPECT_GE(shown.points, 2u);
    EXPECT_LE(shown.points, std::uint32_t(seconds / interval) + 3);
    if (const char* out = std::getenv("AE_PNG_DIR"))
        plot->grab().save(QString::fromStdString((fs::path(out) / "runon-replay.png").string()));
}

TEST_F(RunOnWindowTest, EachSchemeTitlesItsRunOnAndTheSchemeSavedFromTheSetUpBringsItsPlaceBack)
{
    TAG_LOC_GROUP line = loc_test::LinearGroup("West", 0);
    line.RunOnWindowOn = 1;
    TAG_LOC_GROUP zones = loc_test::ZonalGroup("Zones", {2, 3}, 2);
    zones.RunOnWindowOn = 1;
    TAG_LOC_GROUP box = loc_test::VolumeGroup(4);
    box.RunOnWindowOn = 1;
    const fs::path lfg = dir / "plant.lfg";
    loc_test::WriteLfg(lfg, {line, zones, box});
    ScriptedFileChooser chooser;
    chooser.answers.push_back(lfg);
    CMainApp::Options options = ProgramOptions({lfg});
    options.chooser = &chooser;
    const QRect placed(120, 40, 480, 310);
    {
        CMainApp program(options);
        CMainFrame* frame = ShowProgram(program);
        ASSERT_NE(frame, nullptr);
        FrameLocation& location = Location(program);
        ASSERT_EQ(location.Manager().GroupCount(), 3u) << Questions();
        const char* titles[3] = {"1. West - Located AE run-on / Time, [s]",
                                 "2. Zones - Selected AE pack run-on / Time, [s]",
                                 "3. Tank - Located AE run-on / Time, [s]"};
        for (std::uint32_t g = 0; g < 3; ++g) {
            CLocPlotWnd* plot = location.GroupWindows(g)->RunOn();
            ASSERT_NE(plot, nullptr) << "group " << g + 1;
            EXPECT_EQ(plot->TitleText(), titles[g]);
            EXPECT_EQ(location.FindGroupOfWindow(plot), int(g));
        }
        if (const char* out = std::getenv("AE_PNG_DIR"))
            frame->grab().save(QString::fromStdString((fs::path(out) / "runon-frame.png").string()));
        location.GroupWindows(0)->RunOn()->setGeometry(placed);
        // The operator saves the scheme from its set-up and leaves it with OK.
        DialogRunner::ScopedScript setup("CLinearLocSetupDlg", [](QDialog& d) {
            auto& dialog = static_cast<CLinearLocSetupDlg&>(d);
            QTest::mouseClick(dialog.item<QAbstractButton>(CLinearLocSetupDlg::IDC_SAVE), Qt::LeftButton);
            return DialogRunner::pressOk(dialog);
        });
        FindAction(*frame, "&Edit current location")->trigger();
        ASSERT_NE(location.GroupWindows(0)->RunOn(), nullptr);
        EXPECT_EQ(location.GroupWindows(0)->RunOn()->geometry(), placed);
    }
    // The program went without its exit questions, which close the driver: the rig does.
    Pelkor_Close();
    CMainApp program(options);
    ASSERT_NE(ShowProgram(program), nullptr);
    FrameLocation& location = Location(program);
    ASSERT_EQ(location.Manager().GroupCount(), 3u) << Questions();
    ASSERT_NE(location.GroupWindows(0)->RunOn(), nullptr);
    EXPECT_EQ(location.GroupWindows(0)->RunOn()->geometry(), placed);
    EXPECT_NE(location.GroupWindows(1)->RunOn()->geometry(), placed);
}

TEST_F(RunOnWindowTest, TheRunOnPlotShowsOnItsGroupsPageOnly)
{
    CMainApp program(ProgramOptions());
    CMainFrame* frame = ShowProgram(program);
    ASSERT_NE(frame, nullptr);
    // The operator's desktop has two pages; the group lives on the second.
    for (CMyWnd* window : frame->Windows())
        window->RemapPages(2, {{0, 0}});
    frame->Pages() = loc_test::TwoPages();
    frame->ShowPage(0, true);
    TAG_LOC_GROUP line = loc_test::LinearGroup("West", 0);
    line.RunOnWindowOn = 1;
    line.Page = 1;
    const fs::path lfg = dir / "paged.lfg";
    loc_test::WriteLfg(lfg, {line});
    FrameLocation& location = Location(program);
    location.OpenLocFile(lfg, 0);
    ASSERT_EQ(location.Manager().GroupCount(), 1u) << Questions();
    CLocPlotWnd* plot = location.GroupWindows(0)->RunOn();
    ASSERT_NE(plot, nullptr);
    EXPECT_FALSE(plot->isVisible());
    frame->ShowPage(1, false);
    EXPECT_TRUE(plot->isVisible());
    frame->ShowPage(0, false);
    EXPECT_FALSE(plot->isVisible());
}

} // namespace
