// The 3-D dependence and histogram windows of post-processing: the points and bins each block
// of data gives, their axes, the refresh each block posts, the kernel's messages, the memory
// refusal and their page records; each drawn on the X server.
#include "Post3DFakes.h"
#include "View3DFixture.h"
#include "online/OnlineFakes.h"

#include "common/NoValue.h"
#include "kernel/data/DataManCodes.h"
#include "main/view3d/C3DHistWnd.h"
#include "main/view3d/C3DPostWnd.h"

#include <QMdiArea>

#include <map>

namespace {

// The defaults are round numbers: 40 dB in hundredths, 5 counts in a duration of 100, and a
// duration ten times the rise time. NO_VALUE in the coordinates makes the hit unlocated; a test
// that needs a place overwrites them.
TAG_EV_DATA_OUT Hit(std::uint16_t channel, std::uint32_t sec, std::uint32_t usec, std::uint16_t amplitude = 4000)
{
    TAG_EV_DATA_OUT h{};
    h.sec = sec, h.usec = usec, h.channel = channel, h.amplitude = amplitude;
    h.counts = 5, h.duration = 100, h.riseTime = 10;
    h.x = h.y = h.z = NO_VALUE;
    return h;
}

class PostWindowsTest : public View3DFixture {
protected:
    void SetUp() override
    {
        View3DFixture::SetUp();
        // Set before a window is made, because the windows enter themselves in this table and the
        // tests then reach them through its messenger.
        env.handlers = &handlers;
    }
    // The windows were given the fixture's tables, so they go with the area while those members
    // still exist.
    void TearDown() override { area.reset(); }

    // Shows the window in an area of its own and points view at its graph, which Points, Bins and
    // Grab then read.
    template <class W>
    W& Place(W* w)
    {
        // Replacing the area destroys the previous one with its window. A reference from an
        // earlier MakePost or MakeHist is therefore dead after the next call.
        area = std::make_unique<QMdiArea>();
        area->resize(620, 520);
        area->addSubWindow(w);
        w->setGeometry(0, 0, 600, 500);
        w->show();
        area->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(area.get(), 10000));
        view = w->Graph();
        return *w;
    }

    // The codes choose the quantity on each axis. Codes from 1001 on name the inputs of the
    // parametric channel, so 1001 is the input with index 0 and k2 0.
    C3DPostWnd& MakePost(std::int32_t x, std::int32_t y, std::int32_t z, std::uint32_t parametricChannel = 0)
    {
        auto* w = new C3DPostWnd(env, kernel4, data);
        EXPECT_TRUE(w->Create("1. Dependence [3D]"));
        post = &Place(w);
        EXPECT_TRUE(w->Init(x, y, z, parametricChannel));
        return *w;
    }

    // Bin widths are given in the unit of the quantity, not of the axis: 2 with code 5 means 2 dB.
    // After Init, BinX and BinY hold them as whole axis units.
    C3DHistWnd& MakeHist(std::int32_t x, float binX, std::int32_t y, float binY, bool oneLine = false)
    {
        auto* w = new C3DHistWnd(env, kernel4, data);
        EXPECT_TRUE(w->Create("2. Histogram [3D]"));
        hist = &Place(w);
        C3DHistWnd::Description d;
        d.xCode = x, d.binX = binX, d.yCode = y, d.binY = binY, d.oneLine = oneLine;
        EXPECT_TRUE(w->Init(d));
        return *w;
    }

    // Reads the newest window through view. A line that does not exist throws in at() and so fails
    // the test instead of reading past the end.
    const std::vector<DataLines::Point>& Points(std::size_t line) const
    {
        return view->Lines().Lines().at(line).points;
    }
    // Bin (x, y) -> count of one histogram line.
    std::map<std::pair<float, float>, float> Bins(std::size_t line) const
    {
        // Exact float keys will do here because the bin positions the tests expect are whole
        // numbers. Two points in the same bin would leave just the later count, not their sum.
        std::map<std::pair<float, float>, float> out;
        for (const DataLines::Point& p : Points(line))
            out[{p.x, p.y}] = p.z;
        return out;
    }
    // The refresh a window posted itself, once the queue has run.
    template <class W>
    std::uintptr_t Refresh(const W& w)
    {
        // The refresh is posted, not sent, so LastRefresh would still show the earlier value if
        // the queue did not run first.
        QCoreApplication::processEvents();
        return w.LastRefresh();
    }

