// The "Classification" menu and the load line, as the operator meets them: the amplitude
// criterion the graphs read, the criterion windows each command opens and closes, the result
// name the statistical criterion proposes, and the load line that the locally-dynamic
// criterion weighs the events against.
#include "OperatorTest.h"

#include "main/frame/app/FrameCriteria.h"
#include "main/frame/app/FrameDiagramWindows.h"
#include "main/frame/app/FrameLoadLines.h"
#include "main/frame/menu/MainCommands.h"
#include "main/graphs/CGraphFrameWnd.h"
#include "main/graphs/CGraphWnd.h"
#include "main/graphs/CGridCtrl.h"
#include "main/graphs/CLoadLinesDlg.h"
#include "main/graphs/CLocDynWnd.h"
#include "main/graphs/CSHDiagramWnd.h"
#include "main/graphs/model/IGraphHost.h"
#include "common/ui/ImageCanvas.h"
#include "common/ui/RecordingCanvas.h"
#include "main/frame/app/FrameLocation.h"
#include "main/graphs/CLocMapWnd.h"
#include "main/graphs/CanvasText.h"
#include "main/graphs/model/ClassStatistics.h"
#include "main/frame/app/LocGroupWindows.h"
#include "main/locsetup/CLinearLocSetupDlg.h"
#include "main/post/criteria/CAmpCriterionDlg.h"
#include "main/post/criteria/CEntropyWnd.h"
#include "main/post/criteria/CStatCriterionDlg.h"
#include "tests/main/post/PostFiles.h"

#include "LinearSchemeFiles.h"

#include "common/TagFileHdr.h"
#include "common/TagMeasHeader.h"
#include "main/datafiles/CFileImageView.h"
#include "platform/BinaryFile.h"
#include "platform/DiskSpaceLimit.h"

#include <QListWidget>

#include <map>
#include <optional>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <iterator>

namespace {

using namespace post_files;

// The criterion's dialog answered by an operator who shows the result and saves it, afresh,
// into `result`.
DialogRunner::Script SaveCriterionResultInto(const std::filesystem::path& result)
{
    return [result](QDialog& d) {
        auto& criterion = static_cast<CStatCriterionDlg&>(d);
        criterion.checkItem(CStatCriterionDlg::IDC_SHOW_RESULTS, true);
        criterion.checkItem(CStatCriterionDlg::IDC_SAVE, true);
        criterion.checkItem(CStatCriterionDlg::IDC_DITTO, false);
        criterion.setItemText(CStatCriterionDlg::IDC_FILE, result.string());
        return DialogRunner::pressOk(d);
    };
}

class ClassificationCommandsTest : public OperatorTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartProgram(4501)); }

    // A data file of two hits opened for review, its reading over.
    std::filesystem::path Review(const std::string& name)
    {
        QrdWriter qrd(2, ReviewableHeader());
        qrd.Add(Hit(1000, 0, 0));
        qrd.Add(Hit(1001, 0, 1));
        const std::filesystem::path file = qrd.Save(dir / name);
        DialogRunner::ScopedScript header("CFileHeaderDlg", [](QDialog& d) { return DialogRunner::pressOk(d); });
        host->LoadDataFile(file, 0, 0);
        EXPECT_EQ(program->Kernel().m_bDataLoaded.load(), 1) << Questions() << KernelConsole(program->Kernel());
        EXPECT_TRUE(QTest::qWaitFor([&] { return !frame->IsReplaying(); }, kTimeoutMs));
        return file;
    }

    // The result name the statistical criterion's dialog shows at first (the dialog cancelled).
    std::string ProposedResult()
    {
        std::string shown;
        DialogRunner::ScopedScript dialog("CStatCriterionDlg", [&](QDialog& d) {
            shown = static_cast<CStatCriterionDlg&>(d).itemText(CStatCriterionDlg::IDC_FILE);
            return DialogRunner::pressCancel(d);
        });
        Trigger(main_cmd::StatisticCriterion);
        return shown;
    }

    // The reports of a table read, among the boxes shown so far.
    int LineReports() const
    {
        const auto questions = prompt.questions();
        return static_cast<int>(std::count_if(questions.begin(), questions.end(),
                                              [](const auto& q) { return q.text.rfind("Name: ", 0) == 0; }));
    }

    FrameLoadLines& LoadLines() { return *host->LoadLines(); }
    FrameDiagramWindows& Diagrams() { return *host->Diagrams(); }
};

TEST_F(ClassificationCommandsTest, WithoutItsBlockTheAmplitudeCriterionHasTheDefaultsTheGraphsRead)
{
    std::uint32_t length = 0;
    ASSERT_EQ(program->Kernel().GetBlockPtr_T(40, &length), nullptr) << "the rig's configuration has no block 40";
    const TAG_AMP_CRITERION c = frame->Environment().host.AmpCriterion();
    // Off, manual limits, location-amplitude, no material or object type, A1 100, A2 90, N1 3,
    // N2 10.
    const std::vector<std::int64_t> shown = {c.shown, c.word1, c.variant, c.words3[0], c.words3[1],
                                             c.a1,    c.a2,    c.n1,      c.n2};
    EXPECT_EQ(shown, (std::vector<std::int64_t>{0, 1, 0, -1, -1, 100, 90, 3, 10}));
}

