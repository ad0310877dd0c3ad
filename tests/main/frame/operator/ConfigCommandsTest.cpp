// The configuration file commands of the "&File" menu as the operator meets them: the file
// saved under a new name is the configuration from then on.
#include "OperatorTest.h"
#include "tests/main/frame/ActivityHits.h"

#include "ActivateWindow.h"
#include "FullDisk.h"

#include "PdfFile.h"
#include "main/frame/app/FrameDiagramWindows.h"
#include "main/frame/app/FrameLocation.h"
#include "main/frame/app/LocGroupWindows.h"
#include "main/graphs/CLocMapWnd.h"
#include "main/location/CLocalMan.h"
#include "LinearSchemeFiles.h"
#include "main/frame/bars/CControlBars.h"
#include "main/frame/bars/CViewBar.h"
#include "kernel/hardware/COrvaneHard.h"
#include "main/frame/menu/MainCommands.h"
#include "main/graphs/CGraphFrameWnd.h"
#include "main/graphs/CGraphWnd.h"
#include "main/graphs/CHistWnd.h"
#include "main/graphs/CMyWnd.h"
#include "main/frame/app/FrameCriteria.h"
#include "main/post/criteria/CEntropyWnd.h"
#include "main/post/criteria/CStatCriterionDlg.h"
#include "main/post/windows/CWindowsMan.h"

#include <QFileDialog>
#include <QListWidget>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>

#include <algorithm>
#include <fstream>
#include <map>

namespace {

// The activity window, which the started desktop does not show.
constexpr int kAddedType = 8;

class ConfigCommandsTest : public OperatorTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartProgram(4601)); }

    // Save Config with the file dialog answered by the name.
    void SaveConfigAs(const std::filesystem::path& path)
    {
        ASSERT_TRUE(NameInFileDialogOf(path, [&] { Trigger(main_cmd::SaveConfig); }));
        ASSERT_TRUE(std::filesystem::exists(path)) << Questions();
    }

    // Open Config with the file dialog answered by the name.
    void OpenConfig(const std::filesystem::path& path)
    {
        ASSERT_TRUE(NameInFileDialogOf(path, [&] { Trigger(main_cmd::OpenConfig); }));
    }

    // A plate of three sensors opened as the location: its map shows.
    LocGroupWindows& OpenPlate()
    {
        const std::filesystem::path lfg = dir / "plate.lfg";
        loc_test::WriteLfg(lfg, {loc_test::PlateGroup()});
        FrameLocation& location = *host->Location();
        location.OpenLocFile(lfg, 0);
        return *location.GroupWindows(0);
    }

    // The titles of the windows shown in the window area, in its order.
    std::vector<std::string> ShownWindows() const
    {
        std::vector<std::string> shown;
        for (QMdiSubWindow* window : frame->MdiArea().subWindowList())
            if (window->isVisible())
                shown.push_back(window->windowTitle().toStdString());
        return shown;
    }

    // The questions asked since the first `from` that name the file.
    std::vector<std::string> QuestionsNaming(const std::filesystem::path& file, std::size_t from) const
    {
        const auto questions = prompt.questions();
        std::vector<std::string> found;
        for (std::size_t i = from; i < questions.size(); ++i)
            if (questions[i].text.find(file.string()) != std::string::npos)
                found.push_back(questions[i].text);
        return found;
    }
};

