// The histogram window: bins of each parameter, the time between hits per channel, total
// and per-channel lines, rendered on the X server.
#include "OnlineFakes.h"
#include "tests/main/graphs/GraphViewFixture.h"

#include "main/graphs/CHistWnd.h"
#include "SaveRendering.h"

namespace {

// Fields not set here, such as the position, flags and energy, are zero. The default amplitude of
// 4000 is 40.00 dB, because the kernel tables count amplitudes in hundredths.
TAG_EV_DATA_OUT Hit(std::uint16_t channel, std::uint32_t sec, std::uint32_t usec, std::uint16_t amplitude = 4000,
                    std::uint16_t counts = 5)
{
    TAG_EV_DATA_OUT h{};
    h.sec = sec;
    h.usec = usec;
    h.channel = channel;
    h.amplitude = amplitude;
    h.counts = counts;
    h.duration = 100;
    h.riseTime = 10;
    return h;
}

class HistWindowTest : public GraphViewFixture {
protected:
    void SetUp() override { env.handlers = &handlers; }
    // The window uses the handler list and tables below, and these members are destroyed before
    // the base fixture's frame, so the window has to go first.
    void TearDown() override { frame.reset(); }

    // Each call replaces the window in the frame, so a reference returned by an earlier call is
    // dead afterwards. Tests that make a second window go on through Window(). The window is shown
    // and laid out before it gets its parameter.
    CHistWnd& Make(int parameter, float binWidth, bool total = false, int subKind = 0)
    {
        auto* w = new CHistWnd(env, data, maxima);
        frame.reset(w);
        EXPECT_TRUE(w->Create("Histogram"));
        w->resize(640, 400);
        w->show();
        (void)QTest::qWaitForWindowExposed(w, 10000);
        w->Layout();
        HistogramDescription d;
        d.parameter = parameter;
        d.binWidth = binWidth;
        d.oneLine = total ? 1 : 0;
        d.subKind = subKind;
        EXPECT_TRUE(w->SetParameter(d));
        return *w;
    }
    CHistWnd& Window() { return static_cast<CHistWnd&>(*frame); }
    // Bin position -> count of one line.
    std::map<double, double> Bins(std::size_t line)
    {
        std::map<double, double> out;
        const GraphSeries& s = Graph().Model().Series().at(line);
        // Only the first count points of a line are valid, so the loop does not run over the whole
        // buffer.
        for (std::uint32_t i = 0; i < s.count; ++i)
            out[s.points[i].x] = s.points[i].y;
        return out;
    }