    TableHandlers handlers;
    TableOnlineKernel kernel4{4};
    TablePost3DData data;
    std::unique_ptr<QMdiArea> area;
    C3DPostWnd* post = nullptr; // the area's
    C3DHistWnd* hist = nullptr;
};

TEST_F(PostWindowsTest, TimeAgainstTwoParametricInputsTakesThePointsOfTheParametricRecords)
{
    C3DPostWnd& w = MakePost(1, 1001, 1002, 3);
    // Neither the time nor the two inputs needs a hit, so the parametric records supply the
    // points.
    EXPECT_EQ(w.PointSource(), C3DPostWnd::Source::ParametricX);
    ASSERT_EQ(handlers.entries.size(), 1u);
    EXPECT_EQ(handlers.entries[0].list, std::uint32_t(HLIST_GRAPH));
    EXPECT_EQ(handlers.entries[0].message, WM_QUERYDATA);
    EXPECT_TRUE(w.Is3DWindow());
    EXPECT_FALSE(w.ClearAllowed());
    EXPECT_EQ(w.Axis(0)->Decimals(), 3);
    EXPECT_EQ(w.Axis(0)->State().scrollSize, 60000) << "a minute in thousandths of a second";

    w.SetStartTime(10);
    data.parametric = {TablePost3DData::Parametric(3, 12, 500000, 4, 40, 80), TablePost3DData::Parametric(1, 12, 0, 1, 1, 1),
                       TablePost3DData::Parametric(3, 13, 0, 2, 10, 30), TablePost3DData::Parametric(3, 14, 0, 1, 3, 4)};
    kernel4.hits[3] = {Hit(3, 12, 0), Hit(3, 12, 1)};
    kernel4.hits[0] = {Hit(0, 12, 0)};
    w.OnNewData(0);
    ASSERT_EQ(Points(3).size(), 3u) << "one point per record of channel 3, none for the hits";
    for (std::size_t line : {0, 1, 2})
        EXPECT_TRUE(Points(line).empty()) << line;
    // 2.5 s after the start; input 1: 2 x 40 / 4 + 0, input 2: 2 x 80 / 4 + 1.
    EXPECT_EQ(Points(3)[0], (DataLines::Point{2500, 20, 41}));
    // 13 s less the start at 10 s is 3000 thousandths; the inputs give 2 x 10 / 2 + 0 = 10 and 2 x
    // 30 / 2 + 1 = 31.
    EXPECT_EQ(Points(3)[1], (DataLines::Point{3000, 10, 31}));
    Keep(Grab(), "dependence_time_parametric");
}

TEST_F(PostWindowsTest, HitValuesAreScaledByTheirAxes)
{
    C3DPostWnd& w = MakePost(5, 16, 62);
    EXPECT_EQ(w.PointSource(), C3DPostWnd::Source::Events);
    EXPECT_EQ(w.Axis(0)->Decimals(), 1);
    TAG_EV_DATA_OUT loud = Hit(1, 1, 0, 4530);
    TAG_EV_DATA_OUT flat = Hit(2, 1, 0, 4000);
    // Both quotients of this hit have a zero divisor and must come out as 0, not as infinity,
    // which no axis could scale.
    flat.duration = 0, flat.riseTime = 0;
    kernel4.hits[1] = {loud};
    kernel4.hits[2] = {flat};
    w.OnNewData(0);
    ASSERT_EQ(Points(1).size(), 1u);
    // 4530 hundredths of a decibel are 453 tenths. 5 counts over 100 are 0.05, held as 50
    // thousandths, and 100 over 10 is 10.
    EXPECT_EQ(Points(1)[0], (DataLines::Point{453, 50, 10})) << "45.3 dB on an axis of one decimal";
    ASSERT_EQ(Points(2).size(), 1u);
    EXPECT_EQ(Points(2)[0].y, 0) << "counts per duration without duration";
    EXPECT_EQ(Points(2)[0].z, 0) << "duration per rise time without rise time";
}