TEST_F(ConfigCommandsTest, TheNameSavedAsIsTheConfigurationTheExitSavesInto)
{
    const std::size_t asked = prompt.count();
    const std::string started = ReadFileText(ConfigPath());
    const std::filesystem::path walk = dir / "walk.cfg";
    ASSERT_NO_FATAL_FAILURE(SaveConfigAs(walk));
    const std::string saved = ReadFileText(walk);

    // A graph window added afterwards, as the Windows manager adds it, changes the
    // configuration (the window's blocks come in); leaving the program saves it. The
    // statistical criterion's window has no block: opening it changes nothing stored.
    Trigger(main_cmd::LocDynCriterion);
    ASSERT_NE(host->Diagrams()->LocDynWindow(), nullptr);
    frame->ToggleGraphWindow(kAddedType, 1);
    ASSERT_NE(frame->FindWindowByType(kAddedType), nullptr);
    Trigger(main_cmd::Exit);
    ASSERT_FALSE(frame->isVisible()) << Questions();
    frame = nullptr;

    EXPECT_TRUE(QuestionsNaming(ConfigPath(), asked).empty()) << Questions();
    EXPECT_FALSE(QuestionsNaming(walk, asked).empty()) << "the exit asks before it overwrites walk.cfg\n"
                                                         << Questions();
    EXPECT_TRUE(ReadFileText(ConfigPath()) == started) << "the configuration the program started with stays";
    EXPECT_TRUE(ReadFileText(walk) != saved) << "the added window's blocks went into walk.cfg";
}

// A configuration just saved is not changed: leaving the program at once asks nothing about it.
TEST_F(ConfigCommandsTest, LeavingRightAfterASaveAsksNothingAboutTheConfiguration)
{
    const std::filesystem::path saved = dir / "saved.cfg";
    ASSERT_NO_FATAL_FAILURE(SaveConfigAs(saved));
    const std::string bytes = ReadFileText(saved);
    const std::size_t asked = prompt.count();
    Trigger(main_cmd::Exit);
    ASSERT_FALSE(frame->isVisible()) << Questions();
    frame = nullptr;
    const auto questions = prompt.questions();
    for (std::size_t i = asked; i < questions.size(); ++i)
        EXPECT_EQ(questions[i].text.find("Configuration data was changed"), std::string::npos) << questions[i].text;
    EXPECT_TRUE(ReadFileText(saved) == bytes) << "nothing was saved again";
}

// Save Config over an existing configuration onto a disk that fills while the image is
// written: the operator is told once that the disk is full, and the old file keeps every byte;
// nothing of the failed save is left beside it. With room again the same save replaces it.
TEST_F(ConfigCommandsTest, ASaveOntoAFullDiskLeavesTheOldConfigurationAsItWas)
{
    const std::filesystem::path old = dir / "kept";
    std::filesystem::create_directory(old);
    const std::filesystem::path target = old / "tank.cfg";
    const std::string oldBytes(584, 'c');
    std::ofstream(target, std::ios::binary) << oldBytes;
    const std::size_t asked = prompt.count();
    {
        FullDisk full(old, 8192);
        // The overwrite question is answered Yes (the prompt's default).
        ASSERT_TRUE(NameInFileDialogOf(target, [&] { Trigger(main_cmd::SaveConfig); }));
    }
    const auto said = QuestionsNaming(target, asked);
    ASSERT_EQ(said.size(), 2u) << Questions();
    EXPECT_NE(said[0].find("exist.\nDo you want to overwrite it?"), std::string::npos) << said[0];
    EXPECT_NE(said[1].find("Disk full."), std::string::npos) << said[1];
    EXPECT_TRUE(ReadFileText(target) == oldBytes) << "the old configuration is cut to "
                                                  << std::filesystem::file_size(target) << " bytes";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(old), std::filesystem::directory_iterator()), 1);

    ASSERT_NO_FATAL_FAILURE(SaveConfigAs(target));
    EXPECT_GT(std::filesystem::file_size(target), oldBytes.size()) << "with room again the save replaces it";
    EXPECT_EQ(ReadFileText(target).substr(0, 4), std::string("\xCF\xCF\x15\x15", 4));
}

