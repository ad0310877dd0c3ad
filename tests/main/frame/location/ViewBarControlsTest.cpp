// The view bar's buttons and the profile box of the operator's program, clicked as the operator
// does against the real kernel and the module emulator: the Filter button edits the location
// filter of the group chosen in the group box, the time button switches the elapsed time
// between hours, minutes and seconds and seconds alone, and choosing a hardware profile
// recolours the location maps' sensors and brings the channel panel up to date.
#include "tests/main/frame/LiveFrameTest.h"
#include "tests/main/location/LinearSchemeFiles.h"

#include "kernel/core/CKernel.h"
#include "main/frame/app/FrameLocation.h"
#include "main/frame/app/LocGroupWindows.h"
#include "main/frame/app/MainFrameHost.h"
#include "main/frame/bars/CChannelColorBox.h"
#include "main/frame/bars/CChannelPanelView.h"
#include "main/frame/bars/CProfileBox.h"
#include "main/frame/bars/CViewBar.h"
#include "main/graphs/CGraphWnd.h"
#include "main/graphs/CLocMapWnd.h"
#include "main/location/CLocCalc.h"
#include "main/location/CLocalMan.h"
#include "main/locsetup/CLocFilterDlg.h"
#include "SaveRendering.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

namespace {

namespace fs = std::filesystem;
using loc_test::LinearGroup;
using loc_test::WriteLfg;

constexpr std::uint32_t kChannels = 4;

// Counts the paintings of a widget.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

class ViewBarControlsTest : public LiveFrameTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartRig(kChannels, 4848)); }
    void TearDown() override
    {
        if (frame != nullptr)
            frame->EndSession();
        app.reset();
        LiveFrameTest::TearDown();
    }

    // The program shown with a location file of two linear groups on the command line: "West"
    // on channels 1 and 2, "East" on 3 and 4, which writes its located events to a file.
    void OpenTwoGroups()
    {
        const fs::path lfg = dir / "plant.lfg";
        WriteLfg(lfg, {LinearGroup("West", 0), LinearGroup("East", 2, (dir / "east.qrd").string())});
        ASSERT_NO_FATAL_FAILURE(Open({lfg}));
        ASSERT_EQ(Manager().GroupCount(), 2u) << Questions();
    }

    // The program shown with the files on its command line.
    void Open(const std::vector<fs::path>& files)
    {
        app = std::make_unique<CMainApp>(ProgramOptions(files));
        frame = ShowProgram(*app);
        ASSERT_NE(frame, nullptr);
        host = dynamic_cast<MainFrameHost*>(app->Frame());
        ASSERT_NE(host, nullptr);
        viewBar = frame->findChild<CViewBar*>();
        ASSERT_NE(viewBar, nullptr);
    }

    CLocalMan& Manager() { return host->Location()->Manager(); }

    // The operator picks an entry of the view bar's group box.
    void ChooseGroup(int index)
    {
        QComboBox& box = viewBar->GroupBox();
        box.setCurrentIndex(index);
        emit box.activated(index);
    }

    // Clicks Filter; the filter dialog, when it shows, gets `act` and its answer. How often it
    // showed.
    int ClickFilter(const std::function<int(CLocFilterDlg&)>& act)
    {
        int shown = 0;
        DialogRunner::ScopedScript script("CLocFilterDlg", [&](QDialog& d) {
            ++shown;
            return act(static_cast<CLocFilterDlg&>(d));
        });
        QTest::mouseClick(&viewBar->FilterButton(), Qt::LeftButton);
        return shown;
    }

    std::unique_ptr<CMainApp> app;
    CMainFrame* frame = nullptr;
    MainFrameHost* host = nullptr;
    CViewBar* viewBar = nullptr;
};

TEST_F(ViewBarControlsTest, FilterEditsTheLocationFilterOfTheChosenGroup)
{
    ASSERT_NO_FATAL_FAILURE(OpenTwoGroups());
    const auto keep = [](CLocFilterDlg& dialog) { return DialogRunner::pressCancel(dialog); };
    EXPECT_EQ(ClickFilter(keep), 0) << "no group chosen";

    ChooseGroup(0);
    std::string title;
    EXPECT_EQ(ClickFilter([&](CLocFilterDlg& dialog) {
                  title = dialog.windowTitle().toStdString();
                  dialog.item<QCheckBox>(CLocFilterDlg::IDC_X_ON)->click();
                  return DialogRunner::pressCancel(dialog);
              }),
              1);
    EXPECT_NE(title.find("[West]"), std::string::npos) << title;
    EXPECT_EQ(Manager().Group(0)->FilterOptions().xOn, 0) << "Cancel keeps the filter";

    ChooseGroup(1);
    const std::size_t asked = prompt.questions().size();
    EXPECT_EQ(ClickFilter([&](CLocFilterDlg& dialog) {
                  dialog.item<QCheckBox>(CLocFilterDlg::IDC_X_ON)->click();
                  dialog.item<QLineEdit>(CLocFilterDlg::IDC_X_LOWER)->setText("100");
                  dialog.item<QLineEdit>(CLocFilterDlg::IDC_X_UPPER)->setText("600");
                  SaveRendering(dialog, RenderPath("viewbar-group-filter.png"));
                  return DialogRunner::pressOk(dialog);
              }),
              1);
    const LocFilterOptions east = Manager().Group(1)->FilterOptions();
    EXPECT_EQ(east.xOn, 1);
    EXPECT_EQ(east.xMin, 100);
    EXPECT_EQ(east.xMax, 600);
    EXPECT_EQ(Manager().Group(0)->FilterOptions().xOn, 0) << "the other group is left alone";
    // No data file is open: nothing is located again, so no result file is offered.
    EXPECT_EQ(prompt.questions().size(), asked) << Questions();
    EXPECT_EQ(app->Kernel().m_bDataLoaded.load(), 0);
}

