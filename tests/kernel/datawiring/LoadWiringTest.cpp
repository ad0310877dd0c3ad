// Data and waveform files written by the kernel's own streams read back through the kernel's
// exports: the loaders reach the kernel object and the hardware model through the data link.
#include "WiringFixture.h"

#include "common/CMarkerTexts.h"
#include "kernel/data/DataManCodes.h"

#include <map>

using namespace wiring;

namespace {

acqenc::Hit MakeHit(std::uint32_t ticks, std::uint16_t amplitude, std::uint16_t counts)
{
    acqenc::Hit h;
    h.ticks = ticks;
    h.amplitude = amplitude;
    h.duration = 100;
    h.rise = 10;
    h.counts = counts;
    h.energy = 4000u + amplitude;
    return h;
}

class LoadWiringTest : public WiringTest {
protected:
    // Records hits on two channels through the driver ring into the data file and returns
    // what the storages kept, per channel.
    std::map<std::uint16_t, std::vector<TAG_EV_DATA_OUT>> RecordHits(bool stop = true)
    {
        Build(2);
        OpenDataFile();
        StartGateway();
        // Two averaging intervals of one second: the replay steps between them.
        const std::vector<std::pair<std::uint16_t, acqenc::Hit>> hits = {
            {1, MakeHit(1000, 120, 3)},    {2, MakeHit(2000, 300, 9)},   {1, MakeHit(400000, 90, 2)},
            {1, MakeHit(1200000, 700, 20)}, {2, MakeHit(1500000, 55, 1)}, {2, MakeHit(1700000, 400, 12)},
        };
        for (const auto& [module, hit] : hits)
            Inject(acqenc::EncodeHit(hit), module);
        EXPECT_TRUE(WaitUntil([&] { return Stored(0).size() + Stored(1).size() == hits.size(); }));
        std::map<std::uint16_t, std::vector<TAG_EV_DATA_OUT>> kept = {{0, Stored(0)}, {1, Stored(1)}};
        if (!stop)
            return kept;
        // The stop writes what the stream buffer holds.
        link->EndCycle();
        file->flush();
        // The replay runs on the kernel's manual clock: its pauses move that clock on.
        link->DataMan().SetReplayClock(&clock, [this](std::chrono::nanoseconds d) { clock.advance(d); });
        return kept;
    }

    // The hits the windows find in the storages whenever the replay tells them an interval is
    // ready, per channel.
    void CollectOnReadyNew()
    {
        OnFrame([this](const Notice& n) {
            if (n.code != KN_READYNEW)
                return;
            for (std::uint16_t ch = 0; ch < 2; ++ch)
                for (const TAG_EV_DATA_OUT& hit : Stored(ch))
                    replayed[ch].push_back(hit);
        });
    }

    std::map<std::uint16_t, std::vector<TAG_EV_DATA_OUT>> replayed;
};

void ExpectSameHits(const std::vector<TAG_EV_DATA_OUT>& got, const std::vector<TAG_EV_DATA_OUT>& want)
{
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(std::memcmp(&got[i], &want[i], sizeof(TAG_EV_DATA_OUT)), 0) << "hit " << i;
}

} // namespace

TEST_F(LoadWiringTest, ADataFileOfTheKernelsStreamReplaysTheSameHitsIntoTheStorages)
{
    const auto kept = RecordHits();
    ASSERT_EQ(kept.at(0).size(), 3u);
    ASSERT_EQ(kept.at(1).size(), 3u);
    CollectOnReadyNew();

    BinaryFile reader(dir / "m.qrd", BinaryFile::Mode::Read);
    reader.seek(kHeaderBytes);
    kernel->m_bLoading = 1;
    const std::size_t stopsBefore = NoticesOf(KN_STOPLOC).size();
    CMarkerTexts markers;
    ASSERT_EQ(kernel->D_LoadData(&reader, 1, 0, &markers, 0), 1);

    ExpectSameHits(replayed[0], kept.at(0));
    ExpectSameHits(replayed[1], kept.at(1));
    // The kernel object took part: a data file is viewed, its hits were counted per channel,
    // and the file was read to its end.
    EXPECT_EQ(kernel->m_bDataLoaded.load(), 1);
    ASSERT_EQ(kernel->m_HitCounters.size(), 2u);
    EXPECT_EQ(kernel->m_HitCounters[0], 3u);
    EXPECT_EQ(kernel->m_HitCounters[1], 3u);
    EXPECT_EQ(reader.position(), reader.length());
    EXPECT_EQ(link->DataMan().LoadSkipped(), 0u);
    // The replay stepped one interval to the second and ended the last.
    EXPECT_EQ(NoticesOf(KN_READYNEW).size(), 2u);
    EXPECT_EQ(NoticesOf(KN_STOPLOC).size(), stopsBefore + 1);
}