// The file dialog lists each file's size and date whole and in sight, also for a file of megabytes.
TEST_F(ConfigCommandsTest, TheFileDialogShowsSizesAndDatesWhole)
{
    std::ofstream(dir / "large.cfg").close();
    std::filesystem::resize_file(dir / "large.cfg", 10'852'000);
    std::vector<std::string> cut;
    int checked = 0;
    int widths = 0, view = 0;
    ASSERT_TRUE(WhileShown(
        "QFileDialog",
        [&](QWidget& window) {
            auto* details = window.findChild<QTreeView*>("treeView");
            ASSERT_NE(details, nullptr);
            QAbstractItemModel* model = details->model();
            ASSERT_TRUE(QTest::qWaitFor([&] { return model->rowCount(details->rootIndex()) >= 2; }, 5000));
            QTest::qWait(100);
            const QFontMetrics metrics(details->font());
            const int margin = details->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, details) + 1;
            for (int row = 0; row < model->rowCount(details->rootIndex()); ++row)
                for (int column = 1; column < model->columnCount(details->rootIndex()); ++column) {
                    const QString text = model->index(row, column, details->rootIndex()).data().toString();
                    ++checked;
                    if (metrics.horizontalAdvance(text) + 2 * margin > details->columnWidth(column))
                        cut.push_back(text.toStdString());
                }
            widths = details->header()->length();
            view = details->viewport()->width();
            SaveRendering(window, RenderPath("operator-file-dialog.png"));
            static_cast<QDialog&>(window).reject();
        },
        [&] { Trigger(main_cmd::SaveConfig); }));
    EXPECT_GT(checked, 0);
    EXPECT_TRUE(cut.empty()) << ::testing::PrintToString(cut);
    EXPECT_LE(widths, view) << "every column in sight without scrolling";
}

// Create Config, one line of four modules, and Cancel in the profiles dialog that follows:
// the configuration stays as it was, the first channel's oscilloscope with it.
TEST_F(ConfigCommandsTest, CancelledProfilesOfANewConfigurationKeepTheChannels)
{
    CKernel& kernel = program->Kernel();
    ASSERT_NO_FATAL_FAILURE(Prepared());
    ASSERT_NO_FATAL_FAILURE(OscOnForFirstChannel());
    const auto channels = kernel.GetHardPtr()->Topology()->channels;
    ASSERT_EQ(kernel.GetHardPtr()->GetModule(0)->Cur().osc[0].enabled, 1);

    const NewConfiguration made = CreateConfigOfFourModules(false, RenderPath("operator-new-config-profiles.png"));
    ASSERT_TRUE(made.finished) << "the wizard ran to its end";
    EXPECT_TRUE(made.okOffered) << "the new configuration's profiles can be confirmed";
    EXPECT_EQ(made.channelsProposed, 4u);
    EXPECT_TRUE(kernel.GetHardPtr()->Topology()->channels == channels) << "the channels are the ones before";
    EXPECT_EQ(kernel.GetHardPtr()->GetModule(0)->Cur().osc[0].enabled, 1) << "the oscilloscope stays on";
    EXPECT_EQ(host->Commands()->Bars().ViewBar().OscAllState(), CViewBar::Some) << "and its tick with it";
}

// The same with OK: the wizard's channels are the configuration.
TEST_F(ConfigCommandsTest, ConfirmedProfilesMakeTheNewConfiguration)
{
    CKernel& kernel = program->Kernel();
    ASSERT_NO_FATAL_FAILURE(Prepared());
    const auto channels = kernel.GetHardPtr()->Topology()->channels;
    const NewConfiguration made = CreateConfigOfFourModules(true, {});
    ASSERT_TRUE(made.finished);
    EXPECT_TRUE(made.setupOffered) << "the profile shown selected can be set up";
    ASSERT_EQ(kernel.H_GetMaxChannel(), 4u);
    EXPECT_FALSE(kernel.GetHardPtr()->Topology()->channels == channels) << "new channel objects";
}

// The operator's ways of setting the wizard's counts from the keyboard: each types into the
// shown wizard and ends it in its own way; a typed number counts as the arrows' would.
struct TypedWizard {
    const char* name;
    std::function<void(CCfgCreateDlg&)> type;
    std::uint32_t channels;
};

