// File > Create config given up on the way, with a reviewed recording and a plate location
// open and an alarm on one of the plate's areas, or with a calibration's results: the program
// is as it was before the command.
// The wizard proposes fewer modules than the plate's sensors need, so the program asks whether
// to go on with the location; what that answer removes waits for the profiles to be confirmed.
#include "OperatorTest.h"

#include "ActivateWindow.h"
#include "LinearSchemeFiles.h"
#include "main/calibration/CalibrFile.h"
#include "main/calibration/TagClbSettings.h"
#include "main/calibration/ui/CCalibrWnd.h"
#include "main/frame/alarms/CAlarmMan.h"
#include "main/frame/alarms/CAlarmParamDlg.h"
#include "main/frame/alarms/CFrameAlarms.h"
#include "main/frame/app/FrameAlarms.h"
#include "main/frame/app/FrameCalibration.h"
#include "main/frame/app/FrameLocation.h"
#include "main/frame/app/LocGroupWindows.h"
#include "main/graphs/CGridCtrl.h"
#include "main/graphs/CGridDlg.h"
#include "main/graphs/CKeyComboBox.h"
#include "main/graphs/CLocMapWnd.h"
#include "main/location/CLocalMan.h"
#include "main/location/TagLocArea.h"
#include "main/locsetup/CLocAreaListDlg.h"
#include "tests/main/frame/location/LocFrameHelpers.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <cstring>
#include <ostream>

namespace {

namespace fs = std::filesystem;

constexpr const char* kLocationQuestion =
    "Created location schemes contains inaccessible channels!\n Do you want to continue work with current location?";
constexpr const char* kVelocityQuestion = "Created velocity/distance measurement scheme contains inaccessible "
                                          "channels!\n Do you want to continue work with current scheme?";

TAG_LOC_AREA NamedArea(const char* name)
{
    TAG_LOC_AREA area = MakeDefaultLocArea();
    std::memset(area.name, 0, sizeof area.name);
    std::memcpy(area.name, name, std::strlen(name));
    return area;
}

// What the operator sees of the program that a Create Config could change.
struct Seen {
    bool reviewing = false;
    bool filterOffered = false;
    bool headerOffered = false;
    std::string title;
    std::uint32_t channels = 0;
    std::vector<std::string> groups;
    std::vector<std::string> areas;
    // The area the alarm is tied to, as the alarms name it; empty when it names none.
    std::string alarmArea;
    std::vector<std::string> windows;
    std::size_t located = 0;
    // The calibration's results table, cell by cell, the packs it took and their counts per
    // emitter and receiver over both sets; empty and 0 without a calibration.
    std::vector<std::string> calibration;
    std::uint32_t calibrationPacks = 0;
    std::uint32_t calibrationCounts = 0;

