// The time windows as a new operator meets them: a measurement with a pause and a time marker,
// its replay together with its waveform file. The windows plot every interval at its time
// from the start, so the pause shows as a gap where the file has one, the marker stands on
// the data it was set on, and the cursor read-out's clock counts from the measurement's start.
#include "OperatorTest.h"

#include "main/frame/bars/CChannelPanelView.h"
#include "main/datafiles/ui/CFileHeaderDlg.h"
#include "main/frame/files/COscHeaderDlg.h"
#include "main/frame/app/FrameDiagramWindows.h"
#include "main/frame/menu/MainCommands.h"
#include "main/graphs/CAxisWnd.h"
#include "main/graphs/CGraphFrameWnd.h"
#include "main/graphs/CGraphWnd.h"
#include "main/graphs/CLocDynWnd.h"
#include "tools/acquisition-harness/lib/MeasurementReadBack.h"

#include <QLabel>
#include <QRegularExpression>

#include <chrono>
#include <cmath>
#include <ctime>
#include <utility>
#include <vector>

namespace {

// AE activity, maximum amplitude and events run-on: three time windows.
constexpr int kActivity = 6;
constexpr int kMaxAmplitude = 20;
constexpr int kRunOn = 8;
// Short intervals, so that a pause of a few seconds spans many. A replay steps over a short
// pause interval by interval and jumps a long one (more than ten intervals): one of each.
constexpr int kIntervalMs = 250;
const std::vector<int> kPausesMs = {1500, 4000};

class TimeWindowsTest : public OperatorTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartProgram(4621)); }

    std::vector<std::pair<double, double>> pauses;

    CGraphFrameWnd* Window(int type) const { return qobject_cast<CGraphFrameWnd*>(frame->FindWindowByType(type)); }

    // A measurement into Gap.qrd and Gap.osc with the interval of the emulator's averaged
    // records: hits for 2 s, then each pause followed by 1.5 s of hits, a marker with a text,
    // hits, Stop. Channel 1's waveforms are recorded all along. Where each pause began and
    // ended, in seconds from the Start, go to `pauses`.
    void MeasureWithPausesAndMarker(int intervalMs, const std::vector<int>& pausesMs, int leadMs = 2000)
    {
        ASSERT_NO_FATAL_FAILURE(Prepare("Gap.qrd", "Gap.osc", QString::number(intervalMs / 1000.0)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return Enabled(main_cmd::Start); }, kTimeoutMs)) << Questions();
        auto* panel = frame->findChild<CChannelPanelView*>();
        ASSERT_TRUE(panel != nullptr && panel->OscCheck(0) != nullptr);
        panel->OscCheck(0)->click();
        // The read-out's clock differs from the program's launch by more than its second.
        QTest::qWait(1200);
        Trigger(main_cmd::Start);
        const auto started = std::chrono::steady_clock::now();
        const auto now = [started] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        };
        QAction* oscStart = FindAction(*frame, "OSC Start");
        QAction* oscRecord = FindAction(*frame, "OSC &Record");
        ASSERT_TRUE(LiveFrameTest::Enabled(*frame, oscStart));
        oscStart->trigger();
        oscRecord->trigger();
        emu::HitOptions hits = HitsOnEveryChannel(kChannels, 50, 17);
        hits.averagePeriodMs = static_cast<std::uint32_t>(intervalMs);
        hits.waveformEveryHits = 20;
        hits.waveformSamples = 200;
        emulator->startHits(hits);
        QTest::qWait(leadMs);
        for (int pauseMs : pausesMs) {
            const double from = now();
            Trigger(main_cmd::Pause);
            QTest::qWait(pauseMs);
            Trigger(main_cmd::Pause);
            pauses.emplace_back(from, now());
            QTest::qWait(1500);
        }
        ASSERT_TRUE(InsertMarker("after the pause"));
        QTest::qWait(1500);
        emulator->stopHits();
        Trigger(main_cmd::Stop);
        ASSERT_EQ(program->Kernel().GetSystemState(), 0u);
    }

    // File > Open of Gap.qrd with its waveform file, read whole at once.
    void ReplayWithWaveforms()
    {
        chooser.picks = {DataFolder() / "Gap.qrd"};
        bool waveformsOffered = false;
        DialogRunner::ScopedScript header("CFileHeaderDlg", [&](QDialog& d) {
            auto* open = static_cast<CFileHeaderDlg&>(d).item<QCheckBox>(CFileHeaderDlg::IDC_OPEN_OSC);
            waveformsOffered = open->isEnabled();
            if (!open->isChecked())
                open->click();
            return DialogRunner::pressOk(d);
        });
        int waveHeaders = 0;
        DialogRunner::ScopedScript waves("COscHeaderDlg", [&](QDialog& d) {
            ++waveHeaders;
            return DialogRunner::pressOk(d);
        });
        Trigger(main_cmd::DataOpen);
        CKernel& kernel = program->Kernel();
        ASSERT_TRUE(QTest::qWaitFor([&] { return kernel.m_bLoading == 0 && kernel.m_bDataLoaded == 1; }, kTimeoutMs));
        QTest::qWait(200);
        ASSERT_TRUE(waveformsOffered);
        ASSERT_EQ(waveHeaders, 1) << "the waveform file opened after the data";
        ASSERT_EQ(kernel.m_bOscLoaded.load(), 1);
    }

    // Where a window's data, gaps and marker lie on its time axis, in seconds from its start.
    struct TimeAxis {
        double dataEnd = 0;
        std::vector<std::pair<double, double>> gaps;
        std::vector<double> markers;
        bool markerOnData = true;
    };
    static TimeAxis Read(const CGraphFrameWnd& window)
    {
        const GraphModel& model = window.Graph()->Model();
        const double interval = model.Words().Interval() * window.XAxis()->TimeFactor();
        TimeAxis axis;
        axis.dataEnd = model.IntervalCount() * interval;
        for (std::uint32_t i = 0; i < model.IntervalCount(); ++i) {
            if (!model.IsGap(i))
                continue;
            if (i == 0 || !model.IsGap(i - 1))
                axis.gaps.emplace_back(i * interval, i * interval);
            axis.gaps.back().second = (i + 1) * interval;
        }
        for (std::uint32_t x : window.Graph()->TimeMarkers()) {
            const double t = x * window.XAxis()->TimeFactor();
            axis.markers.push_back(t);
            const auto i = static_cast<std::uint32_t>(t / interval);
            axis.markerOnData = axis.markerOnData && i < model.IntervalCount() && !model.IsGap(i);
        }
        return axis;
    }

    // What the file holds: its span from start to stop, and where its averaged records pause.
    void ExpectAsTheFileHoldsIt(const CGraphFrameWnd& window, const char* when)
    {
        const TAG_MEAS_HEADER& header = frame->MeasHeader();
        const double span = double(header.stopTime) - double(header.startTime);
        const TimeAxis axis = Read(window);
        SCOPED_TRACE(std::string(when) + ", " + window.windowTitle().toStdString());
        // The stop is kept in whole seconds, the data end at their last interval.
        EXPECT_NEAR(axis.dataEnd, span, 1.25) << "the data reach the file's end";
        // Each pause shows as a gap where it was and about as long as it lasted.
        ASSERT_EQ(axis.gaps.size(), pauses.size()) << "a gap for each pause";
        for (std::size_t i = 0; i < pauses.size(); ++i) {
            EXPECT_NEAR(axis.gaps[i].first, pauses[i].first, 0.75) << "pause " << i + 1;
            EXPECT_NEAR(axis.gaps[i].second - axis.gaps[i].first, pauses[i].second - pauses[i].first, 0.75)
                << "pause " << i + 1;
        }
        ASSERT_EQ(axis.markers.size(), 1u) << "the marker is shown";
        // Set 1.5 s after the last Continue: after the gap (the marker keeps whole seconds), on data.
        EXPECT_GE(axis.markers[0], axis.gaps.back().second);
        EXPECT_LE(axis.markers[0], axis.gaps.back().second + 2.5);
        EXPECT_TRUE(axis.markerOnData);
    }

    // The cursor read-out of a window's graph at a point: pane 1's text.
    std::string ReadOut(CGraphFrameWnd& window, QPoint at)
    {
        return StatusPaneUnderMouse(*frame, *window.Graph(), QPointF(at), 1);
    }

    // The clock of the read-out is the measurement's start plus the cursor's time.
    void ExpectClockFromTheStart(CGraphFrameWnd& window)
    {
        const std::string text = ReadOut(window, {window.Graph()->width() / 2, window.Graph()->height() / 2});
        const QRegularExpressionMatch match =
            QRegularExpression(R"(x = ([0-9.]+) .*\[ (\d\d:\d\d:\d\d) \])").match(QString::fromStdString(text));
        ASSERT_TRUE(match.hasMatch()) << text;
        const auto seconds = static_cast<std::time_t>(std::trunc(match.captured(1).toDouble()));
        const std::time_t at = static_cast<std::time_t>(static_cast<std::uint32_t>(frame->MeasHeader().startTime)) + seconds;
        std::tm local{};
        localtime_r(&at, &local);
        char expected[16];
        std::strftime(expected, sizeof expected, "%H:%M:%S", &local);
        EXPECT_EQ(match.captured(2).toStdString(), expected) << text;
    }
};