// Focuses a count of the shown wizard, selects its text and types over it.
void TypeInto(CCfgCreateDlg& wizard, int id, const char* keys)
{
    auto* edit = wizard.item<QLineEdit>(id);
    ASSERT_TRUE(FocusForTest(*edit));
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, keys);
}

void ClickFinish(CCfgCreateDlg& wizard)
{
    QTest::mouseClick(wizard.item<QPushButton>(CCfgCreateDlg::ID_NEXT), Qt::LeftButton);
}

const TypedWizard kTypedWizards[] = {
    {"ModulesTypedThenFinishClicked",
     [](CCfgCreateDlg& w) {
         TypeInto(w, CCfgCreateDlg::IDC_COUNT, "4");
         ClickFinish(w);
     },
     4},
    {"ModulesTypedThenEnter",
     [](CCfgCreateDlg& w) {
         TypeInto(w, CCfgCreateDlg::IDC_COUNT, "6");
         QTest::keyClick(w.item<QLineEdit>(CCfgCreateDlg::IDC_COUNT), Qt::Key_Return);
     },
     6},
    {"ModulesTypedThenTheUpArrow",
     [](CCfgCreateDlg& w) {
         TypeInto(w, CCfgCreateDlg::IDC_COUNT, "3");
         auto arrows = w.item(CCfgCreateDlg::IDC_COUNT_UPDOWN)->findChildren<QToolButton*>();
         ASSERT_EQ(arrows.size(), 2);
         QTest::mouseClick(arrows[0], Qt::LeftButton);
         ClickFinish(w);
     },
     4},
    // Finish pressed without the focus leaving the count (as its default button does).
    {"LinesAndSecondLineTypedThenFinishPressedInPlace",
     [](CCfgCreateDlg& w) {
         TypeInto(w, CCfgCreateDlg::IDC_LINES, "2");
         ASSERT_TRUE(FocusForTest(*w.Tree())) << "the operator goes on to the tree";
         QTreeWidgetItem* root = w.Tree()->topLevelItem(0);
         ASSERT_EQ(root->childCount(), 2) << "the tree shows the typed lines";
         QTreeWidgetItem* second = root->child(1);
         QTest::mouseClick(w.Tree()->viewport(), Qt::LeftButton, {}, w.Tree()->visualItemRect(second).center());
         ASSERT_EQ(w.itemText(CCfgCreateDlg::IDC_COUNT_LABEL), "Modules on line 2:");
         TypeInto(w, CCfgCreateDlg::IDC_COUNT, "5");
         SaveRendering(w, RenderPath("operator-wizard-typed.png"));
         w.item<QPushButton>(CCfgCreateDlg::ID_NEXT)->click();
     },
     5},
};

// File > Create Config, the modular system, counts typed on the keyboard, the profiles
// confirmed: the configuration has the modules typed.
TEST_F(ConfigCommandsTest, NumbersTypedIntoTheWizardCountAsTheArrowsDo)
{
    CKernel& kernel = program->Kernel();
    for (const TypedWizard& way : kTypedWizards) {
        SCOPED_TRACE(way.name);
        bool finished = false;
        std::uint32_t proposed = 0;
        DialogRunner::ScopedScript wizard("CCfgCreateDlg", [&](QDialog& d) {
            auto& w = static_cast<CCfgCreateDlg&>(d);
            w.OnNext();
            if (!ActivateForTest(w)) {
                ADD_FAILURE() << "the wizard is not active";
                return DialogRunner::pressCancel(d);
            }
            way.type(w);
            finished = QTest::qWaitFor([&] { return !w.isVisible(); }, kTimeoutMs) && w.result() == QDialog::Accepted;
            return finished ? plat::IDOK : DialogRunner::pressCancel(d);
        });
        DialogRunner::ScopedScript profiles("CProfileDlg", [&](QDialog& d) {
            proposed = kernel.H_GetMaxChannel();
            return DialogRunner::pressOk(d);
        });
        Trigger(main_cmd::CreateConfig);
        EXPECT_TRUE(finished) << "the wizard ended with Finish";
        EXPECT_EQ(proposed, way.channels) << "the profiles dialog is given the modules typed";
        EXPECT_EQ(kernel.H_GetMaxChannel(), way.channels);
    }
}

