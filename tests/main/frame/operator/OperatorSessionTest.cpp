// A whole session as a new operator runs it: New Measurement, Start, five seconds of hits
// from the modules, a time marker, Stop, File Open of the written file and its replay to the
// end. The graph windows then hold the hits the file holds, the marker is shown, and no
// dialog is left open. The markers' texts are the file's after the replay, stay when a
// location opened reads the file again, and New Measurement clears them.
#include "OperatorTest.h"

#include "LinearSchemeFiles.h"
#include "common/TagMeasHeader.h"
#include "main/datafiles/CFileImageView.h"
#include "main/frame/app/FrameAlarms.h"
#include "main/frame/app/FrameLocation.h"
#include "main/frame/measurement/CMarkerList.h"
#include "main/frame/measurement/CMeasDetailsDlg.h"
#include "main/frame/menu/MainCommands.h"
#include "main/graphs/CAxisWnd.h"
#include "main/graphs/CGraphFrameWnd.h"
#include "main/graphs/CGraphWnd.h"
#include "platform/BinaryFile.h"

#include <QDialog>
#include <QImage>
#include <QLineEdit>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Hits per interval and channel, and their sum per channel.
constexpr int kActivityWindow = 6;
constexpr int kActivitySumWindow = 7;

// The records of a data file of the kinds given, counted from its record stream.
std::uint64_t RecordsInFile(const std::filesystem::path& path, std::initializer_list<std::uint32_t> kinds)
{
    // Only a file whose image reads as Ok is walked; any other result counts as 0 records, so a
    // damaged or unreadable file makes the tests' expected counts fail.
    BinaryFile file(path.string(), BinaryFile::Mode::Read);
    CFileImageView image;
    if (image.Read(file, 96 + sizeof(TAG_MEAS_HEADER)) != CFileImageView::Result::Ok)
        return 0;
    std::uint64_t position = image.End();
    const std::uint64_t length = file.length();
    std::uint64_t hits = 0;
    // Each record is a four-byte tag and its body. Fewer than four bytes left at the end cannot
    // hold a tag and end the walk.
    while (position + 4 <= length) {
        std::uint32_t tag = 0;
        file.seek(position);
        file.readExact(&tag, sizeof tag);
        // The low half of the tag is the kind, the high half the body's length in bytes. A tag of
        // 0x00080005 is kind 5 with 8 bytes of body, so the next record begins 12 bytes further
        // on.
        const std::uint32_t kind = tag & 0xFFFF;
        const std::uint32_t body = tag >> 16;
        // A last record whose body runs past the end of the file is not counted.
        if (position + 4 + body > length)
            break;
        if (std::find(kinds.begin(), kinds.end(), kind) != kinds.end())
            ++hits;
        // The step is at least four bytes, so records without a body cannot hold the loop up.
        position += 4 + body;
    }
    return hits;
}

// Adds up the values as the lines store them, at most numValues of each line and never past its
// vector. The sum is in stored units: the caller multiplies it by the axis's ValueFactor to get
// hits.
std::int64_t SumOfLines(const CGraphFrameWnd& window)
{
    std::int64_t sum = 0;
    for (const GraphLine& line : window.Graph()->Model().Lines())
        for (std::uint32_t i = 0; i < line.numValues && i < line.values.size(); ++i)
            sum += line.values[i];
    return sum;
}

// The bars' values are compared with the file's hits as they are, without an axis factor.
std::int64_t SumOfBars(const CGraphFrameWnd& window)
{
    std::int64_t sum = 0;
    for (const GraphBar& bar : window.Graph()->Model().Bars())
        sum += bar.value;
    return sum;
}

class OperatorSessionTest : public OperatorTest {
protected:
    // A fatal failure while the program starts ends SetUp, and the test body is then not run, so
    // the tests can use program, frame and host without checking them.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartProgram(4501)); }
};

