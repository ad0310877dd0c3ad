/*
 * Drives the velocity measurement with hits on two channels and compares the values it hands to
 * its sink. The rig's Block sets both channels' hits and runs one interval; the measurement pairs
 * A with a later B, turns the time difference into a velocity, or into a distance in mode 1, and
 * passes on what lies within the bounds. Values pile up in the sink, so a second block adds to the
 * first. The last tests go through the manager, with scripted answers from editor and prompt.
 */
#include "FakeLocKernel.h"

#include "main/location/CLocalMan.h"
#include "main/location/CVelocityMeas.h"

#include "platform/ScriptedPrompt.h"

#include <gtest/gtest.h>

namespace {

class RecordingVelocitySink : public IVelocitySink {
public:
    bool SetupHistogram(Window w, const Layout& l, int) override
    {
        layouts.push_back({w, l.extent});
        offsets.push_back(l.offset);
        return true;
    }
    void AddValue(Window w, std::int32_t value, const std::uint32_t* positions) override
    {
        (w == kHistogram ? values : attenuations).push_back(value);
        withPositions = positions != nullptr;
    }
    void Repaint() override { ++repaints; }
    void ShowOscVelocity(std::uint32_t v) override { osc.push_back(v); }
    std::size_t PageConfigSize() const override { return 0; }
    std::vector<std::uint8_t> PageConfig(Window, std::int32_t) override { return {}; }
    void SetPageConfig(Window, const std::vector<std::uint8_t>&, std::int32_t) override {}
    void SetPageCount(std::uint32_t) override {}
    void ShowOnlyOnPage(Window, std::int32_t, bool) override {}
    void CloseWindows() override { ++closes; }

    std::vector<std::pair<Window, std::int32_t>> layouts;
    std::vector<std::int32_t> offsets;
    std::vector<std::int32_t> values, attenuations;
    std::vector<std::uint32_t> osc;
    bool withPositions = false;
    int repaints = 0;
    int closes = 0;
};

// With 1000 mm between the sensors, a velocity in m/s is 1000000 divided by the time difference in
// µs.
VelocityScheme Scheme()
{
    VelocityScheme s;
    s.channelA = 0;
    s.channelB = 1;
    s.d = 1000; // mm
    s.lowerBound = 1000;
    s.upperBound = 4000;
    return s;
}

struct VelocityRig {
    FakeLocKernel kernel{4};
    RecordingVelocitySink sink;
    CVelocityMeas meas;
    explicit VelocityRig(const VelocityScheme& s) : meas(kernel, &sink, s) { meas.UpdateResult(1); }
    // Pairs: A's arrival, B's arrival (µs in one second).
    void Block(std::vector<std::uint32_t> a, std::vector<std::uint32_t> b, std::uint16_t ampA = 60, std::uint16_t ampB = 60)
    {
        kernel.ClearBlock();
        std::vector<TAG_EV_DATA_OUT> ha, hb;
        for (auto t : a)
            ha.push_back(MakeHit(0, 5, t, ampA));
        for (auto t : b)
            hb.push_back(MakeHit(1, 5, t, ampB));
        kernel.SetBlock(0, ha);
        kernel.SetBlock(1, hb);
        meas.ProcessInterval();
    }
};

} // namespace

TEST(CVelocityMeas, ValueOnABoundCountsOneBeyondStops)
{
    struct Case {
        std::uint32_t dt;
        std::vector<std::int32_t> values;
    } cases[] = {
        {250, {4000}}, // on the upper bound
        {249, {}},     // 4016 m/s: beyond
        {500, {2000}},
        {999, {1001}},
    };
    for (const Case& c : cases) {
        VelocityRig rig(Scheme());
        // The window is the time the slowest accepted wave needs: 1000 mm at the lower bound of
        // 1000 m/s take 1000 µs.
        EXPECT_EQ(rig.meas.WindowUs(), 1000);
        rig.Block({1000}, {1000 + c.dt});
        EXPECT_EQ(rig.sink.values, c.values) << "dt " << c.dt;
    }
}

TEST(CVelocityMeas, EqualTimesAndEarlierBGiveNothingForThatHit)
{
    VelocityRig rig(Scheme());
    // A difference of 0 µs gives no velocity to divide out, so the pair must be dropped.
    rig.Block({1000}, {1000});
    EXPECT_TRUE(rig.sink.values.empty());
    // B heard before A is passed over; B's next hit pairs.
    VelocityRig later(Scheme());
    later.Block({1000}, {900, 1500});
    EXPECT_EQ(later.sink.values, (std::vector<std::int32_t>{2000}));
}