TEST_F(TimeWindowsTest, APauseShowsAsAGapAndTheMarkerStandsOnItsDataLiveAndReplayed)
{
    for (int type : {kActivity, kMaxAmplitude, kRunOn})
        frame->ToggleGraphWindow(type, 1);
    ASSERT_NO_FATAL_FAILURE(MeasureWithPausesAndMarker(kIntervalMs, kPausesMs));
    QTest::qWait(300);
    for (int type : {kActivity, kMaxAmplitude, kRunOn})
        ExpectAsTheFileHoldsIt(*Window(type), "live");
    Window(kActivity)->Graph()->RepaintNow();
    SaveRendering(*Window(kActivity), RenderPath("time-windows-live-gap.png"));

    ASSERT_NO_FATAL_FAILURE(ReplayWithWaveforms());
    for (int type : {kActivity, kMaxAmplitude, kRunOn}) {
        ExpectAsTheFileHoldsIt(*Window(type), "replayed");
        ExpectClockFromTheStart(*Window(type));
    }
    SaveRendering(*Window(kActivity), RenderPath("time-windows-replayed-gap.png"));
}

// Every interval's value of each line of a window, gaps included (a gap holds -1).
std::vector<std::vector<std::int32_t>> IntervalValues(const CGraphFrameWnd& window)
{
    const GraphModel& model = window.Graph()->Model();
    std::vector<std::vector<std::int32_t>> lines;
    for (const GraphLine& line : model.Lines()) {
        std::vector<std::int32_t> values;
        for (std::uint32_t i = 0; i < model.IntervalCount(); ++i)
            values.push_back(model.IsGap(i) ? -1 : line.values[i]);
        lines.push_back(std::move(values));
    }
    return lines;
}