// Counts the window-state changes of the frame: each is a trip through the window manager,
// which may answer the steps of several out of their order.
class StateChangeCounter : public QObject {
public:
    explicit StateChangeCounter(QWidget& watched) { watched.installEventFilter(this); }
    int changes = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::WindowStateChange)
            ++changes;
        return QObject::eventFilter(watched, event);
    }
};

// A configuration saved and opened again: the desktop is as it was saved (the frame in its
// state, its window area whole, the location map, the criterion window and the graph windows
// shown) and the hit counter starts again with the graphs, as after New Measurement.
TEST_F(ConfigCommandsTest, AConfigurationOpenedAgainBringsBackItsDesktop)
{
    LocGroupWindows& plate = OpenPlate();
    ASSERT_NE(plate.Map(), nullptr);
    frame->ToggleGraphWindow(8, 1);
    Trigger(main_cmd::LocDynCriterion);
    ASSERT_NE(host->Diagrams()->LocDynWindow(), nullptr);
    ASSERT_NO_FATAL_FAILURE(Measure("measured.qrd", {}));
    CViewBar& bar = host->Commands()->Bars().ViewBar();
    ASSERT_FALSE(bar.CountField().text().trimmed().isEmpty());
    ASSERT_TRUE(frame->windowTitle().contains("measured")) << frame->windowTitle().toStdString();
    const std::vector<std::string> shown = ShownWindows();
    ASSERT_EQ(shown.size(), 3u);
    const bool maximised = frame->isMaximized();
    const QSize area = frame->MdiArea().size();

    const std::filesystem::path walk = dir / "walk.cfg";
    ASSERT_NO_FATAL_FAILURE(SaveConfigAs(walk));
    StateChangeCounter states(*frame);
    ASSERT_NO_FATAL_FAILURE(OpenConfig(walk));
    EXPECT_TRUE(WaitForWindowState([&] { return frame->isMaximized() == maximised; }));
    SaveRendering(*frame, RenderPath("operator-config-opened-again.png"));

    EXPECT_EQ(states.changes, 0) << "the frame stays in its state, without a detour through another";
    EXPECT_EQ(frame->MdiArea().size(), area) << "the window area fills the frame as before";
    EXPECT_EQ(ShownWindows(), shown);
    EXPECT_TRUE(plate.Map()->isVisible()) << "the location's map";
    EXPECT_TRUE(host->Diagrams()->LocDynWindow()->isVisible()) << "the criterion window";
    EXPECT_TRUE(bar.CountField().text().trimmed().isEmpty()) << bar.CountField().text().toStdString();
    EXPECT_FALSE(frame->windowTitle().contains("measured")) << "the title names no file of the data before";
}

// The marker lines are the data's that was shown: a configuration opened or created starts its
// time windows empty, without the lines of a measurement they no longer show.
TEST_F(ConfigCommandsTest, AConfigurationOpenedAgainDrawsNoMarkerOfTheDataBefore)
{
    constexpr int kActivityWindow = 6;
    frame->ToggleGraphWindow(kActivityWindow, 1);
    ASSERT_NO_FATAL_FAILURE(Prepare("marked.qrd", {}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Enabled(main_cmd::Start); }, kTimeoutMs)) << Questions();
    Trigger(main_cmd::Start);
    StartHits(200);
    ASSERT_TRUE(QTest::qWaitFor([&] { return program->Kernel().H_GetSumEvents() > 50; }, kTimeoutMs));
    ASSERT_TRUE(InsertMarker("Valve opened"));
    emulator->stopHits();
    Trigger(main_cmd::Stop);
    ASSERT_EQ(program->Kernel().GetSystemState(), 0u);
    const auto marked = [this] {
        std::size_t lines = 0;
        for (CMyWnd* window : frame->Windows())
            if (auto* graph = qobject_cast<CGraphFrameWnd*>(window); graph != nullptr && graph->Graph() != nullptr)
                lines += graph->Graph()->TimeMarkers().size();
        return lines;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return marked() > 0; }, kTimeoutMs)) << "the measurement's marker is drawn";

    const std::filesystem::path again = dir / "again.cfg";
    ASSERT_NO_FATAL_FAILURE(SaveConfigAs(again));
    ASSERT_NO_FATAL_FAILURE(OpenConfig(again));
    QTest::qWait(200);
    SaveRendering(*frame, RenderPath("operator-config-opened-no-marker.png"));
    EXPECT_EQ(marked(), 0u);
}