// Classes are those of located events: asked for on a reviewed file without a location
// scheme, the criterion says so rather than showing nothing anywhere.
TEST_F(ClassificationCommandsTest, TheAmplitudeCriterionWithoutALocationSaysWhereItsClassesWouldShow)
{
    Review("noloc.qrd");
    DialogRunner::ScopedScript dialog("CAmpCriterionDlg", [](QDialog& d) {
        static_cast<CAmpCriterionDlg&>(d).checkItem(CAmpCriterionDlg::IDC_SHOW_RESULTS, true);
        return DialogRunner::pressOk(d);
    });
    const std::size_t asked = prompt.questions().size();
    Trigger(main_cmd::AmpCriterion);
    EXPECT_EQ(frame->Environment().host.AmpCriterion().shown, 1);
    ASSERT_EQ(prompt.questions().size(), asked + 1);
    EXPECT_EQ(prompt.questions().back().text,
              "The amplitude criterion classes located events: its classes are written into the location maps. "
              "Open a location scheme to see them.");
}

TEST_F(ClassificationCommandsTest, LocallyDynamicCriterionTogglesItsWindowAndCheckMark)
{
    EXPECT_FALSE(Checked(main_cmd::LocDynCriterion));
    Trigger(main_cmd::LocDynCriterion);
    CLocDynWnd* window = Diagrams().LocDynWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(Checked(main_cmd::LocDynCriterion));
    EXPECT_EQ(window->TitleText(), "Locally-dynamic criterion power n / Time, [s]");
    EXPECT_EQ(window->size(), QSize(450, 300));
    EXPECT_NE(std::find(frame->Windows().begin(), frame->Windows().end(), window), frame->Windows().end());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    SaveRendering(*window, RenderPath("operator-locally-dynamic-criterion.png"));

    // Twice: the window it opened closes.
    Trigger(main_cmd::LocDynCriterion);
    EXPECT_EQ(Diagrams().LocDynWindow(), nullptr);
    EXPECT_FALSE(Checked(main_cmd::LocDynCriterion));
    EXPECT_TRUE(std::none_of(frame->Windows().begin(), frame->Windows().end(),
                             [](CMyWnd* w) { return qobject_cast<CLocDynWnd*>(w) != nullptr; }));
}

TEST_F(ClassificationCommandsTest, TheSHDiagramReadsALoadedFileAgainAndTheCriterionOnlyWithALoadLine)
{
    Review("shd.qrd");
    int headers = 0;
    DialogRunner::ScopedScript header("CFileHeaderDlg", [&](QDialog& d) {
        ++headers;
        return DialogRunner::pressOk(d);
    });
    Trigger(main_cmd::SHDiagram);
    ASSERT_NE(Diagrams().SHDiagramWindow(), nullptr);
    EXPECT_EQ(Diagrams().SHDiagramWindow()->TitleText(), "S-H Diagram");
    EXPECT_TRUE(Checked(main_cmd::SHDiagram));
    EXPECT_EQ(headers, 1) << "the loaded file is read again for the new window";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frame->IsReplaying(); }, kTimeoutMs));
    SaveRendering(*Diagrams().SHDiagramWindow(), RenderPath("operator-sh-diagram.png"));
    Trigger(main_cmd::SHDiagram);
    EXPECT_EQ(Diagrams().SHDiagramWindow(), nullptr);
    EXPECT_EQ(headers, 1) << "closing reads nothing";

    // No load line: the criterion has nothing to weigh, and the file is not read for it.
    Trigger(main_cmd::LocDynCriterion);
    EXPECT_EQ(headers, 1);
    Trigger(main_cmd::LocDynCriterion);
}

TEST_F(ClassificationCommandsTest, TheStatisticalCriterionProposesTheResultBesideTheDataFile)
{
    const std::filesystem::path data = Review("run5.qrd");
    const std::string base = (dir / "run5").string();
    StatCriterionSettings& settings = host->Criteria()->StatSettings();
    settings.resultFile = dir / "earlier.sta";
    EXPECT_EQ(ProposedResult(), base + ".sta");
    settings.resultFile.clear();
    EXPECT_EQ(ProposedResult(), base + ".txt");
    EXPECT_TRUE(settings.resultFile.empty()) << "the record keeps its own name without Ditto";

    // Some channels chosen among more than the kernel has now: those that still exist keep
    // their choice, and the count is theirs.
    const std::uint32_t channels = program->Kernel().H_GetMaxChannel();
    ASSERT_GE(channels, 2u);
    settings.channelSel.assign(channels + 3, 1);
    settings.channelSel[1] = 0;
    settings.selectedCount = static_cast<int>(channels + 2);
    ProposedResult();
    ASSERT_EQ(settings.channelSel.size(), channels);
    EXPECT_EQ(settings.channelSel[0], 1);
    EXPECT_EQ(settings.channelSel[1], 0);
    EXPECT_EQ(settings.selectedCount, static_cast<int>(channels - 1));
}