// Filter with no group chosen opens nothing and tells the operator why: no location scheme is
// open, or one is but none of its groups is chosen in the view bar.
struct NoGroupCase {
    const char* name;
    bool scheme;
    const char* told;
};

const NoGroupCase kNoGroupCases[] = {
    {"NoLocationScheme", false, "No groups formed!"},
    {"NoGroupChosen", true, "Choose the location group to filter in the view bar first."},
};

class FilterWithoutAGroupTest : public ViewBarControlsTest, public ::testing::WithParamInterface<NoGroupCase> {};

TEST_P(FilterWithoutAGroupTest, SaysWhyItFiltersNothing)
{
    const NoGroupCase& c = GetParam();
    if (c.scheme)
        ASSERT_NO_FATAL_FAILURE(OpenTwoGroups());
    else
        ASSERT_NO_FATAL_FAILURE(Open({}));
    ASSERT_LT(viewBar->LocGroup(), 0);
    const std::size_t asked = prompt.count();
    EXPECT_EQ(ClickFilter([](CLocFilterDlg& dialog) { return DialogRunner::pressCancel(dialog); }), 0);
    const auto questions = prompt.questions();
    ASSERT_EQ(questions.size(), asked + 1) << "the click told the operator nothing\n" << Questions();
    EXPECT_EQ(questions.back().text, c.told);
}

INSTANTIATE_TEST_SUITE_P(ViewBar, FilterWithoutAGroupTest, ::testing::ValuesIn(kNoGroupCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ViewBarControlsTest, TheTimeButtonSwitchesTheElapsedTimeBetweenHoursAndSeconds)
{
    ASSERT_NO_FATAL_FAILURE(OpenTwoGroups());
    QPushButton& time = viewBar->TimeButton();
    const QRegularExpression seconds("^\\d+''$");
    const QRegularExpression hms("^\\d\\d:\\d\\d:\\d\\d''$");
    QTest::mouseClick(&time, Qt::LeftButton);
    EXPECT_TRUE(seconds.match(time.text()).hasMatch()) << time.text().toStdString();
    QTest::mouseClick(&time, Qt::LeftButton);
    EXPECT_TRUE(hms.match(time.text()).hasMatch()) << time.text().toStdString();
}

TEST_F(ViewBarControlsTest, ChoosingAProfileRecoloursTheSensorsAndRefreshesTheChannelPanel)
{
    ASSERT_NO_FATAL_FAILURE(OpenTwoGroups());
    // The modules log in and their channels are the kernel's.
    ASSERT_TRUE(PrepareMeasurement(*frame, "Plant.qrd", 100000));
    CKernel& kernel = app->Kernel();
    // A second profile in which the first channel has a colour of its own and the second is
    // shown the other way; the first profile stays current.
    constexpr std::uint32_t kOwnColour = 0x00345678;
    const bool shownInFirst = kernel.H_IsShowedChannel(1) != 0;
    kernel.H_CopyProfile("Second", 1, 1);
    kernel.H_SetChannelColor(0, kOwnColour);
    kernel.H_ShowChannel(1);
    kernel.H_SetCurProfile(0);
    ASSERT_NE(kernel.H_GetChannelColor(0), kOwnColour);
    ASSERT_EQ(kernel.H_IsShowedChannel(1) != 0, shownInFirst);
    auto* box = frame->findChild<CProfileBox*>();
    ASSERT_NE(box, nullptr);
    box->Fill();
    ASSERT_EQ(box->count(), 2);
    CLocMapWnd* map = host->Location()->GroupWindows(0)->Map();
    ASSERT_NE(map, nullptr);
    const auto sensorColour = [map] { return map->Graph()->Model().Location().Layout().Sensors().at(0).colour; };
    ASSERT_NE(sensorColour(), kOwnColour);
    CChannelPanelView& panel = viewBar->Panel();
    ASSERT_EQ(panel.ChannelCount(), kChannels);
    ASSERT_EQ(panel.ShowCheck(1)->isChecked(), shownInFirst);
    PaintCounter painted(*panel.ColorBox(0));

    box->setCurrentIndex(1);
    emit box->activated(1);
    EXPECT_EQ(kernel.H_GetChannelColor(0), kOwnColour) << "the chosen profile is the kernel's";
    EXPECT_EQ(sensorColour(), kOwnColour) << "the map's sensor takes the channel's colour";
    EXPECT_EQ(panel.ShowCheck(1)->isChecked(), !shownInFirst) << "the panel shows the profile's choice";
    EXPECT_GT(painted.count, 0) << "the colour boxes were drawn again";
    SaveRendering(*frame, RenderPath("viewbar-profile-chosen.png"));
}

} // namespace