    bool operator==(const Seen&) const = default;
};

void PrintTo(const Seen& s, std::ostream* os)
{
    *os << "{reviewing " << s.reviewing << ", Filter current file " << s.filterOffered << ", Show Header "
        << s.headerOffered << ", title \"" << s.title << "\", channels " << s.channels << ", groups "
        << ::testing::PrintToString(s.groups) << ", areas " << ::testing::PrintToString(s.areas) << ", alarm's area \""
        << s.alarmArea << "\", windows " << ::testing::PrintToString(s.windows) << ", located " << s.located
        << ", calibration " << ::testing::PrintToString(s.calibration) << ", " << s.calibrationPacks << " packs counted "
        << s.calibrationCounts << " times}";
}

// How the operator answers Create Config: where the wizard is left, how many modules it
// proposes, the answer to the location question, and how the profiles dialog is closed.
enum class WizardEnd { CancelAtType, CancelAtModules, Finish };
enum class ProfilesEnd { Ok, Cancel, Escape };

struct Answers {
    WizardEnd wizard = WizardEnd::Finish;
    int modules = 2;
    int locationAnswer = plat::IDNO;
    ProfilesEnd profiles = ProfilesEnd::Cancel;
};

class CancelledCreateConfigTest : public OperatorTest {
protected:
    static constexpr int kAreaCount = 2;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartProgram(4617));
        // Location > Open location: a plate of three sensors on channels 0 to 2, with two areas.
        TAG_LOC_GROUP plate = loc_test::PlateGroup();
        plate.AreasOn = 1;
        plate.Areas = {NamedArea("Weld"), NamedArea("Nozzle")};
        const fs::path lfg = dir / "plate.lfg";
        loc_test::WriteLfg(lfg, {plate});
        DialogRunner::ScopedScript setup("CLinearLocSetupDlg", [](QDialog& d) { return DialogRunner::pressOk(d); });
        chooser.picks.push_back(lfg);
        Trigger(main_cmd::OpenLocation);
        ASSERT_EQ(Manager().GroupCount(), 1u) << Questions();
    }

    CLocalMan& Manager() { return host->Location()->Manager(); }

    // A calibration counted live: a new measurement, Location > Open calibration of a scheme
    // over the four channels, each one emitting in turn, its options confirmed; Start, the
    // calibration started from its panel while the modules measure, stopped once it counted
    // some of their calibrators' pulses; then the measurement stopped.
    void CalibrateLive()
    {
        ASSERT_NO_FATAL_FAILURE(Prepared("calibrated.qrd"));
        CalibrConfig scheme;
        scheme.channels = kChannels;
        TAG_CLB_SETTINGS settings = TAG_CLB_SETTINGS::FromBytes(MakeDefaultClbSettings());
        settings.emitCount = 3;
        for (auto& q : settings.quality)
            q.passLevel = 0;
        settings.passLevelTotal = 0;
        scheme.settings = settings.ToBytes();
        scheme.lists[0] = scheme.lists[1] = {0, 1, 2, 3};
        const fs::path clb = dir / "vessel.clb";
        ASSERT_EQ(CalibrFile::Save(clb, scheme, 0, nullptr), CalibrFile::Result::Ok);
        chooser.picks.push_back(clb);
        {
            DialogRunner::ScopedScript options("CCalibrOptionsDlg",
                                               [](QDialog& d) { return DialogRunner::pressOk(d); });
            Trigger(main_cmd::OpenCalibration);
        }
        CCalibrWnd* results = host->Calibration()->ResultsWindow();
        ASSERT_NE(results, nullptr) << Questions();

        Trigger(main_cmd::Start);
        StartHits(20);
        Trigger(main_cmd::CalibrCalibration);
        Trigger(main_cmd::CalibrStart);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Now().calibrationPacks >= 3; }, kTimeoutMs))
            << Questions() << KernelConsole(program->Kernel());
        Trigger(main_cmd::CalibrStop);
        emulator->stopHits();
        Trigger(main_cmd::Stop);
        ASSERT_TRUE(QTest::qWaitFor([&] { return program->Kernel().GetSystemState() == 0; }, kTimeoutMs));
    }

    // Alarm Manager > Add > "Use location area" > the plate > Select > its second area > OK > OK.
    void AddAreaAlarm()
    {
        DialogRunner::ScopedScript pickArea("CLocAreaListDlg", [](QDialog& d) {
            static_cast<CLocAreaListDlg&>(d).Select({1});
            return DialogRunner::pressOk(d);
        });
        DialogRunner::ScopedScript newAlarm("CAlarmParamDlg", [](QDialog& d) {
            auto& alarm = static_cast<CAlarmParamDlg&>(d);
            constexpr std::int32_t kAmplitudeDb = 5;
            alarm.ParamList(0)->setCurrentIndex(alarm.ParamList(0)->FindKey(kAmplitudeDb));
            alarm.item<QAbstractButton>(CAlarmParamDlg::IDC_MARKER)->click();
            alarm.item<QAbstractButton>(CAlarmParamDlg::IDC_PICTURE)->click();
            alarm.item<QComboBox>(CAlarmParamDlg::IDC_GROUP)->setCurrentIndex(0);
            alarm.OnGroupChanged();
            alarm.item<QAbstractButton>(CAlarmParamDlg::IDC_AREA_SELECT)->click();
            return DialogRunner::pressOk(d);
        });
        DialogRunner::ScopedScript manager("CAlarmMan", [](QDialog& d) {
            static_cast<CAlarmMan&>(d).OnAdd();
            return DialogRunner::pressOk(d);
        });
        Trigger(main_cmd::AlarmManager);
        ASSERT_EQ(host->Alarms()->Alarms().Alarms().Count(), 1u) << Questions();
        ASSERT_EQ(Now().alarmArea, "Nozzle");
    }

    // A recording located on the plate, then opened for review.
    void ReviewRecording()
    {
        ASSERT_NO_FATAL_FAILURE(Prepare("before.qrd", {}));
        ASSERT_TRUE(QTest::qWaitFor([&] { return Enabled(main_cmd::Start); }, kTimeoutMs)) << Questions();
        Trigger(main_cmd::Start);
        StartHits(400);
        ASSERT_TRUE(QTest::qWaitFor([&] { return program->Kernel().H_GetSumEvents() > 1200; }, kTimeoutMs));
        emulator->stopHits();
        Trigger(main_cmd::Stop);
        ASSERT_EQ(program->Kernel().GetSystemState(), 0u);
        ASSERT_NO_FATAL_FAILURE(ReviewFile(DataFolder() / "before.qrd"));
        ASSERT_GT(Now().located, 0u) << "the plate's map shows the recording's events";
    }

    Seen Now()
    {
        Seen s;
        CKernel& kernel = program->Kernel();
        s.reviewing = kernel.m_bDataLoaded != 0;
        s.filterOffered = Enabled(main_cmd::FilterCurrentFile);
        s.headerOffered = Enabled(main_cmd::ShowHeader);
        s.title = frame->windowTitle().toStdString();
        s.channels = kernel.H_GetMaxChannel();
        CLocalMan& manager = Manager();
        for (std::uint32_t g = 0; g < manager.GroupCount(); ++g) {
            s.groups.push_back(manager.GroupName(g));
            for (const TAG_LOC_AREA& area : manager.Group(g)->Areas())
                s.areas.push_back(reinterpret_cast<const char*>(area.name));
        }
        if (const TAG_ALARM* alarm = host->Alarms()->Alarms().Alarms().Find(0)) {
            std::string name;
            int linked = 0;
            if (host->Alarms()->Location().AreaName(alarm->group, alarm->area, &name, &linked))
                s.alarmArea = name;
        }
        for (QMdiSubWindow* window : frame->MdiArea().subWindowList())
            if (window->isVisible())
                s.windows.push_back(window->windowTitle().toStdString());
        if (LocGroupWindows* plate = host->Location()->GroupWindows(0); plate != nullptr && plate->Map() != nullptr)
            s.located = plate->Map()->Graph()->Model().Location().Located().Count();
        if (CCalibrWnd* results = host->Calibration()->ResultsWindow()) {
            CGridCtrl& grid = results->GridDialog().Grid();
            for (int row = 0; row < grid.GetRows(); ++row)
                for (int col = 0; col < grid.GetCols(); ++col) {
                    grid.SetRow(row);
                    grid.SetCol(col);
                    s.calibration.push_back(grid.GetText());
                }
            const CCalibrResults& counted = results->Results();
            s.calibrationPacks = counted.packCounter;
            for (int set = 0; set < 2; ++set)
                for (std::uint32_t e = 0; e < counted.MemberCount() && counted.HasSet(set); ++e)
                    for (std::uint32_t r = 0; r < counted.MemberCount(); ++r)
                        s.calibrationCounts += counted.Count(set, e, r);
        }
        return s;
    }

    // File > Create config answered as told; the questions it asked.
    std::vector<std::string> CreateConfig(const Answers& a)
    {
        std::uint32_t proposed = 0;
        bool wizardShown = false;
        DialogRunner::ScopedScript wizard("CCfgCreateDlg", [&](QDialog& d) {
            wizardShown = true;
            auto& w = static_cast<CCfgCreateDlg&>(d);
            if (a.wizard == WizardEnd::CancelAtType)
                return DialogRunner::pressCancel(d);
            w.OnNext();
            for (int i = 0; i < a.modules; ++i)
                w.OnCountStep(-1);
            if (a.wizard == WizardEnd::CancelAtModules)
                return DialogRunner::pressCancel(d);
            w.OnNext();
            return w.result() == QDialog::Accepted ? plat::IDOK : plat::IDCANCEL;
        });
        DialogRunner::ScopedScript profiles("CProfileDlg", [&](QDialog& d) {
            proposed = program->Kernel().H_GetMaxChannel();
            switch (a.profiles) {
            case ProfilesEnd::Ok:
                return DialogRunner::pressOk(d);
            case ProfilesEnd::Cancel:
                return DialogRunner::pressCancel(d);
            case ProfilesEnd::Escape:
                d.show();
                EXPECT_TRUE(ActivateForTest(d));
                QTest::keyClick(&d, Qt::Key_Escape);
                EXPECT_FALSE(d.isVisible()) << "Escape closes the profiles";
                return d.result() == QDialog::Accepted ? plat::IDOK : plat::IDCANCEL;
            }
            return plat::IDCANCEL;
        });
        const std::size_t asked = prompt.count();
        // The test checks every question asked: the location's is the only one expected.
        prompt.setDefaultAnswer(a.locationAnswer);
        Trigger(main_cmd::CreateConfig);
        prompt.setDefaultAnswer(plat::IDYES);
        std::vector<std::string> questions;
        const auto all = prompt.questions();
        for (std::size_t i = asked; i < all.size(); ++i)
            questions.push_back(all[i].text);
        if (a.wizard == WizardEnd::Finish && wizardShown)
            EXPECT_EQ(proposed, std::uint32_t(a.modules)) << "the profiles dialog is given the modules proposed";
        return questions;
    }
};