    TableHandlers handlers;
    TableOnlineKernel data{3};
    TableMaxima maxima;
};

TEST_F(HistWindowTest, BinWidthZeroBecomesOneAndTheMaximumComesFromTheTables)
{
    CHistWnd& w = Make(13, 0);
    EXPECT_EQ(w.BinWidth(), 1u);
    EXPECT_EQ(X().State().maximum, 10) << "no maximum in the tables: ten bins";
    ASSERT_EQ(handlers.entries.size(), 1u);
    EXPECT_EQ(handlers.entries[0].list, 6u);
    EXPECT_EQ(Graph().Model().Kind(), graph_kind::HISTOGRAM);
    EXPECT_EQ(Graph().Model().Series().size(), 3u);

    // Each parameter is entered in one table only. Looking in the wrong one would find 0 and fall
    // back to ten bins, which the checks would notice.
    maxima.firstTable[23] = 400;
    maxima.secondTable[5] = 90000;
    Make(23, 2);
    EXPECT_EQ(Window().RememberedMaximum(), 400);
    EXPECT_EQ(X().State().maximum, 400);
    Make(5, 0.5f);
    EXPECT_EQ(X().State().maximum, 90000) << "amplitudes take the second table";
}

TEST_F(HistWindowTest, HalfDecibelBinsAre500ThousandthsWide)
{
    CHistWnd& w = Make(5, 0.5f);
    EXPECT_EQ(w.BinWidth(), 500u);
    EXPECT_DOUBLE_EQ(X().ValueFactor(), 0.001);
    EXPECT_EQ(X().Decimals(), 1);
    EXPECT_FALSE(X().LogAllowed());
    EXPECT_TRUE(Y().LogAllowed());
    // 40.00, 40.49 and 40.50 dB: the first two share the bin at 40.0 dB.
    data.hits[0] = {Hit(0, 1, 0, 4000), Hit(0, 1, 1, 4049), Hit(0, 1, 2, 4050)};
    w.OnNewData(0);
    EXPECT_EQ(Bins(0), (std::map<double, double>{{40000, 2}, {40500, 1}}));
    EXPECT_EQ(w.LastValue(), 40500u);
}

TEST_F(HistWindowTest, FirstHitOfEveryChannelGoesToBinZeroOfTheTimeBetweenHits)
{
    CHistWnd& w = Make(61, 100);
    // The second hit comes 250 microseconds after the first and falls into the bin at 200, as bins
    // are 100 wide. The first one has nothing to measure from and counts as 0.
    data.hits[0] = {Hit(0, 10, 0), Hit(0, 10, 250)};
    data.hits[1] = {Hit(1, 10, 100)};
    data.hits[2] = {Hit(2, 11, 0), Hit(2, 11, 0), Hit(2, 12, 0)};
    w.OnNewData(0);
    EXPECT_EQ(Bins(0), (std::map<double, double>{{0, 1}, {200, 1}}));
    EXPECT_EQ(Bins(1), (std::map<double, double>{{0, 1}}));
    // A hit at the same time gives 0 and keeps the previous time.
    EXPECT_EQ(Bins(2), (std::map<double, double>{{0, 2}, {1000000, 1}}));
    // The next group measures from each channel's last hit.
    data.hits = {{Hit(0, 10, 400)}, {}, {Hit(2, 13000, 0)}};
    w.OnNewData(0);
    EXPECT_EQ(Bins(0), (std::map<double, double>{{0, 1}, {100, 1}, {200, 1}}));
    EXPECT_EQ(w.LastValue(), 0x6FFFFFFFu) << "a long gap is capped";
}

TEST_F(HistWindowTest, TotalHistogramCountsEveryChannelOnOneLineAndMeasuresGapsPerChannel)
{
    CHistWnd& w = Make(15, 1, true);
    EXPECT_TRUE(w.IsTotal());
    ASSERT_EQ(Graph().Model().Series().size(), 1u);
    data.hits[0] = {Hit(0, 1, 0, 4000, 3), Hit(0, 1, 9, 4000, 4)};
    data.hits[1] = {Hit(1, 1, 5, 4000, 3)};
    data.hits[2] = {Hit(2, 1, 7, 4000, 9)};
    w.OnNewData(0);
    EXPECT_EQ(Bins(0), (std::map<double, double>{{3, 2}, {4, 1}, {9, 1}}));

    // Interleaved channels: channel 0 at 0 and 100 us, channel 1 at 50 and 300 us. Gaps are
    // 100 and 250 (same channel), not 50, 50 and 200 (any channel).
    Make(61, 1, true);
    // Each channel has its own first hit, which is why bin 0 holds two.
    data.hits = {{Hit(0, 5, 0), Hit(0, 5, 100)}, {Hit(1, 5, 50), Hit(1, 5, 300)}, {}};
    Window().OnNewData(0);
    EXPECT_EQ(Bins(0), (std::map<double, double>{{0, 2}, {100, 1}, {250, 1}}));
}

TEST_F(HistWindowTest, ParametersConvertAsTheirCodesSay)
{
    CHistWnd& w = Make(13, 1);
    TAG_EV_DATA_OUT h = Hit(0, 1, 0, 400, 4);
    h.energy[0] = 77;
    struct Case {
        int parameter;
        int flag;
        double value;
    };
    // The hit has amplitude 400, 4 counts, duration 100, rise time 10 and energy 77. Codes 11 and
    // 12 read the same energy, the first in thousandths. Code 81 gives ln(4) / 4 x 1000, about
    // 346.6, and a code without a conversion gives 0.
    const Case cases[] = {
        {5, 0, 4000},        // 4.00 dB in thousandths
        {8, 0, 100000},      // 400 / 4 counts x 1000
        {11, 0, 77000},      {12, 0, 77}, {13, 0, 100}, {14, 0, 10}, {15, 0, 4},
        {16, 0, 40},         // 4 x 1000 / 100
        {23, 4, 0},          // not located
        {81, 0, std::log(4.0) / 4 * 1000},
        {99, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(w.ConvertParameter(h, c.parameter, 0, 0, c.flag), c.value) << c.parameter;
    h.x = 12.5f;
    // The result is the flags word without its lowest four bits: 0x0350 shifted right by four is
    // 0x35.
    h.flags = 0x0350;
    EXPECT_EQ(w.ConvertParameter(h, 23, 0, 0, 4), 0x35);
    EXPECT_EQ(w.ConvertParameter(h, 23, 0, 0, 0), 0) << "located hits count only with bit 2";
    // Codes 8 and 81 divide by the counts, and 81 also takes their logarithm, so a hit without
    // counts has to give 0 before either is worked out.
    h.counts = 0;
    EXPECT_EQ(w.ConvertParameter(h, 8, 0, 0, 0), 0);
    EXPECT_EQ(w.ConvertParameter(h, 81, 0, 0, 0), 0);
}

TEST_F(HistWindowTest, RendersItsLinesInTheChannelsColours)
{
    CHistWnd& w = Make(15, 1);
    for (std::uint16_t c = 0; c < 8; ++c)
        data.hits[0].push_back(Hit(0, 1, c, 4000, 3));
    for (std::uint16_t c = 0; c < 3; ++c)
        data.hits[1].push_back(Hit(1, 1, c, 4000, 6));
    w.OnNewData(0);
    // The range is fixed before the image is taken, so the bars of 8 and 3 hits lie inside the
    // axes whatever range the window chose itself.
    FixRange(0, 10, 0, 10);
    const QImage image = GraphImage();
    frame->grab().save(RenderPath("online1-histogram.png"));
    // The top of channel 0's bin at 3 (8 hits), of channel 1's at 6 (3 hits).
    const GdiPoint top0 = Graph().canvas().LPtoDP({Graph().ToLogicalX(3.5), Graph().ToLogicalY(8.0)});
    const GdiPoint top1 = Graph().canvas().LPtoDP({Graph().ToLogicalX(6.5), Graph().ToLogicalY(3.0)});
    EXPECT_EQ(image.pixelColor(top0.x, top0.y), QColor(255, 255, 0));
    EXPECT_EQ(image.pixelColor(top1.x, top1.y), QColor(0, 255, 255));
}

} // namespace