// How a configuration comes to replace the one whose data the windows show.
enum class NewConfig { Created, OpenedAgain };
// Where the windows' data came from.
enum class DataShown { Measured, Reviewed };

struct ForgetCase {
    const char* name;
    DataShown data;
    NewConfig config;
};

void PrintTo(const ForgetCase& c, std::ostream* os) { *os << c.name; }

class ConfigForgetsDataTest : public ConfigCommandsTest, public ::testing::WithParamInterface<ForgetCase> {
protected:
    // The values a window holds: the intervals of its lines and its points that count.
    static std::size_t Held(CGraphFrameWnd& window)
    {
        std::size_t held = 0;
        for (const GraphLine& line : window.Graph()->Model().Lines())
            held += line.numValues;
        for (const GraphSeries& s : window.Graph()->Model().Series())
            for (std::uint32_t i = 0; i < s.count && i < s.points.size(); ++i)
                held += s.points[i].y != 0.0 ? 1 : 0;
        return held;
    }

    // The places on the window's plot where its points are drawn.
    static std::vector<GdiPoint> PointPlaces(CGraphFrameWnd& window)
    {
        CGraphWnd& graph = *window.Graph();
        std::vector<GdiPoint> places;
        for (const GraphSeries& s : graph.Model().Series())
            for (std::uint32_t i = 0; i < s.count && i < s.points.size(); ++i)
                places.push_back(
                    graph.canvas().LPtoDP({graph.ToLogicalX(s.points[i].x), graph.ToLogicalY(s.points[i].y)}));
        return places;
    }

    // How many of the places show a point, rendered: a colour other than the plot's background
    // and grid, the two colours most of it shows.
    static int DrawnAt(CGraphFrameWnd& window, const std::vector<GdiPoint>& places, const QString& rendering)
    {
        CGraphWnd& graph = *window.Graph();
        graph.RepaintNow();
        const QImage image = graph.canvas().image().copy();
        SaveRendering(window, rendering);
        std::map<QRgb, int> colours;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                ++colours[image.pixel(x, y)];
        std::vector<std::pair<int, QRgb>> byCount;
        for (const auto& [colour, count] : colours)
            byCount.emplace_back(count, colour);
        std::sort(byCount.rbegin(), byCount.rend());
        const auto plain = [&](QRgb colour) {
            for (std::size_t i = 0; i < std::min<std::size_t>(2, byCount.size()); ++i)
                if (byCount[i].second == colour)
                    return true;
            return false;
        };
        int drawn = 0;
        for (const GdiPoint& at : places)
            drawn += image.valid(at.x, at.y) && !plain(image.pixel(at.x, at.y)) ? 1 : 0;
        return drawn;
    }

    // The activity against time, and an amplitude histogram added in the windows manager.
    void OpenGraphs()
    {
        frame->ToggleGraphWindow(kActivity, 1);
        DialogRunner::ScopedScript manager("CWindowsMan", [](QDialog& d) {
            static_cast<CWindowsMan&>(d).item<QPushButton>(CWindowsMan::IDC_ADD_HIST)->click();
            return DialogRunner::pressOk(d);
        });
        Trigger(main_cmd::WindowsManager);
        DialogRunner::ScopedScript criterion("CStatCriterionDlg", [](QDialog& d) {
            static_cast<CStatCriterionDlg&>(d).checkItem(CStatCriterionDlg::IDC_SHOW_RESULTS, true);
            return DialogRunner::pressOk(d);
        });
        Trigger(main_cmd::StatisticCriterion);
    }