TEST(CVelocityMeas, DeadTimeIgnoresTheChannelsAfterACountedPair)
{
    VelocityScheme s = Scheme();
    s.deadTimeOn = 1;
    s.deadTimeUs = 5000;
    VelocityRig rig(s);
    // The first pair gives 2000 and starts the dead time. The second, 400 µs apart, would give
    // 2500 but falls within those 5000 µs; the third comes after them and counts again.
    rig.Block({1000, 3000, 20000}, {1500, 3400, 20500});
    EXPECT_EQ(rig.sink.values, (std::vector<std::int32_t>{2000, 2000}));
}

TEST(CVelocityMeas, ZeroDivisorsCountNothing)
{
    // In velocity mode the lower bound divides the distance to give the time window; in distance
    // mode d is the velocity and is the divisor instead. A measurement that is not usable still
    // accepts a block and counts nothing.
    VelocityScheme noDistance = Scheme();
    noDistance.d = 0;
    VelocityScheme noLower = Scheme();
    noLower.lowerBound = 0;
    VelocityScheme distanceMode = Scheme();
    distanceMode.mode = 1;
    distanceMode.d = 0;
    for (const VelocityScheme& s : {noDistance, noLower, distanceMode}) {
        VelocityRig rig(s);
        EXPECT_FALSE(rig.meas.Usable());
        rig.Block({1000}, {1500});
        EXPECT_TRUE(rig.sink.values.empty());
    }
}

// A scheme the dialog passes may hold bounds and a distance at the ends of their words: the
// histogram is as wide as one can be, a value beyond the bounds is not counted, and the
// oscilloscopes show the largest velocity they can.
TEST(CVelocityMeas, BoundsAndDistancesAtTheEndsOfTheirWordsAreHeldWithinThem)
{
    VelocityScheme wide = Scheme();
    wide.mode = 1;
    // Written as a difference because 2147483648 alone does not fit a 32-bit int. The range up to
    // 0 is 2147483648 wide, one more than such a word holds, so extent and offset are both
    // expected at 2147483647.
    wide.lowerBound = -2147483647 - 1;
    wide.upperBound = 0;
    VelocityRig bounds(wide);
    ASSERT_EQ(bounds.sink.layouts.size(), 1u);
    EXPECT_EQ(bounds.sink.layouts[0].second, 2147483647);
    EXPECT_EQ(bounds.sink.offsets[0], 2147483647);

    VelocityScheme far = Scheme();
    far.d = 0x7FFFFFFF; // mm: the sensors 2147 km apart
    far.upperBound = 2147483647;
    VelocityRig rig(far);
    // 1 µs gives a velocity no integer holds; 1 ms the largest one.
    rig.Block({1000, 5000}, {1001, 6000});
    // A's hit at 1000 is not tried again with B's 6000, which would give 429496729, well within
    // the bounds: a value beyond the upper bound ends the search for that hit.
    EXPECT_EQ(rig.sink.values, (std::vector<std::int32_t>{2147483647}));
    // The oscilloscope value is held at the largest one, whereas the histogram dropped the same 1
    // µs difference.
    rig.meas.UpdateOscVelocity({5, 100}, {5, 101});
    EXPECT_EQ(rig.sink.osc, (std::vector<std::uint32_t>{2147483647}));
}

TEST(CVelocityMeas, DistanceModeMeasuresMillimetres)
{
    VelocityScheme s = Scheme();
    s.mode = 1;
    s.d = 3000; // m/s
    s.lowerBound = 100;
    s.upperBound = 2000;
    s.attenuationWindowOn = 1; // not offered in distance mode
    VelocityRig rig(s);
    EXPECT_EQ(rig.meas.Scheme().attenuationWindowOn, 0);
    // In this mode the upper bound sets the window: 2000 mm at 3000 m/s take 666.7 µs, which
    // becomes 667.
    EXPECT_EQ(rig.meas.WindowUs(), 667);
    rig.Block({1000}, {1400});
    EXPECT_EQ(rig.sink.values, (std::vector<std::int32_t>{1200}));
    rig.meas.UpdateOscVelocity({5, 100}, {5, 600});
    EXPECT_EQ(rig.sink.osc, (std::vector<std::uint32_t>{0}));
}

TEST(CVelocityMeas, AmplitudeCheckAndAttenuation)
{
    VelocityScheme s = Scheme();
    s.attenuationWindowOn = 1;
    s.ampCheckOn = 1;
    s.ampCheckDb = 3;
    VelocityRig rig(s);
    rig.Block({1000}, {1500}, 60, 64); // B louder by more than the margin
    EXPECT_TRUE(rig.sink.values.empty());
    rig.Block({1000}, {1500}, 60, 55);
    EXPECT_EQ(rig.sink.values, (std::vector<std::int32_t>{2000}));
    // The sink gets thousandths of a dB per metre: 60 - 55 = 5 dB over 1000 mm gives 5000. The
    // single entry also shows that the block with the louder B added nothing.
    EXPECT_EQ(rig.sink.attenuations, (std::vector<std::int32_t>{5000})); // 5 dB over 1 m
    rig.meas.UpdateOscVelocity({5, 100}, {5, 600});
    EXPECT_EQ(rig.sink.osc, (std::vector<std::uint32_t>{2000}));
}