// Once a file's review is over, as before any measurement, the operator still chooses the
// channels the next evaluation takes: the set-up lists every channel, each labelled, the
// chosen ones checked.
TEST_F(ClassificationCommandsTest, TheStatisticalCriterionListsEveryChannelAfterTheReview)
{
    Review("run6.qrd");
    ASSERT_FALSE(frame->IsReplaying());
    ASSERT_EQ(program->Kernel().GetSystemState(), 0u);
    const std::uint32_t channels = program->Kernel().H_GetMaxChannel();
    ASSERT_GE(channels, 2u);
    StatCriterionSettings& settings = host->Criteria()->StatSettings();
    settings.channelSel.assign(channels, 1);
    settings.channelSel[1] = 0;
    settings.selectedCount = static_cast<int>(channels - 1);
    std::vector<std::pair<std::string, bool>> lines;
    DialogRunner::ScopedScript dialog("CStatCriterionDlg", [&](QDialog& d) {
        auto* list = static_cast<CStatCriterionDlg&>(d).item<QListWidget>(CStatCriterionDlg::IDC_CHANNELS);
        for (int row = 0; list != nullptr && row < list->count(); ++row)
            lines.emplace_back(list->item(row)->text().toStdString(), list->item(row)->checkState() == Qt::Checked);
        d.show();
        if (QTest::qWaitForWindowExposed(&d))
            SaveRendering(d, RenderPath("operator-stat-criterion.png"));
        return DialogRunner::pressCancel(d);
    });
    Trigger(main_cmd::StatisticCriterion);
    ASSERT_EQ(lines.size(), channels);
    EXPECT_EQ(lines[0].first, program->Kernel().H_GetChanString(0, 0, 1, -1));
    EXPECT_TRUE(lines[0].second);
    EXPECT_FALSE(lines[1].second);
}

// The criterion's window asked for once a measurement is prepared starts its evaluation with
// it: the result file is made at once, not only at the next start.
TEST_F(ClassificationCommandsTest, TheStatisticalCriterionShownWithAPreparedMeasurementStartsItsResultFile)
{
    ASSERT_NO_FATAL_FAILURE(Prepared("criterion.qrd"));
    ASSERT_EQ(program->Kernel().GetSystemState(), 0u);
    const std::filesystem::path result = dir / "criterion-result.txt";
    DialogRunner::ScopedScript dialog("CStatCriterionDlg", SaveCriterionResultInto(result));
    Trigger(main_cmd::StatisticCriterion);
    ASSERT_NE(host->Criteria()->EntropyWindow(), nullptr);
    EXPECT_TRUE(std::filesystem::exists(result)) << Questions();
    // Held as the measurement's files are: another program is told it is in use.
    EXPECT_TRUE(BinaryFile::IsRecordedInto(result));
}

TEST_F(ClassificationCommandsTest, ALoadLineIsReportedTruncatedAndOffWhenClearedWithoutAReport)
{
    // Values handed over as they are: truncated toward zero, the report shows them as read.
    FrameLoadLines::Table table;
    table.x = {1, 2};
    table.y = {-3.7, 5.25};
    table.lineName = "Pressure";
    table.shown = true;
    LoadLines().ApplyLoadLines(table);
    ASSERT_EQ(LoadLines().Points().size(), 2u);
    EXPECT_EQ(LoadLines().Points()[0].y, -3);
    EXPECT_EQ(LoadLines().Points()[1].y, 5);
    EXPECT_EQ(LoadLines().Minimum(), -3);
    EXPECT_EQ(LoadLines().Maximum(), 5);
    ASSERT_EQ(LineReports(), 1);
    EXPECT_EQ(prompt.questions().back().text, "Name: Pressure\n2 strings of data successfully read from a file.\n"
                                              "minimum value = -3.70, maximum value = 5.25.");

    // The dialog's table with two decimals: the points carry them, the report divides them out.
    Trigger(main_cmd::AdditionalLines);
    auto* dialog = qobject_cast<CLoadLinesDlg*>(Shown("CLoadLinesDlg"));
    ASSERT_NE(dialog, nullptr);
    dialog->Grid().SetRows(2);
    const auto set = [dialog](int row, int column, const char* text) {
        dialog->Grid().SetRow(row);
        dialog->Grid().SetCol(column);
        dialog->Grid().SetText(text);
    };
    set(1, 1, "10");
    set(1, 2, "12.5");
    set(2, 1, "20");
    set(2, 2, "99.75");
    QTest::mouseClick(dialog->item<QPushButton>(CLoadLinesDlg::IDC_APPLY), Qt::LeftButton);
    ASSERT_EQ(LoadLines().Points().size(), 2u);
    EXPECT_EQ(LoadLines().Points()[0].y, 1250);
    EXPECT_EQ(LoadLines().Points()[1].y, 9975);
    ASSERT_EQ(LineReports(), 2);
    EXPECT_NE(prompt.questions().back().text.find("minimum value = 12.50, maximum value = 99.75."), std::string::npos);
    EXPECT_EQ(LoadLines().Settings().shown, 1);

    // Clear All (confirmed) hands the line over with its show flag clear: off, no report.
    prompt.queueAnswer(plat::IDOK);
    QTest::mouseClick(dialog->item<QPushButton>(CLoadLinesDlg::IDC_CLEAR_ALL), Qt::LeftButton);
    EXPECT_EQ(LoadLines().Settings().shown, 0);
    EXPECT_EQ(LineReports(), 2);
    QTest::mouseClick(dialog->item<QPushButton>(CLoadLinesDlg::IDC_CLOSE), Qt::LeftButton);
}