TEST_F(PostWindowsTest, AnUnlocatedHitGivesZeroForTheLocationCodes)
{
    struct Case {
        std::int32_t x, y, z;
        int kind;
    };
    // Code 2 needs no location: it gives the channel counted from 1, so 3 for channel 2, and shows
    // that the point was made although its other values are zero.
    for (const Case c : {Case{20, 21, 22, 0}, Case{23, 63, 2, 6}, Case{63, 23, 2, 10}}) {
        data.locationKind = c.kind;
        MakePost(c.x, c.y, c.z);
        kernel4.hits = {{}, {}, {Hit(2, 1, 0)}, {}};
        post->OnNewData(post3d::kLocatedFlag);
        ASSERT_EQ(Points(2).size(), 1u);
        const DataLines::Point p = Points(2)[0];
        EXPECT_EQ(p.x, 0) << c.x;
        EXPECT_EQ(p.y, 0) << c.y;
        EXPECT_EQ(p.z, c.z == 2 ? 3 : 0) << c.z;
    }
    // Located: the coordinates, and in a zonal scheme the pack number in X.
    data.locationKind = 6;
    MakePost(63, 21, 23);
    TAG_EV_DATA_OUT located = Hit(0, 1, 0);
    // The pack number sits above the low four bits of flags, so code 23 reads 47 back, while codes
    // 63 and 21 give the hit's own 4 and 250.
    located.x = 4, located.y = 250, located.flags = 47 << 4;
    kernel4.hits = {{located}, {}, {}, {}};
    post->OnNewData(post3d::kLocatedFlag);
    ASSERT_EQ(Points(0).size(), 1u);
    EXPECT_EQ(Points(0)[0], (DataLines::Point{4, 250, 47}));
}

TEST_F(PostWindowsTest, ABlockPostsAnIncrementalDrawUnlessALimitMoves)
{
    C3DPostWnd& w = MakePost(13, 14, 15);
    kernel4.hits = {{Hit(0, 1, 0)}, {}, {}, {}};
    // Values this small fit the limits the lines start with, so the first block has no reason to
    // change the scale.
    kernel4.hits[0][0].duration = 3, kernel4.hits[0][0].riseTime = 2, kernel4.hits[0][0].counts = 1;
    w.OnNewData(0);
    EXPECT_EQ(Refresh(w), DATALOADED) << "within the lines' limits";
    kernel4.hits[0][0].duration = 5000;
    w.OnNewData(0);
    EXPECT_EQ(Refresh(w), SHOWCHANNEL) << "a duration beyond the limit changes the scale";
    // The main window's two display flags hold the refreshes back.
    data.suppressed = true;
    // This message is queued ahead of whatever the block might post. It remains the last refresh
    // only if OnNewData posted none.
    handlers.messenger.post(w.MessageTarget(), WM_QUERYDATA, COLORCHANNEL, 0);
    w.OnNewData(0);
    EXPECT_EQ(Refresh(w), COLORCHANNEL);
    Keep(Grab(), "dependence_hits");
}

TEST_F(PostWindowsTest, NoiseAgainstTimeAndAnInputTakesTheAveragedRecords)
{
    C3DPostWnd& w = MakePost(29, 1, 1001, 2);
    EXPECT_EQ(w.PointSource(), C3DPostWnd::Source::AveragedX);
    auto averaged = [](std::uint16_t channel, std::uint32_t sec, std::uint16_t samples, std::uint32_t sum) {
        TAG_EV_AVG_OUT r{};
        r.channel = channel, r.sec = sec, r.noiseSamples = samples, r.noiseLevel = sum, r.gain = 4;
        return r;
    };
    // 50 x 1000 / 10 samples at 1 V per unit over 1000: 20 log 5 dB less the 4 dB gain.
    data.averaged = {averaged(1, 3, 0, 50), averaged(1, 4, 10, 50), averaged(3, 9, 10, 50)};
    // The only record of channel 2 lies at 5 s. The noise point at 4 s takes the first record at
    // or after its own time: 2 x 7 / 1 + 0 = 14.
    data.parametric = {TablePost3DData::Parametric(2, 5, 0, 1, 7, 0)};
    w.OnNewData(0);
    EXPECT_TRUE(Points(0).empty());
    ASSERT_EQ(Points(1).size(), 1u) << "a record without noise samples gives no point";
    // The axis counts tenths of a decibel: 13.98 less 4 is 9.98 dB, or about 99.8 units. The
    // fraction is kept, and the value is narrowed to float once, at the end, because the points
    // are compared exactly.
    const float noise = float((20 * std::log10(5.0) - 4) / 0.1);
    EXPECT_EQ(Points(1)[0], (DataLines::Point{noise, 4000, 14}));
    // No parametric record at or after 9 s: the input keeps the previous point's value.
    ASSERT_EQ(Points(3).size(), 1u);
    EXPECT_EQ(Points(3)[0], (DataLines::Point{noise, 9000, 14}));
}