    CHistWnd* Histogram() const
    {
        for (CMyWnd* window : frame->Windows())
            if (auto* histogram = dynamic_cast<CHistWnd*>(window))
                return histogram;
        return nullptr;
    }

    // A measurement long enough to give the criterion samples on every channel, once reviewed.
    void MeasureUntilSampled(const QString& dataName)
    {
        ASSERT_NO_FATAL_FAILURE(Prepare(dataName, {}));
        ASSERT_TRUE(QTest::qWaitFor([&] { return Enabled(main_cmd::Start); }, kTimeoutMs)) << Questions();
        Trigger(main_cmd::Start);
        StartHits(400);
        ASSERT_TRUE(QTest::qWaitFor([&] { return program->Kernel().H_GetSumEvents() > 1200; }, kTimeoutMs));
        emulator->stopHits();
        Trigger(main_cmd::Stop);
        ASSERT_EQ(program->Kernel().GetSystemState(), 0u);
        // The windows take the stop's last interval (the hits after the modules' last averaging
        // period) a moment after the stop: the activity window then stands for every hit.
        if (auto* activity = dynamic_cast<COnlineParamWnd*>(frame->FindWindowByType(kActivity)))
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    return frame_test::HitsOfRates(*activity, program->Kernel()) >= program->Kernel().H_GetSumEvents();
                },
                kTimeoutMs))
                << frame_test::HitsOfRates(*activity, program->Kernel()) << " of " << program->Kernel().H_GetSumEvents();
    }

    // The rendering of the case's window at its step.
    static QString Rendering(const std::string& step)
    {
        const std::string name = GetParam().name;
        return RenderPath(QString::fromStdString("operator-forget-" + name + "-" + step + ".png"));
    }

    static constexpr int kActivity = 6;
};

// Measured or reviewed data in a time window, an amplitude histogram, a plate's location map
// and the statistical criterion's window; then a configuration is created (its profiles confirmed) or opened: no
// window draws a point of the data before, as the counters show none.
TEST_P(ConfigForgetsDataTest, NoWindowDrawsTheDataOfBefore)
{
    const ForgetCase& c = GetParam();
    CLocMapWnd* map = OpenPlate().Map();
    ASSERT_NO_FATAL_FAILURE(OpenGraphs());
    auto* activity = dynamic_cast<CGraphFrameWnd*>(frame->FindWindowByType(kActivity));
    CHistWnd* histogram = Histogram();
    CEntropyWnd* criterion = host->Criteria()->EntropyWindow();
    ASSERT_TRUE(activity != nullptr && histogram != nullptr && criterion != nullptr);
    ASSERT_NO_FATAL_FAILURE(MeasureUntilSampled("before.qrd"));
    if (c.data == DataShown::Reviewed) {
        ASSERT_NO_FATAL_FAILURE(ReviewFile(DataFolder() / "before.qrd"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return Held(*criterion) > 4; }, kTimeoutMs)) << Questions();
    }
    const std::vector<GdiPoint> samples = PointPlaces(*criterion);
    ASSERT_GT(Held(*activity), 0u) << "the time window shows the data";
    ASSERT_GT(Held(*histogram), 0u) << "the histogram shows the data";
    const auto located = [&] { return map->Graph()->Model().Location().Located().Count(); };
    ASSERT_GT(located(), 0u) << "the plate's map shows located events";
    // The criterion evaluates a file it is shown, not the hits of a measurement.
    if (c.data == DataShown::Reviewed)
        ASSERT_GT(DrawnAt(*criterion, samples, Rendering("before")), 0) << "the criterion draws its samples";
    const std::uintmax_t fileSize = std::filesystem::file_size(DataFolder() / "before.qrd");

    if (c.config == NewConfig::Created) {
        ASSERT_TRUE(CreateConfigOfFourModules(true, {}).finished);
    } else {
        const std::filesystem::path again = dir / "again.cfg";
        ASSERT_NO_FATAL_FAILURE(SaveConfigAs(again));
        ASSERT_NO_FATAL_FAILURE(OpenConfig(again));
    }
    QTest::qWait(200);
    SaveRendering(*frame, Rendering("frame"));

    EXPECT_TRUE(host->Commands()->Bars().ViewBar().CountField().text().trimmed().isEmpty());
    activity = dynamic_cast<CGraphFrameWnd*>(frame->FindWindowByType(kActivity));
    ASSERT_NE(activity, nullptr);
    EXPECT_EQ(Held(*activity), 0u) << "the time window";
    SaveRendering(*activity, Rendering("activity"));
    histogram = Histogram();
    ASSERT_NE(histogram, nullptr);
    EXPECT_EQ(Held(*histogram), 0u) << "the histogram";
    EXPECT_EQ(located(), 0u) << "the plate's map";
    SaveRendering(*map, Rendering("map"));
    SaveRendering(*histogram, Rendering("histogram"));
    criterion = host->Criteria()->EntropyWindow();
    ASSERT_NE(criterion, nullptr);
    EXPECT_EQ(Held(*criterion), 0u) << "the statistical criterion's points";
    EXPECT_EQ(DrawnAt(*criterion, samples, Rendering("criterion")), 0) << "no sample of the data before drawn";
    EXPECT_EQ(std::filesystem::file_size(DataFolder() / "before.qrd"), fileSize) << "the recorded file stays whole";
}