// The load line's record goes into the configuration with the desktop and comes back with it;
// a record that the graphs' additional-line dialog wrote reaches the windows at once.
TEST_F(ClassificationCommandsTest, TheLoadLineRecordIsSavedWithTheDesktopAndRestoredWithIt)
{
    CKernel& kernel = program->Kernel();
    std::uint32_t length = 0;
    ASSERT_TRUE(frame->SaveState());
    EXPECT_EQ(kernel.GetBlockPtr_T(FrameLoadLines::CFG_BLOCK_LOAD_LINES, &length), nullptr) << "no line, no block";

    FrameLoadLines::Table table;
    table.x = {1, 2};
    table.y = {150, 250};
    table.lineName = "Pressure";
    table.fileName = "p.txt";
    table.thickness = -2;
    table.colour = 0x123456;
    table.shown = true;
    table.exponent = 1;
    LoadLines().ApplyLoadLines(table);
    ASSERT_TRUE(frame->SaveState());
    const std::uint8_t* block = kernel.GetBlockPtr_T(FrameLoadLines::CFG_BLOCK_LOAD_LINES, &length);
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(length, 552u);
    std::vector<std::uint8_t> bytes(block, block + length);
    EXPECT_EQ(At<std::int32_t>(bytes, 0), 1);
    EXPECT_EQ(At<std::int32_t>(bytes, 4), 0);
    EXPECT_EQ(ReadCfgUtf8(bytes.data() + 16, 260), "Pressure");
    EXPECT_EQ(ReadCfgUtf8(bytes.data() + 276, 260), "p.txt");
    EXPECT_EQ(At<std::int32_t>(bytes, 536), -2) << "widened with its sign";
    EXPECT_EQ(At<std::uint32_t>(bytes, 540), 0x123456u);
    EXPECT_EQ(At<double>(bytes, 544), 1.0);

    // The graphs' own record (its second word set) in the configuration.
    frame->ToggleGraphWindow(6, 1);
    auto* window = qobject_cast<CGraphFrameWnd*>(frame->FindWindowByType(6));
    ASSERT_NE(window, nullptr);
    bytes[4] = 1;
    WriteCfgUtf8("Flow", bytes.data() + 16, 260);
    kernel.RemoveBlock(FrameLoadLines::CFG_BLOCK_LOAD_LINES);
    kernel.UpdateConfigBlock(FrameLoadLines::CFG_BLOCK_LOAD_LINES, bytes.data(),
                             static_cast<std::uint32_t>(bytes.size()));
    ASSERT_TRUE(frame->RestoreState());
    EXPECT_EQ(ReadCfgUtf8(window->Graph()->Model().Additional().Settings().lineName, 260), "Flow");
}

// The criterion window weighs the events of a running measurement against the frame's load
// line: with the line on, its intervals get values.
TEST_F(ClassificationCommandsTest, TheLocallyDynamicCriterionWeighsTheEventsAgainstTheFramesLoadLine)
{
    FrameLoadLines::Table table;
    for (int t = 0; t < 600; ++t) {
        table.x.push_back(t);
        table.y.push_back(10.0 * (t % 7 + 1));
    }
    table.lineName = "Load";
    table.shown = true;
    LoadLines().ApplyLoadLines(table);
    Trigger(main_cmd::LocDynCriterion);
    CLocDynWnd* window = Diagrams().LocDynWindow();
    ASSERT_NE(window, nullptr);

    ASSERT_NO_FATAL_FAILURE(Prepared("LoadLine.qrd"));
    Trigger(main_cmd::Start);
    StartHits(100);
    const auto values = [window]() -> std::vector<std::int32_t> {
        const auto& lines = window->Graph()->Model().Lines();
        if (lines.empty())
            return {};
        return {lines[0].values.begin(), lines[0].values.begin() + lines[0].numValues};
    };
    const auto weighed = [&] {
        const auto v = values();
        return std::any_of(v.begin(), v.end(), [](std::int32_t value) { return value > 0; });
    };
    EXPECT_TRUE(QTest::qWaitFor(weighed, kTimeoutMs)) << "intervals: " << values().size();
    window->Graph()->RepaintNow();
    SaveRendering(*window, RenderPath("operator-locally-dynamic-criterion-running.png"));
    emulator->stopHits();
    Trigger(main_cmd::Stop);
}

} // namespace