// Live, an interval holds the modules' averaged record of it; the replay counts the file's hits
// by their times. They agree but for a hit that lies between a boundary of the modules' periods
// and the replay's, which start at the first hit: one at either end of an interval. The replay
// draws one interval more, the hits after the modules' last averaged record.
TEST_F(TimeWindowsTest, EveryIntervalAroundAPauseShowsLiveWhatTheReplayShows)
{
    frame->ToggleGraphWindow(kActivity, 1);
    // The pause begins half a period into an interval and outlasts two: the modules' first
    // records after the Continue come far past the interval the pause froze.
    ASSERT_NO_FATAL_FAILURE(MeasureWithPausesAndMarker(1000, {2300}, 2500));
    QTest::qWait(300);
    const auto live = IntervalValues(*Window(kActivity));
    Window(kActivity)->Graph()->RepaintNow();
    SaveRendering(*Window(kActivity), RenderPath("time-windows-live-after-continue.png"));
    ASSERT_NO_FATAL_FAILURE(ReplayWithWaveforms());
    const auto replayed = IntervalValues(*Window(kActivity));
    SaveRendering(*Window(kActivity), RenderPath("time-windows-replayed-after-continue.png"));
    // Events per second in tenths: one hit is 10.
    constexpr std::int32_t kBoundaryHits = 20;
    ASSERT_EQ(live.size(), kChannels);
    ASSERT_EQ(replayed.size(), kChannels);
    for (std::size_t channel = 0; channel < live.size(); ++channel) {
        SCOPED_TRACE("channel " + std::to_string(channel + 1) + ": live " + testing::PrintToString(live[channel]) +
                     ", replayed " + testing::PrintToString(replayed[channel]));
        ASSERT_GE(live[channel].size(), 6u) << "two intervals, the pause, two more";
        ASSERT_GE(replayed[channel].size(), live[channel].size());
        ASSERT_LE(replayed[channel].size(), live[channel].size() + 1);
        for (std::size_t i = 0; i < live[channel].size(); ++i) {
            const bool gap = live[channel][i] < 0;
            EXPECT_EQ(gap, replayed[channel][i] < 0) << "interval " << i << ": a gap in one only";
            if (!gap)
                EXPECT_NEAR(live[channel][i], replayed[channel][i], kBoundaryHits) << "interval " << i;
        }
    }
}

TEST_F(TimeWindowsTest, TimeMarkersOffHidesTheMarkerInTheLocallyDynamicCriterionWindow)
{
    // Intervals of a second: the window's first time axis, which the measurement's time in
    // seconds spans in its own units, then reaches past the marker.
    ASSERT_NO_FATAL_FAILURE(MeasureWithPausesAndMarker(1000, {}));
    Trigger(main_cmd::LocDynCriterion);
    CLocDynWnd* window = host->Diagrams()->LocDynWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_NO_FATAL_FAILURE(ReplayWithWaveforms());
    ASSERT_EQ(window->Graph()->TimeMarkers().size(), 1u);
    const auto drawn = [window] {
        QApplication::processEvents();
        return window->Graph()->grab().toImage();
    };
    const QImage withMarker = drawn();
    Trigger(main_cmd::TimeMarkers);
    EXPECT_NE(drawn(), withMarker) << "the mark is no longer drawn";
    Trigger(main_cmd::TimeMarkers);
    EXPECT_EQ(drawn(), withMarker);
}

} // namespace