struct CancelCase {
    const char* name;
    Answers answers;
    bool asksAboutTheLocation;
};

void PrintTo(const CancelCase& c, std::ostream* os) { *os << c.name; }

class CancelledWizardTest : public CancelledCreateConfigTest, public ::testing::WithParamInterface<CancelCase> {};

// Each way of giving the command up leaves the review, its menus and title, the plate, its
// areas, the alarm's area and the windows as they were.
TEST_P(CancelledWizardTest, LeavesTheProgramAsItWas)
{
    const CancelCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(ReviewRecording());
    ASSERT_NO_FATAL_FAILURE(AddAreaAlarm());
    const Seen before = Now();
    ASSERT_TRUE(before.reviewing && before.filterOffered && before.headerOffered);
    ASSERT_EQ(before.areas.size(), std::size_t(kAreaCount));

    const std::vector<std::string> questions = CreateConfig(c.answers);
    QTest::qWait(200);
    SaveRendering(*frame, RenderPath(QString("operator-create-config-") + c.name + ".png"));

    EXPECT_EQ(questions, c.asksAboutTheLocation ? std::vector<std::string>{kLocationQuestion}
                                                : std::vector<std::string>{});
    EXPECT_EQ(Now(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, CancelledWizardTest,
    ::testing::Values(CancelCase{"CancelAtTheType", {WizardEnd::CancelAtType}, false},
                      CancelCase{"CancelAtTheModules", {WizardEnd::CancelAtModules}, false},
                      CancelCase{"NoThenCancelInTheProfiles", {}, true},
                      CancelCase{"NoThenEscapeInTheProfiles", {.profiles = ProfilesEnd::Escape}, true},
                      CancelCase{"YesThenCancelInTheProfiles", {.locationAnswer = plat::IDYES}, true},
                      // Modules enough for the plate: nothing to ask.
                      CancelCase{"EnoughModulesThenCancelInTheProfiles", {.modules = 4}, false}),
    [](const ::testing::TestParamInfo<CancelCase>& info) { return std::string(info.param.name); });

// Confirmed, the new configuration is the live one: the review ends, and the location goes
// when the operator answered No, or stays with Yes.
TEST_F(CancelledCreateConfigTest, ConfirmedProfilesRemoveTheLocationOnlyAfterNo)
{
    ASSERT_NO_FATAL_FAILURE(ReviewRecording());
    ASSERT_NO_FATAL_FAILURE(AddAreaAlarm());
    const Seen before = Now();

    const std::vector<std::string> kept = CreateConfig({.locationAnswer = plat::IDYES, .profiles = ProfilesEnd::Ok});
    EXPECT_EQ(kept, std::vector<std::string>{kLocationQuestion});
    Seen now = Now();
    EXPECT_FALSE(now.reviewing) << "the live channels are the configuration";
    EXPECT_FALSE(now.filterOffered);
    EXPECT_EQ(now.channels, 2u);
    EXPECT_EQ(now.groups, before.groups) << "Yes keeps the location";
    EXPECT_EQ(now.areas, before.areas);
    EXPECT_EQ(now.alarmArea, "Nozzle");

    const std::vector<std::string> removed = CreateConfig({.modules = 1, .profiles = ProfilesEnd::Ok});
    EXPECT_EQ(removed, std::vector<std::string>{kLocationQuestion});
    now = Now();
    SaveRendering(*frame, RenderPath("operator-create-config-confirmed-no.png"));
    EXPECT_EQ(now.channels, 1u);
    EXPECT_TRUE(now.groups.empty()) << "No closes the location once the profiles are confirmed";
    EXPECT_EQ(Manager().LocationActive(), 0);
    EXPECT_EQ(now.alarmArea, "");
}

// A calibration counted live, then Create Config given up in the profiles, after fewer
// modules were proposed and after as many: the results table and its counts stay as they
// were. Confirmed, the new channels start the results afresh.
TEST_F(CancelledCreateConfigTest, TheCalibrationsResultsStayWhenTheProfilesAreCancelled)
{
    ASSERT_NO_FATAL_FAILURE(CalibrateLive());
    const Seen before = Now();
    ASSERT_GT(before.calibrationCounts, 0u);

    EXPECT_EQ(CreateConfig({}), std::vector<std::string>{kLocationQuestion});
    EXPECT_EQ(Now(), before) << "fewer modules, then Cancel";
    EXPECT_EQ(CreateConfig({.modules = 4}), std::vector<std::string>{});
    EXPECT_EQ(Now(), before) << "as many modules, then Cancel";
    SaveRendering(*host->Calibration()->ResultsWindow(), RenderPath("operator-create-config-calibration-kept.png"));

    EXPECT_EQ(CreateConfig({.locationAnswer = plat::IDYES, .profiles = ProfilesEnd::Ok}),
              std::vector<std::string>{kLocationQuestion});
    const Seen confirmed = Now();
    EXPECT_EQ(confirmed.channels, 2u);
    EXPECT_EQ(confirmed.calibrationPacks, 0u) << "the new channels start the results afresh";
    EXPECT_EQ(confirmed.calibrationCounts, 0u);
    EXPECT_EQ(host->Calibration()->ResultsWindow()->Results().ChannelCount(), 2u);
}

// A command given up, then the same command again: the second is asked afresh, and its
// confirmation removes what its own No answered.
TEST_F(CancelledCreateConfigTest, ASecondCreateConfigAfterACancelledOneAsksAgain)
{
    ASSERT_NO_FATAL_FAILURE(ReviewRecording());
    const Seen before = Now();
    EXPECT_EQ(CreateConfig({}), std::vector<std::string>{kLocationQuestion});
    ASSERT_EQ(Now(), before);

    EXPECT_EQ(CreateConfig({.profiles = ProfilesEnd::Cancel}), std::vector<std::string>{kLocationQuestion});
    EXPECT_EQ(Now(), before) << "cancelled twice";

    EXPECT_EQ(CreateConfig({.profiles = ProfilesEnd::Ok}), std::vector<std::string>{kLocationQuestion});
    EXPECT_TRUE(Now().groups.empty());
    EXPECT_FALSE(Now().reviewing);
}

// While acquisition runs the command is not offered; paused, it is, and it asks to stop the
// measurement first: No leaves the measurement to go on where it was, its location with it.
TEST_F(CancelledCreateConfigTest, APausedMeasurementGoesOnWhenCreateConfigMayNotStopIt)
{
    CKernel& kernel = program->Kernel();
    ASSERT_NO_FATAL_FAILURE(Prepare("paused.qrd", {}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Enabled(main_cmd::Start); }, kTimeoutMs)) << Questions();
    Trigger(main_cmd::Start);
    StartHits(200);
    ASSERT_TRUE(QTest::qWaitFor([&] { return kernel.H_GetSumEvents() > 100 && Now().located > 0; }, kTimeoutMs));
    EXPECT_FALSE(Enabled(main_cmd::CreateConfig)) << "not while acquisition runs";
    Trigger(main_cmd::Pause);
    ASSERT_TRUE(Enabled(main_cmd::CreateConfig)) << "offered while the measurement is paused";
    const Seen before = Now();

    EXPECT_EQ(CreateConfig({.locationAnswer = plat::IDNO}),
              std::vector<std::string>{"Are you sure you want to stop system work?"});
    // An interval received just before the pause may still be located meanwhile: none is lost.
    Seen now = Now();
    EXPECT_GE(now.located, before.located);
    now.located = before.located;
    EXPECT_EQ(now, before);

    Trigger(main_cmd::Pause);
    const std::uint64_t counted = kernel.H_GetSumEvents();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return kernel.H_GetSumEvents() > counted + 100 && Now().located > before.located; }, kTimeoutMs))
        << "the measurement goes on, and the plate locates it";
    emulator->stopHits();
    Trigger(main_cmd::Stop);
    EXPECT_EQ(kernel.GetSystemState(), 0u);
    EXPECT_EQ(Manager().GroupCount(), 1u);
}