namespace {

// A measurement recorded from the emulator, then opened for review as the operator does.
class RecordedClassificationTest : public OperatorTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartProgram(4502)); }

    void Record(const QString& name, std::uint64_t hits)
    {
        ASSERT_NO_FATAL_FAILURE(Prepare(name, {}));
        ASSERT_TRUE(QTest::qWaitFor([&] { return Enabled(main_cmd::Start); }, kTimeoutMs)) << Questions();
        Trigger(main_cmd::Start);
        StartHits(400);
        ASSERT_TRUE(QTest::qWaitFor([&] { return program->Kernel().H_GetSumEvents() > hits; }, kTimeoutMs));
        emulator->stopHits();
        Trigger(main_cmd::Stop);
        ASSERT_EQ(program->Kernel().GetSystemState(), 0u);
    }

    // Classification > Amplitude criterion with its classes shown, A2 = 1 dB and N2 = 1000:
    // the reviewed file is read again for it, its header confirmed.
    void ApplyAmplitudeCriterionToTheReview()
    {
        DialogRunner::ScopedScript dialog("CAmpCriterionDlg", [&](QDialog& d) {
            auto& criterion = static_cast<CAmpCriterionDlg&>(d);
            criterion.checkItem(CAmpCriterionDlg::IDC_SHOW_RESULTS, true);
            criterion.setItemText(CAmpCriterionDlg::IDC_A2, "1");
            criterion.setItemText(CAmpCriterionDlg::IDC_N2, "1000");
            return DialogRunner::pressOk(d);
        });
        {
            DialogRunner::ScopedScript header("CFileHeaderDlg", [](QDialog& d) { return DialogRunner::pressOk(d); });
            Trigger(main_cmd::AmpCriterion);
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return program->Kernel().m_bLoading == 0; }, kTimeoutMs));
    }

    // Location > Open location of a scheme of one group, its set-up confirmed.
    void OpenLocationFile(const std::filesystem::path& lfg)
    {
        DialogRunner::ScopedScript setup("CLinearLocSetupDlg", [](QDialog& d) { return DialogRunner::pressOk(d); });
        chooser.picks.push_back(lfg);
        Trigger(main_cmd::OpenLocation);
        ASSERT_EQ(host->Location()->Manager().GroupCount(), 1u) << Questions();
    }

    // The samples the file's hits per channel give, without overlap.
    std::uint32_t ExpectedSamples(std::uint32_t perSample)
    {
        std::map<std::uint16_t, std::uint32_t> hits;
        const std::filesystem::path file = DataFolder() / "stat.qrd";
        std::uint64_t first = 0;
        {
            BinaryFile data(file, BinaryFile::Mode::Read);
            CFileImageView image;
            EXPECT_EQ(image.Read(data, sizeof(TAG_FILE_HDR) + sizeof(TAG_MEAS_HEADER)), CFileImageView::Result::Ok);
            first = image.End();
        }
        for (const ReadRecord& r : Records(TempDir::ReadAll(file), first))
            if (r.kind == 5)
                ++hits[HitOf(r).channel];
        std::uint32_t samples = 0;
        for (const auto& [channel, count] : hits)
            samples += count / perSample + (count % perSample >= 16 ? 1 : 0);
        return samples;
    }

    // Every point lies on the entropy scale, its amplitude among the file's, and shows where
    // it lies.
    void ExpectPointsDrawn(CGraphFrameWnd& window, const char* rendering)
    {
        CGraphWnd& graph = *window.Graph();
        graph.RepaintNow();
        const QImage image = graph.canvas().image().copy();
        SaveRendering(window, RenderPath(rendering));
        const QRgb background = image.pixel(graph.canvas().LPtoDP({graph.ToLogicalX(50.0), graph.ToLogicalY(950.0)}).x,
                                            graph.canvas().LPtoDP({graph.ToLogicalX(50.0), graph.ToLogicalY(950.0)}).y);
        int drawn = 0;
        int points = 0;
        for (const GraphSeries& s : graph.Model().Series())
            for (std::uint32_t i = 0; i < s.count && i < s.points.size(); ++i) {
                const PointXY p = s.points[i];
                ++points;
                EXPECT_GT(p.x, 0.0);
                EXPECT_LE(p.x, 1000.0);
                EXPECT_GT(p.y, 0.0);
                EXPECT_LT(p.y, 1000.0);
                const GdiPoint at = graph.canvas().LPtoDP({graph.ToLogicalX(p.x), graph.ToLogicalY(p.y)});
                drawn += image.valid(at.x, at.y) && image.pixel(at.x, at.y) != background;
            }
        EXPECT_EQ(drawn, points) << "each point drawn where it lies";
    }

    // The boxes, in the canvas's pixels, of what the graph draws there (painted on the canvas's
    // mapping, or printed on the page kPage): the text `text`, and every other text and every
    // sensor's mark.
    struct Drawn {
        std::optional<QRect> text;
        std::vector<std::pair<std::string, QRect>> others;
    };
    static Drawn Boxes(CGraphWnd& graph, const GdiCanvas& on, bool print, const std::string& text)
    {
        RecordingCanvas canvas;
        canvas.SetMapMode(on.GetMapMode());
        canvas.SetWindowOrg(on.GetWindowOrg().x, on.GetWindowOrg().y);
        canvas.SetWindowExt(on.GetWindowExt().x, on.GetWindowExt().y);
        canvas.SetViewportOrg(on.GetViewportOrg().x, on.GetViewportOrg().y);
        canvas.SetViewportExt(on.GetViewportExt().x, on.GetViewportExt().y);
        if (print)
            graph.Draw(canvas, kPage, true);
        else
            graph.Paint(canvas, false);
        Drawn drawn;
        int marks = 0;
        for (const GdiCanvas::Primitive& p : canvas.primitives()) {
            if (p.shape == GdiCanvas::Shape::Text) {
                const GdiRect r = TextBox(canvas, p.font, p.points[0], p.textAlign, p.text);
                const QRect box(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
                if (p.text == text)
                    drawn.text = box;
                else
                    drawn.others.emplace_back(p.text, box);
            } else if (p.shape == GdiCanvas::Shape::Ellipse && p.points.size() == 2) {
                const GdiPoint a = canvas.LPtoDP(p.points[0]), b = canvas.LPtoDP(p.points[1]);
                drawn.others.emplace_back("sensor mark " + std::to_string(++marks),
                                          QRect(QPoint(a.x, a.y), QPoint(b.x, b.y)).normalized());
            }
        }
        return drawn;
    }

    // The text reads whole inside the image; its own pixels, those `shown` has anew over
    // `before`, lie in its box; neither its box nor its pixels meet a sensor's mark or name.
    static void ExpectClassClear(const QImage& before, const QImage& shown, const Drawn& drawn)
    {
        ASSERT_EQ(shown.size(), before.size());
        ASSERT_TRUE(drawn.text.has_value()) << "the class is written";
        ASSERT_GE(drawn.others.size(), 8u) << "four sensors, each with its mark and name";
        const QRect& box = *drawn.text;
        EXPECT_TRUE(shown.rect().contains(box)) << "the class reads whole inside the map";
        QRect written;
        std::map<std::string, int> covered;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                if (shown.pixel(x, y) == before.pixel(x, y))
                    continue;
                written |= QRect(x, y, 1, 1);
                for (const auto& [what, rect] : drawn.others)
                    covered[what] += rect.contains(x, y) ? 1 : 0;
            }
        EXPECT_GT(written.width() * written.height(), 20) << "the class is written";
        EXPECT_TRUE(box.adjusted(-1, -1, 1, 1).contains(written))
            << "drawn at (" << written.x() << ", " << written.y() << ") " << written.width() << " x "
            << written.height() << ", its box at (" << box.x() << ", " << box.y() << ") " << box.width() << " x "
            << box.height();
        for (const auto& [what, rect] : drawn.others) {
            EXPECT_FALSE(box.intersects(rect)) << "the class's box meets " << what;
            EXPECT_EQ(covered[what], 0) << "the class is written over " << what;
        }
    }

    // A printed map's place on its page.
    static constexpr GdiRect kPage{0, 0, 900, 600};

    std::uint32_t Points(CGraphFrameWnd& window)
    {
        std::uint32_t points = 0;
        for (const GraphSeries& s : window.Graph()->Model().Series())
            points += s.count;
        return points;
    }
};