TEST_F(PostWindowsTest, TheKernelsDisplayMessagesReachTheViewAndItsAxes)
{
    C3DPostWnd& w = MakePost(13, 14, 15);
    // The graph and the axis first get colours of their own, so that a message which changed
    // nothing would be noticed.
    w.Graph()->SetBackgroundColour(0x00FF00);
    AxisState s = w.Axis(1)->State();
    s.background = 0x123456;
    ASSERT_TRUE(w.Axis(1)->SetState(&s));
    EXPECT_EQ(handlers.messenger.send(w.MessageTarget(), WM_QUERYDATA, BACKCOLORTOALL, 0), 1);
    EXPECT_EQ(w.Graph()->Background(), viewKernel.GraphBackColor());
    EXPECT_EQ(handlers.messenger.send(w.MessageTarget(), WM_QUERYDATA, COLORTOALL, 0), 1);
    EXPECT_EQ(w.Axis(1)->State().background, viewKernel.AxisBackColor());
}

TEST_F(PostWindowsTest, LinesThatCannotBeMadeAreReportedAndLeaveTheWindowEmpty)
{
    // More channels than a hit can name: the lines are refused before anything is allocated.
    kernel4.channels = C3DPostWnd::kMostChannels + 1;
    // MakePost still expects Init to return true: the refusal shows in the host's message and in
    // the missing lines, not in the result.
    C3DPostWnd& w = MakePost(13, 14, 15);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], "Failed to allocate memory.");
    // A block can still arrive at a window without lines; it must neither fail nor create any.
    w.OnNewData(0);
    EXPECT_TRUE(w.Graph()->Lines().Lines().empty());
    MakeHist(13, 1, 15, 1);
    EXPECT_EQ(host.messages.size(), 2u);
    // Unlike Init, Recalc returns the failure to its caller as well as reporting it.
    EXPECT_FALSE(hist->Recalc(false));
    EXPECT_EQ(host.messages.back(), "Failed to allocate memory.");
}

TEST_F(PostWindowsTest, ARecordAWindowWroteSurvivesSaveRestoreAndSave)
{
    for (int kind : {0, 1}) {
        // The two arms have different types, so the first is cast to the common base to give the
        // conditional one type.
        C3DFrameWnd& w = kind == 0 ? static_cast<C3DFrameWnd&>(MakePost(5, 13, 15)) : MakeHist(5, 2, 15, 1);
        w.SetPageCount(2);
        // Moves the window away from its fresh state, so that the records carry something a new
        // window would not have by itself.
        w.Axis(2)->ToggleScale();
        w.Graph()->SetGridStyle(0, 2);
        std::vector<std::uint8_t> first(w.GetPageConfigSize()), second(first.size()), again(first.size());
        // Both kinds of window write a record of the same size.
        ASSERT_EQ(first.size(), 441u);
        ASSERT_TRUE(w.GetPageConfig(first.data(), first.size(), 0));
        ASSERT_TRUE(w.GetPageConfig(second.data(), second.size(), 1));
        // The desktop read back into a fresh window of the same kind.
        C3DFrameWnd& fresh = kind == 0 ? static_cast<C3DFrameWnd&>(MakePost(5, 13, 15)) : MakeHist(5, 2, 15, 1);
        // The window that wrote the records is gone by now, as making this one replaced the area;
        // its state lives on just in the two byte vectors.
        fresh.SetPageCount(2);
        ASSERT_TRUE(fresh.SetPageConfig(first.data(), first.size(), 0, true));
        ASSERT_TRUE(fresh.SetPageConfig(second.data(), second.size(), 1, true));
        fresh.RestorePage(0);
        ASSERT_TRUE(fresh.GetPageConfig(again.data(), again.size(), 0));
        // Compared byte for byte, so a field that is written but not restored, or restored
        // differently, shows up here.
        EXPECT_EQ(again, first) << kind;
        ASSERT_TRUE(fresh.GetPageConfig(again.data(), again.size(), 1));
        EXPECT_EQ(again, second) << kind;
    }
}