TEST_F(OperatorSessionTest, MeasureMarkStopOpenAndReplay)
{
    CKernel& kernel = program->Kernel();
    for (int type : {kActivityWindow, kActivitySumWindow})
        frame->ToggleGraphWindow(type, 1);
    auto* activity = qobject_cast<CGraphFrameWnd*>(frame->FindWindowByType(kActivityWindow));
    auto* sums = qobject_cast<CGraphFrameWnd*>(frame->FindWindowByType(kActivitySumWindow));
    ASSERT_TRUE(activity != nullptr && sums != nullptr);

    {
        // The script is in force only inside this block, which must therefore enclose the command
        // that opens the dialog.
        DialogRunner::ScopedScript details("CMeasDetailsDlg", [&](QDialog& d) {
            return FillDetails(d, DataFolder(), "Session.qrd", 100000);
        });
        Trigger(main_cmd::NewMeasurement);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return Enabled(main_cmd::Start); }, kTimeoutMs)) << Questions();
    Trigger(main_cmd::Start);
    // 50 hits a second on each of 4 channels for five seconds are about 1000 hits, well above the
    // 100 asked of the file below.
    StartHits(50);
    const auto started = std::chrono::steady_clock::now();
    QTest::qWait(2000);
    ASSERT_TRUE(InsertMarker("Valve opened"));
    // Waits for what is left of the five seconds, the time spent in the marker dialog included:
    // had it taken 300 ms, 2700 ms would remain.
    QTest::qWait(static_cast<int>(5000 - std::chrono::duration_cast<std::chrono::milliseconds>(
                                             std::chrono::steady_clock::now() - started)
                                             .count()));
    emulator->stopHits();
    Trigger(main_cmd::Stop);
    // The state is asked without waiting: Stop has to be complete when its command returns.
    ASSERT_EQ(kernel.GetSystemState(), 0u);

    const std::filesystem::path file = DataFolder() / "Session.qrd";
    // Kinds 0 and 5 are both counted as hits; kind 6 is a time marker and kind 7 a marker's text.
    const std::uint64_t recorded = RecordsInFile(file, {0, 5});
    ASSERT_GT(recorded, 100u);
    ASSERT_EQ(RecordsInFile(file, {6}), 1u) << "the time marker";
    chooser.picks = {file};
    ASSERT_TRUE(WhileShown(
        "CFileHeaderDlg", [](QWidget& window) { DialogRunner::pressOk(static_cast<QDialog&>(window)); },
        [&] { Trigger(main_cmd::DataOpen); }));
    // Not loading is also true before a reading begins, so the loaded flag is asked as well.
    ASSERT_TRUE(QTest::qWaitFor([&] { return kernel.m_bLoading == 0 && kernel.m_bDataLoaded == 1; }, kTimeoutMs));
    QTest::qWait(200);

    // The factor is a floating-point number, so the product is rounded before the exact
    // comparison. With a factor of 0.1, a stored sum of 10000 would stand for 1000 hits.
    EXPECT_EQ(std::llround(static_cast<double>(SumOfLines(*activity)) * activity->YAxis()->ValueFactor()),
              static_cast<std::int64_t>(recorded))
        << "hits per interval";
    EXPECT_EQ(SumOfBars(*sums), static_cast<std::int64_t>(recorded)) << "hits per channel";
    ASSERT_EQ(activity->Graph()->TimeMarkers().size(), 1u) << "the marker is shown";
    EXPECT_EQ(program->Frame() != nullptr, true);
    for (QWidget* widget : QApplication::topLevelWidgets())
        EXPECT_FALSE(widget->isVisible() && qobject_cast<QDialog*>(widget) != nullptr)
            << widget->metaObject()->className() << " left open";
    SaveRendering(*frame, RenderPath("operator-session-replayed.png"));

    // "Time markers" hides the marks in the time windows and shows them again.
    const auto drawn = [activity] { return activity->grab().toImage(); };
    // The reference picture is taken while the marks are shown. The replay is over and no hits
    // arrive, so the two switches below are what should change the window.
    const QImage withMarker = drawn();
    ASSERT_TRUE(Checked(main_cmd::TimeMarkers));
    Trigger(main_cmd::TimeMarkers);
    EXPECT_FALSE(Checked(main_cmd::TimeMarkers));
    EXPECT_NE(drawn(), withMarker) << "the mark is no longer drawn";
    SaveRendering(*activity, RenderPath("operator-session-markers-hidden.png"));
    Trigger(main_cmd::TimeMarkers);
    EXPECT_TRUE(Checked(main_cmd::TimeMarkers));
    EXPECT_EQ(drawn(), withMarker);
}