// The operator reviews a recorded file and asks for the statistical criterion: every sample of
// the file is a point, drawn where its entropy and its amplitude put it; opening the file
// again evaluates it afresh.
TEST_F(RecordedClassificationTest, TheStatisticalCriterionPlotsTheSamplesOfAReviewedFile)
{
    ASSERT_NO_FATAL_FAILURE(Record("stat.qrd", 1500));
    ASSERT_NO_FATAL_FAILURE(ReviewFile(DataFolder() / "stat.qrd"));
    DialogRunner::ScopedScript dialog("CStatCriterionDlg", [&](QDialog& d) {
        static_cast<CStatCriterionDlg&>(d).checkItem(CStatCriterionDlg::IDC_SHOW_RESULTS, true);
        return DialogRunner::pressOk(d);
    });
    {
        DialogRunner::ScopedScript header("CFileHeaderDlg", [](QDialog& d) { return DialogRunner::pressOk(d); });
        Trigger(main_cmd::StatisticCriterion);
    }
    CEntropyWnd* window = host->Criteria()->EntropyWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return program->Kernel().m_bLoading == 0; }, kTimeoutMs));
    // 64 hits a sample, no overlap: each channel's hits give that many samples, its rest of
    // 16 or more one short sample more.
    const std::uint32_t expected = ExpectedSamples(64);
    ASSERT_GT(expected, 10u);
    EXPECT_EQ(Points(*window), expected) << Questions();
    ExpectPointsDrawn(*window, "operator-stat-criterion-recorded.png");

    ASSERT_NO_FATAL_FAILURE(ReviewFile(DataFolder() / "stat.qrd"));
    EXPECT_EQ(Points(*window), expected) << "opened again, the file is evaluated afresh";
    ExpectPointsDrawn(*window, "operator-stat-criterion-reopened.png");
}