namespace {

// Edit applies the change and sets the file name even when it answers false, so a caller must take
// over neither after a cancel. Load fails until a scheme is stored.
struct VelocityEditor : IVelocityEditor {
    bool Edit(VelocityScheme& s, std::string& file) override
    {
        ++edits;
        if (change)
            change(s);
        file = "/cfg/edited.vfg";
        return answer;
    }
    bool Load(const std::string& name, VelocityScheme& s, std::string& file) override
    {
        if (!stored)
            return false;
        s = *stored;
        file = name;
        return true;
    }
    bool Save(const std::string& name, const VelocityScheme&) override
    {
        saved.push_back(name);
        return true;
    }
    int edits = 0;
    bool answer = true;
    std::function<void(VelocityScheme&)> change;
    std::optional<VelocityScheme> stored;
    std::vector<std::string> saved;
};

// The manager is built from the members above it, so it must stay declared below them. The prompt
// is scripted to answer No.
struct VelocityManagerRig {
    FakeLocKernel kernel{4};
    struct Windows : ILocWindowFactory {
        ILocGroupSink* GroupSink(int, const TAG_LOC_GROUP&) override { return nullptr; }
        ILocTableSink* TableSink(int, const TAG_LOC_GROUP&) override { return nullptr; }
        IVelocitySink* VelocitySink(const VelocityScheme&) override { return &sink; }
        RecordingVelocitySink sink;
    } windows;
    struct Host : ILocHost {
        void ClearLocatedSelection() override {}
        int LoadLocData(int) override { return ++loads; }
        bool Selection(int, LocSelection*) const override { return false; }
        bool SyncViewVisible() const override { return false; }
        int loads = 0;
    } host;
    plat::ScriptedPrompt prompt{plat::IDNO};
    CLocalMan manager{kernel, windows, host, prompt};
    VelocityEditor editor;
};

} // namespace

TEST(CVelocityMeas, ManagerCommandsBuildReplaceAndKeepTheMeasurement)
{
    VelocityManagerRig rig;
    // A named new scheme is only written.
    EXPECT_TRUE(rig.manager.NewVelScheme(rig.editor, "/cfg/new.vfg"));
    EXPECT_EQ(rig.editor.saved, (std::vector<std::string>{"/cfg/new.vfg"}));
    EXPECT_EQ(rig.manager.Velocity(), nullptr);
    // A file opened by name runs without the dialog.
    rig.editor.stored = Scheme();
    EXPECT_TRUE(rig.manager.OpenVelScheme(rig.editor, "/cfg/a.vfg", false));
    ASSERT_NE(rig.manager.Velocity(), nullptr);
    EXPECT_EQ(rig.editor.edits, 0);
    EXPECT_EQ(rig.manager.VelocityFile(), "/cfg/a.vfg");
    EXPECT_EQ(rig.host.loads, 1);
    // Opening the current file interactively edits it; cancel keeps the measurement.
    const CVelocityMeas* before = rig.manager.Velocity();
    rig.editor.answer = false;
    EXPECT_FALSE(rig.manager.OpenVelScheme(rig.editor, "/cfg/a.vfg", true));
    EXPECT_EQ(rig.editor.edits, 1);
    // Comparing the address shows that cancelling left the same object in place, not an equal one
    // built anew.
    EXPECT_EQ(rig.manager.Velocity(), before);
    // The measurement counts through the manager, and its lost channel asks; No closes it.
    rig.kernel.SetBlock(0, {MakeHit(0, 5, 1000)});
    rig.kernel.SetBlock(1, {MakeHit(1, 5, 1500)});
    rig.manager.OnVelData(0);
    EXPECT_EQ(rig.windows.sink.values, (std::vector<std::int32_t>{2000}));
    // The scheme measures between channels 0 and 1, and passing 1 here makes channel 1 the lost
    // one.
    rig.manager.OnChannelsChanged(1);
    EXPECT_EQ(rig.prompt.count(), 1u);
    EXPECT_EQ(rig.manager.Velocity(), nullptr);
}

TEST(CVelocityMeas, AChannelAtTheEndOfItsWordAsksWhenTheChannelsChange)
{
    VelocityManagerRig rig;
    VelocityScheme s = Scheme();
    // Adding 1 to this channel would overflow a signed 32-bit int, so the check for a lost channel
    // has to work without that sum.
    s.channelA = 2147483647;
    rig.editor.stored = s;
    ASSERT_TRUE(rig.manager.OpenVelScheme(rig.editor, "/cfg/far.vfg", false));
    rig.manager.OnChannelsChanged(4);
    EXPECT_EQ(rig.prompt.count(), 1u) << "the scheme lost a channel";
    EXPECT_EQ(rig.manager.Velocity(), nullptr);
}
