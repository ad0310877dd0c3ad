// A data file the kernel wrote during a run is read back through the kernel's own exports:
// the loaders reach the kernel's flags and arrays and the hardware model's conversions.
#include "WiringFixture.h"

using namespace wiring;

namespace {

class LoadWiringTest : public WiringTest {
protected:
    // Three hits on channel 0 and one on channel 1, written to the data file.
    void RecordARun()
    {
        Build(2);
        OpenDataFile();
        StartGateway();
        for (std::uint16_t amplitude : {120, 480, 260}) {
            acqenc::Hit h;
            h.ticks = 1000u * amplitude;
            h.amplitude = amplitude;
            h.duration = 40;
            h.counts = 4;
            h.energy = 900;
            Inject(acqenc::EncodeHit(h), 1);
        }
        acqenc::Hit last;
        last.ticks = 600000;
        last.amplitude = 77;
        last.duration = 10;
        Inject(acqenc::EncodeHit(last), 2);
        ASSERT_TRUE(WaitUntil([&] { return Stored(1).size() == 1; }));
        first = Stored(0).at(0);
        link->EndCycle();
        reader = std::make_unique<BinaryFile>(dir / "m.qrd", BinaryFile::Mode::Read);
        // A paced replay waits on the kernel's clock, which this test moves itself.
        link->DataMan().SetReplayClock(&clock, [this](std::chrono::nanoseconds d) { clock.advance(d); });
    }

    TAG_EV_DATA_OUT first{};
    std::unique_ptr<BinaryFile> reader;
};

} // namespace

TEST_F(LoadWiringTest, TheKernelsExportsReadTheRunBack)
{
    RecordARun();

    // One hit at the position the main program found after the file's head.
    reader->seek(kHeaderBytes);
    TAG_EV_DATA_OUT hit{};
    ASSERT_EQ(kernel->H_ReadDataOnPosition(reader.get(), &hit), 1);
    EXPECT_EQ(std::memcmp(&hit, &first, sizeof hit), 0);

    // The statistics pass counts the hits per channel in the kernel's array.
    reader->seek(kHeaderBytes);
    ASSERT_EQ(kernel->D_UpdatePostWndMassiv(reader.get(), 0), 1);
    EXPECT_EQ(kernel->m_HitCounters, (std::vector<std::uint32_t>{3, 1}));
    const CHitStatistics& stats = link->DataMan().HitStatistics();
    EXPECT_EQ(stats.amplitude.min, 77u);
    EXPECT_EQ(stats.amplitude.max, 480u);

    // A replay while the main program reads marks the data file as viewed.
    kernel->m_bLoading = 1;
    reader->seek(kHeaderBytes);
    ASSERT_EQ(kernel->D_LoadData(reader.get(), 0, 0, nullptr, 0), 1);
    EXPECT_EQ(kernel->m_bDataLoaded.load(), 1);
    EXPECT_EQ(kernel->m_HitCounters, (std::vector<std::uint32_t>{3, 1}));
}