// The velocity scheme beside the plate, on the last two channels: three modules keep the
// plate's channels, not the scheme's. Given up, the scheme stays; confirmed after No, it goes.
TEST_F(CancelledCreateConfigTest, TheVelocitySchemeGoesOnlyWithTheConfirmedConfiguration)
{
    ASSERT_NO_FATAL_FAILURE(Prepared());
    VelocityScheme scheme;
    scheme.channelA = 2;
    scheme.channelB = 3;
    scheme.d = 1000;
    const fs::path vfg = dir / "pipe.vfg";
    loc_test::WriteVfg(vfg, scheme);
    chooser.picks.push_back(vfg);
    {
        DialogRunner::ScopedScript dialog("CVelocityDlg", [](QDialog& d) { return DialogRunner::pressOk(d); });
        Trigger(main_cmd::OpenVelocity);
    }
    ASSERT_NE(Manager().Velocity(), nullptr) << Questions();
    const Seen before = Now();

    EXPECT_EQ(CreateConfig({.modules = 3}), std::vector<std::string>{kVelocityQuestion});
    EXPECT_NE(Manager().Velocity(), nullptr) << "given up: the scheme stays";
    EXPECT_TRUE(Enabled(main_cmd::CloseVelocity));
    EXPECT_EQ(Now(), before);

    EXPECT_EQ(CreateConfig({.modules = 3, .profiles = ProfilesEnd::Ok}), std::vector<std::string>{kVelocityQuestion});
    EXPECT_EQ(Manager().Velocity(), nullptr) << "confirmed after No: the scheme is closed";
    EXPECT_FALSE(Enabled(main_cmd::CloseVelocity));
    EXPECT_EQ(Now().groups, before.groups) << "the plate keeps its channels";
}

} // namespace