// --- histogram ----------------------------------------------------------------------------------

TEST_F(PostWindowsTest, DecibelBinsOfTwoCountInTheNearestBin)
{
    C3DHistWnd& w = MakeHist(5, 2.0f, 15, 1);
    EXPECT_EQ(w.BinX(), 2000u);
    EXPECT_EQ(w.Axis(0)->Decimals(), 1);
    EXPECT_DOUBLE_EQ(w.Axis(0)->ValueFactor(), 0.001);
    EXPECT_FALSE(w.Axis(0)->LogAllowed());
    EXPECT_TRUE(w.Axis(2)->LogAllowed());
    EXPECT_EQ(w.Axis(2)->ValueKind(), 3);
    EXPECT_EQ(handlers.entries.size(), 1u);
    // With bins of 2000 thousandths, 45.3 dB is 22.65 bins and goes to 23, at 46000; 44.9 dB is
    // 22.45 bins and goes to 22, at 44000. Cutting off the fraction would put all three hits at
    // 44000.
    kernel4.hits = {{Hit(0, 1, 0, 4530), Hit(0, 1, 1, 4490), Hit(0, 1, 2, 4530)}, {}, {}, {}};
    w.OnNewData(0);
    EXPECT_EQ(Bins(0), (std::map<std::pair<float, float>, float>{{{44000, 5}, 1}, {{46000, 5}, 2}}));
    EXPECT_EQ(Refresh(w), SHOWCHANNEL);
    Keep(Grab(), "histogram_db_counts");
    EXPECT_EQ(MakeHist(13, 0.3f, 14, 2.6f).BinX(), 1u) << "a bin narrower than a unit is one unit";
    // 2.6 is rounded to the nearest whole unit, not cut to 2.
    EXPECT_EQ(hist->BinY(), 3u);
}

TEST_F(PostWindowsTest, IntervalsAreMeasuredPerChannel)
{
    C3DHistWnd& w = MakeHist(61, 1, 15, 1);
    // The third hit, at 10.2 s, is older than the second, at 11.5 s. In order the intervals are 0,
    // 1500000, 0 and 1000000 microseconds.
    kernel4.hits = {{Hit(0, 10, 0), Hit(0, 11, 500000), Hit(0, 10, 200000), Hit(0, 12, 500000)}, {}, {}, {}};
    w.OnNewData(0);
    // First hit 0; 1.5 s; an older hit 0 keeps the entry, so the last measures from 11.5 s.
    EXPECT_EQ(Bins(0), (std::map<std::pair<float, float>, float>{{{0, 5}, 2}, {{1000000, 5}, 1}, {{1500000, 5}, 1}}));

    // One line for all channels; each channel keeps its own previous hit.
    C3DHistWnd& one = MakeHist(61, 1, 15, 1, true);
    ASSERT_EQ(one.Graph()->Lines().Lines().size(), 1u);
    // With one previous hit shared by both channels, the hit at 50 would still give 0 but the one
    // at 300 would be measured from 100 and give 200 instead of 250.
    kernel4.hits = {{Hit(0, 5, 0), Hit(0, 5, 100)}, {Hit(1, 5, 50), Hit(1, 5, 300)}, {}, {}};
    one.OnNewData(0);
    EXPECT_EQ(Bins(0), (std::map<std::pair<float, float>, float>{{{0, 5}, 2}, {{100, 5}, 1}, {{250, 5}, 1}}));
}

} // namespace