// The same windows after a measurement, then Create Config cancelled at its profiles: nothing
// replaced the configuration, so the windows and the counters still show that measurement.
class CancelledConfigTest : public ConfigForgetsDataTest {};

TEST_F(CancelledConfigTest, ACancelledNewConfigurationLeavesTheWindowsAndCountersAsTheyWere)
{
    CLocMapWnd* map = OpenPlate().Map();
    ASSERT_NO_FATAL_FAILURE(OpenGraphs());
    auto* activity = dynamic_cast<CGraphFrameWnd*>(frame->FindWindowByType(kActivity));
    CHistWnd* histogram = Histogram();
    ASSERT_TRUE(activity != nullptr && histogram != nullptr);
    ASSERT_NO_FATAL_FAILURE(MeasureUntilSampled("before.qrd"));
    const std::size_t shown = Held(*activity);
    const std::size_t counted = Held(*histogram);
    const auto located = [&] { return map->Graph()->Model().Location().Located().Count(); };
    const std::size_t events = located();
    const QString count = host->Commands()->Bars().ViewBar().CountField().text();
    ASSERT_GT(shown, 0u);
    ASSERT_GT(events, 0u);

    ASSERT_TRUE(CreateConfigOfFourModules(false, {}).finished);
    QTest::qWait(200);
    SaveRendering(*frame, RenderPath("operator-cancelled-config-frame.png"));

    EXPECT_EQ(host->Commands()->Bars().ViewBar().CountField().text(), count);
    EXPECT_EQ(Held(*activity), shown) << "the time window";
    EXPECT_EQ(Held(*histogram), counted) << "the histogram";
    EXPECT_EQ(located(), events) << "the plate's map";
}

INSTANTIATE_TEST_SUITE_P(Cases, ConfigForgetsDataTest,
                         ::testing::Values(
                             ForgetCase{"MeasuredThenCreated", DataShown::Measured, NewConfig::Created},
                             ForgetCase{"MeasuredThenOpened", DataShown::Measured, NewConfig::OpenedAgain},
                             ForgetCase{"ReviewedThenCreated", DataShown::Reviewed, NewConfig::Created},
                             ForgetCase{"ReviewedThenOpened", DataShown::Reviewed, NewConfig::OpenedAgain}),
                         [](const ::testing::TestParamInfo<ForgetCase>& info) { return std::string(info.param.name); });

} // namespace