// The statistical criterion's result file on a disk that fills while the reviewed file is
// evaluated: the failure is told once, naming the file, and the file keeps whole lines only
// (its header line and the rows before the failure).
TEST_F(RecordedClassificationTest, TheStatisticalCriterionsResultOnAFullDiskKeepsWholeRowsAndSaysSoOnce)
{
    ASSERT_NO_FATAL_FAILURE(Record("stat.qrd", 1500));
    ASSERT_NO_FATAL_FAILURE(ReviewFile(DataFolder() / "stat.qrd"));
    const std::filesystem::path folder = dir / "results";
    std::filesystem::create_directories(folder);
    const std::filesystem::path result = folder / "stat-result.txt";
    DialogRunner::ScopedScript dialog("CStatCriterionDlg", SaveCriterionResultInto(result));
    // Room for the header line and a few rows, not for all of them.
    struct Limit {
        Limit(const std::filesystem::path& folder) { DiskSpaceLimit::Set(folder, 12000); }
        ~Limit() { DiskSpaceLimit::Lift(); }
    } limit(folder);
    const std::size_t asked = prompt.questions().size();
    CEntropyWnd* window = nullptr;
    {
        DialogRunner::ScopedScript header("CFileHeaderDlg", [](QDialog& d) { return DialogRunner::pressOk(d); });
        Trigger(main_cmd::StatisticCriterion);
    }
    window = host->Criteria()->EntropyWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return program->Kernel().m_bLoading == 0; }, kTimeoutMs));
    std::size_t boxes = 0;
    for (std::size_t i = asked; i < prompt.questions().size(); ++i)
        boxes += prompt.questions()[i].text.find(result.string()) != std::string::npos ? 1 : 0;
    EXPECT_EQ(boxes, 1u) << Questions();
    EXPECT_NE(Questions().find("Disk full."), std::string::npos) << Questions();

    std::ifstream in(result, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    ASSERT_EQ(bytes.size() % 2, 0u);
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); i += 2)
        text += bytes[i + 1] == 0 ? bytes[i] : '?';
    const std::size_t headerEnd = text.find('\n');
    ASSERT_NE(headerEnd, std::string::npos) << "the header line is whole";
    const std::string rows = text.substr(headerEnd + 1);
    EXPECT_TRUE(rows.empty() || rows.ends_with("\r\n")) << "a row is cut: ..." << rows.substr(rows.size() > 80 ? rows.size() - 80 : 0);
    const auto written = std::count(rows.begin(), rows.end(), '\n');
    EXPECT_LT(std::uint32_t(written), Points(*window)) << "the disk took every row";
    std::cout << written << " of " << Points(*window) << " rows in the file\n";
}

// The operator opens a linear location, reviews a recorded file and ticks "Show
// classification results" with a critical amplitude below every event's: the file is read
// again and the location map writes the class its located events give.
TEST_F(RecordedClassificationTest, TheAmplitudeCriterionWritesTheClassIntoTheLocationMap)
{
    ASSERT_NO_FATAL_FAILURE(Record("stat.qrd", 1500));
    const std::filesystem::path lfg = dir / "line.lfg";
    TAG_LOC_GROUP line = loc_test::LinearGroup("Pipe", 0);
    line.SensorCount = 4;
    line.Sensors = {{0, 0, 0, 0, 0x0000FF}, {1, 0, 1000, 0, 0x00FF00}, {2, 0, 2000, 0, 0xFF0000},
                    {3, 0, 3000, 0, 0x00FFFF}};
    line.LengthMm = 3000;
    loc_test::WriteLfg(lfg, {line});
    ASSERT_NO_FATAL_FAILURE(OpenLocationFile(lfg));
    FrameLocation& location = *host->Location();
    ASSERT_NO_FATAL_FAILURE(ReviewFile(DataFolder() / "stat.qrd"));
    CLocMapWnd* map = location.GroupWindows(0)->Map();
    ASSERT_NE(map, nullptr);
    CGraphWnd& graph = *map->Graph();
    graph.RepaintNow();
    const QImage before = graph.canvas().image().copy();

    ASSERT_NO_FATAL_FAILURE(ApplyAmplitudeCriterionToTheReview());
    // Every located event lies above the critical amplitude, and not more than 1000 of them:
    // class 3.
    EXPECT_EQ(graph.Model().Location().Classes().CurrentClass(), 3) << Questions();
    graph.RepaintNow();
    const QImage shown = graph.canvas().image().copy();
    shown.save(RenderPath("operator-amplitude-criterion-map.png"));
    SaveRendering(*map, RenderPath("operator-amplitude-criterion-window.png"));
    // The class is written at the top right, above the bars, which the second reading drew
    // as the first.
    ASSERT_EQ(shown.size(), before.size());
    int written = 0;
    for (int y = 0; y < std::min(shown.height(), 40); ++y)
        for (int x = shown.width() * 2 / 3; x < shown.width(); ++x)
            written += shown.pixel(x, y) != before.pixel(x, y) ? 1 : 0;
    EXPECT_GT(written, 20) << "the class is written at the top right";
}