TEST_F(LoadWiringTest, TheHitStatisticsOfTheFileUseTheHardwareModelsConversions)
{
    RecordHits();
    BinaryFile reader(dir / "m.qrd", BinaryFile::Mode::Read);
    reader.seek(kHeaderBytes);
    kernel->m_bLoading = 1;
    ASSERT_EQ(kernel->D_UpdatePostWndMassiv(&reader, 0), 1);

    const CHitStatistics& stats = link->HitStatistics();
    EXPECT_EQ(stats.amplitude.min, 55u);
    EXPECT_EQ(stats.amplitude.max, 700u);
    EXPECT_EQ(stats.counts.max, 20u);
    const std::int32_t gain = kernel->H_GetChannelGain(0);
    EXPECT_DOUBLE_EQ(stats.amplitudeMicroVolts.max, kernel->Calc_Exact_Amp_mkV(700, 0, gain));
    EXPECT_NE(stats.amplitudeMicroVolts.max, stats.amplitudeMicroVolts.min);

    // A new measurement forgets the statistics of the file read last.
    kernel->H_QueryStart();
    EXPECT_EQ(link->HitStatistics().amplitude.max, 0u);
}

TEST_F(LoadWiringTest, TheFileIsCopiedWhileRecordingAndOneHitReadAtItsPosition)
{
    RecordHits(false);
    // The data file as written so far, also what the stream still buffers, goes to a copy;
    // the measurement's own file stays open and goes on receiving records.
    BinaryFile copy(dir / "copy.qrd", BinaryFile::Mode::CreateRead);
    EXPECT_EQ(kernel->D_WriteEvData(&copy), 1);
    copy.flush();
    const auto copied = TempDir::ReadAll(dir / "copy.qrd");
    EXPECT_EQ(copied, TempDir::ReadAll(dir / "m.qrd"));
    EXPECT_EQ(copied.size(), kHeaderBytes + 6 * (4 + sizeof(TAG_EV_DATA_OUT)));
    EXPECT_TRUE(file->isOpen());

    link->EndCycle();
    const auto records = FileRecords();
    ASSERT_EQ(records.size(), 6u);
    ASSERT_EQ(records[1].kind, KIND_EV_DATA);
    BinaryFile reader(dir / "m.qrd", BinaryFile::Mode::Read);
    reader.seek(kHeaderBytes + 4 + sizeof(TAG_EV_DATA_OUT));
    TAG_EV_DATA_OUT hit{};
    ASSERT_EQ(kernel->H_ReadDataOnPosition(&reader, &hit), 1);
    EXPECT_EQ(std::memcmp(&hit, records[1].body.data(), sizeof hit), 0);
}

TEST_F(LoadWiringTest, LoadersAnswerNothingWithoutAFile)
{
    Build(1);
    TAG_EV_DATA_OUT hit{};
    EXPECT_EQ(kernel->D_LoadData(nullptr, 0, 0, nullptr, 0), 0);
    EXPECT_EQ(kernel->D_LoadLocalData(nullptr, 0), 0);
    EXPECT_EQ(kernel->D_UpdatePostWndMassiv(nullptr, 0), 0);
    EXPECT_EQ(kernel->H_ReadDataOnPosition(nullptr, &hit), 0);
    EXPECT_EQ(kernel->m_bDataLoaded.load(), 0);
}