TEST_F(OperatorSessionTest, MarkerTextsComeBackFromTheReviewedFileAndANewMeasurementClearsThem)
{
    CKernel& kernel = program->Kernel();
    // A reference to the program's own list, so each later check sees its current content.
    const CMarkerList& markers = host->Alarms()->Markers();
    ASSERT_NO_FATAL_FAILURE(Prepare("Marked.qrd", {}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Enabled(main_cmd::Start); }, kTimeoutMs)) << Questions();
    Trigger(main_cmd::Start);
    StartHits(50);
    ASSERT_TRUE(QTest::qWaitFor([&] { return kernel.H_GetSumEvents() > 20; }, kTimeoutMs));
    // The empty text lies between two others on purpose: the file gets three markers but two
    // texts, and "Pump stopped" must come back at index 2 instead of sliding to 1.
    const std::vector<std::string> typed = {"Valve opened", "", "Pump stopped"};
    for (const std::string& text : typed)
        ASSERT_TRUE(InsertMarker(text.c_str()));
    emulator->stopHits();
    Trigger(main_cmd::Stop);
    ASSERT_EQ(kernel.GetSystemState(), 0u);
    ASSERT_EQ(markers.Count(), typed.size());

    const std::filesystem::path file = DataFolder() / "Marked.qrd";
    ASSERT_EQ(RecordsInFile(file, {6}), typed.size()) << "the time markers";
    ASSERT_EQ(RecordsInFile(file, {7}), 2u) << "the texts typed";
    chooser.picks = {file};
    ASSERT_TRUE(WhileShown(
        "CFileHeaderDlg", [](QWidget& window) { DialogRunner::pressOk(static_cast<QDialog&>(window)); },
        [&] { Trigger(main_cmd::DataOpen); }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return kernel.m_bLoading == 0 && kernel.m_bDataLoaded == 1; }, kTimeoutMs));
    // The list still held the measurement's three markers when the file was opened; a replay that
    // appended to them would give 6.
    ASSERT_EQ(markers.Count(), typed.size()) << "the file's markers, each once";
    for (std::size_t n = 0; n < typed.size(); ++n)
        EXPECT_EQ(markers.GetMarkerText(n), typed[n]) << n;

    // A location opened on the reviewed file reads it again for the location's windows.
    const std::filesystem::path lfg = DataFolder() / "plate.lfg";
    loc_test::WriteLfg(lfg, {loc_test::PlateGroup()});
    host->Location()->OpenLocFile(lfg, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return kernel.m_bLoading == 0; }, kTimeoutMs));
    ASSERT_EQ(markers.Count(), typed.size()) << "the markers the file was read with, each once";
    for (std::size_t n = 0; n < typed.size(); ++n)
        EXPECT_EQ(markers.GetMarkerText(n), typed[n]) << n;

    // The measurement is prepared but not started, so the clearing checked below is New
    // Measurement's work and not Start's.
    ASSERT_NO_FATAL_FAILURE(Prepare("Next.qrd", {}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Enabled(main_cmd::Start); }, kTimeoutMs)) << Questions();
    EXPECT_EQ(markers.Count(), 0u);
    // An index past the end gives an empty text, just as a marker without text does, which is why
    // the count is checked too.
    EXPECT_EQ(markers.GetMarkerText(0), "");
    for (CMyWnd* window : frame->Windows())
        if (auto* graph = qobject_cast<CGraphFrameWnd*>(window); graph != nullptr && graph->Graph() != nullptr)
            EXPECT_TRUE(graph->Graph()->TimeMarkers().empty());
}

} // namespace