// The operator opens a square plate with a sensor in each corner, reviews a recorded file and
// ticks "Show classification results": the file is read again and the map writes its class
// where it reads whole, clear of every sensor's mark and name, the top right corner's too.
TEST_F(RecordedClassificationTest, TheAmplitudeCriterionsClassOnAPlateLeavesTheCornerSensorsNamesWhole)
{
    ASSERT_NO_FATAL_FAILURE(Record("plate.qrd", 1500));
    const std::filesystem::path lfg = dir / "plate.lfg";
    TAG_LOC_GROUP plate = loc_test::PlateGroup();
    plate.Sensors = {{0, 0, 0, 0, 0x0000FF}, {1, 0, 1000, 0, 0x00FF00}, {2, 0, 1000, 1000, 0xFF0000},
                     {3, 0, 0, 1000, 0x00FFFF}};
    plate.SensorCount = 4;
    plate.Triangles = {{{0, 1, 2}, {0, 1, 2}}, {{0, 2, 3}, {0, 2, 3}}};
    plate.CellCount = 2;
    loc_test::WriteLfg(lfg, {plate});
    ASSERT_NO_FATAL_FAILURE(OpenLocationFile(lfg));
    FrameLocation& location = *host->Location();
    ASSERT_NO_FATAL_FAILURE(ReviewFile(DataFolder() / "plate.qrd"));
    CLocMapWnd* map = location.GroupWindows(0)->Map();
    ASSERT_NE(map, nullptr);
    CGraphWnd& graph = *map->Graph();
    ASSERT_GT(graph.Model().Location().Located().Count(), 0u) << "the plate locates the file's events";
    graph.RepaintNow();
    const QImage before = graph.canvas().image().copy();
    ImageCanvas printedBefore(QSize(kPage.right, kPage.bottom));
    graph.Draw(printedBefore, kPage, true);

    ASSERT_NO_FATAL_FAILURE(ApplyAmplitudeCriterionToTheReview());
    EXPECT_EQ(frame->Environment().host.AmpCriterion().shown, 1) << Questions();
    const ClassStatistics& classes = graph.Model().Location().Classes();
    EXPECT_TRUE(classes.Shown()) << "the map shows the classes asked for";
    ASSERT_EQ(classes.CurrentClass(), 3) << Questions();
    graph.RepaintNow();
    const QImage shown = graph.canvas().image().copy();
    shown.save(RenderPath("operator-amplitude-criterion-plate-map.png"));
    SaveRendering(*map, RenderPath("operator-amplitude-criterion-plate-window.png"));
    ASSERT_EQ(shown.size(), before.size());

    ExpectClassClear(before, shown, Boxes(graph, graph.canvas(), false, "3 class"));

    // Printed, the map places its class as on screen.
    ImageCanvas page(QSize(kPage.right, kPage.bottom));
    graph.Draw(page, kPage, true);
    page.image().save(RenderPath("operator-amplitude-criterion-plate-printed.png"));
    ExpectClassClear(printedBefore.image(), page.image(), Boxes(graph, page, true, "3 class"));
}

// The locally-dynamic criterion opened on a reviewed file without a load line has nothing to
// weigh: it says so. Once a load line is applied the file is weighed, and the class labels
// read whole.
TEST_F(RecordedClassificationTest, TheLocallyDynamicCriterionOnAReviewedFileSaysWhyItIsEmptyUntilALoadLineIsApplied)
{
    ASSERT_NO_FATAL_FAILURE(Record("stat.qrd", 1500));
    ASSERT_NO_FATAL_FAILURE(ReviewFile(DataFolder() / "stat.qrd"));
    const std::size_t asked = prompt.questions().size();
    Trigger(main_cmd::LocDynCriterion);
    CLocDynWnd* window = host->Diagrams()->LocDynWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    window->Graph()->RepaintNow();
    SaveRendering(*window, RenderPath("operator-locally-dynamic-reviewed.png"));
    ASSERT_EQ(prompt.questions().size(), asked + 1) << Questions();
    EXPECT_EQ(prompt.questions().back().text, "The locally-dynamic criterion weighs the events against the load "
                                              "line. Load one with Additional lines to see its values.");

    // A load line over the file's seconds: the file is read again and its intervals weighed.
    FrameLoadLines::Table table;
    for (int t = 0; t < 600; ++t) {
        table.x.push_back(t);
        table.y.push_back(10.0 * (t % 7 + 1));
    }
    table.lineName = "Load";
    table.shown = true;
    {
        DialogRunner::ScopedScript header("CFileHeaderDlg", [](QDialog& d) { return DialogRunner::pressOk(d); });
        host->LoadLines()->ApplyLoadLines(table);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return program->Kernel().m_bLoading == 0; }, kTimeoutMs));
    CGraphWnd& graph = *window->Graph();
    graph.RepaintNow();
    SaveRendering(*window, RenderPath("operator-locally-dynamic-reviewed-load.png"));
    const auto& lines = graph.Model().Lines();
    ASSERT_FALSE(lines.empty());
    std::vector<std::int32_t> values(lines[0].values.begin(), lines[0].values.begin() + lines[0].numValues);
    EXPECT_TRUE(std::any_of(values.begin(), values.end(), [](std::int32_t v) { return v > 0; }))
        << "intervals: " << values.size();
    // Each class label lies whole inside the graph's range.
    RecordingCanvas canvas;
    graph.Paint(canvas, false);
    const AxisState y = graph.YAxis()->State();
    const int top = std::max(graph.ToLogicalY(y.maximum), graph.ToLogicalY(y.minimum));
    const int bottom = std::min(graph.ToLogicalY(y.maximum), graph.ToLogicalY(y.minimum));
    int labels = 0;
    for (const GdiCanvas::Primitive& p : canvas.primitives())
        if (p.shape == GdiCanvas::Shape::Text && p.text.find(" class") != std::string::npos) {
            ++labels;
            ASSERT_FALSE(p.points.empty());
            EXPECT_LE(p.points[0].y, top) << p.text << " sticks out above the graph";
            EXPECT_GT(p.points[0].y, bottom) << p.text;
        }
    EXPECT_GT(labels, 0);
}

} // namespace
