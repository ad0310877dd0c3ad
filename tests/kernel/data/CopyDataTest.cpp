// Copying the data file of a measurement (D_WriteEvData), and a data file written by the data
// stream read back by the loaders.
#include "LoadFixture.h"

#include "common/CMsgMan.h"
#include "common/NoValue.h"
#include "kernel/data/CBinaryStreamFile.h"
#include "main/datafiles/CFileHeadReader.h"
#include "main/datafiles/CFileHeadWriter.h"
#include "main/datafiles/CFileHeaderChecker.h"
#include "main/datafiles/MeasHeaderBlock.h"
#include "main/datafiles/OutputFileGuard.h"
#include "main/datafiles/SorvikStrings.h"
#include "platform/ScriptedPrompt.h"
#include "tests/main/datafiles/FakeHeadHost.h"

#include <cstring>
#include <mutex>

using namespace datatest;

namespace {

// A measurement whose data file has its head and receives records from the data stream.
class MeasuredFileTest : public LoadTest {
protected:
    // The head goes into the file before the stream is attached, since the records follow it;
    // WriteDataFileHeader reports in firstRecord the offset at which they start.
    void SetUp() override
    {
        LoadTest::SetUp();
        ASSERT_EQ(dm->QueryStart(), 1);
        measPath = dir / "m#01.qrd";
        OutputFileGuard::Create(measFile, measPath, {});
        meas = MeasHeaderBlock::MakeDefault(u"sorvik.cfg");
        meas.startTime = kStart;
        ASSERT_EQ(CFileHeadWriter(headHost).WriteDataFileHeader(measFile, meas, false, &firstRecord), 1);
        stream = std::make_unique<CBinaryStreamFile>(measFile);
        dm->D_SetDataFilePtr(stream.get());
    }

    // The data manager was given a plain pointer to a stream that this fixture owns, so the
    // pointer is withdrawn while the stream still exists and before the base class tears down.
    void TearDown() override
    {
        dm->D_SetDataFilePtr(nullptr);
        LoadTest::TearDown();
    }

    // Writes one hit under the data manager's lock; counting it and marking the data unsaved are
    // separate calls that WriteRecord leaves to its caller here. A failed ASSERT returns from this
    // helper and not from the test, and the hit is then missing from written.
    void Write(const TAG_EV_DATA_OUT& hit)
    {
        std::lock_guard guard(dm->Lock());
        ASSERT_EQ(dm->WriteRecord(&hit, KIND_EV_DATA), 1);
        dm->OnHitWritten(hit.counts);
        dm->MarkDataUnsaved();
        written.push_back(hit);
    }

    std::filesystem::path measPath;
    BinaryFile measFile;
    FakeHeadHost headHost;
    TAG_MEAS_HEADER meas{};
    std::uint64_t firstRecord = 0;
    std::unique_ptr<CBinaryStreamFile> stream;
    std::vector<TAG_EV_DATA_OUT> written;
};

TEST_F(MeasuredFileTest, TheCopyHoldsEverythingWrittenAndTheMeasurementFileGoesOn)
{
    // 400 hits of 56 bytes are 22,400 bytes or 5,600 four-byte words. The copy therefore has to
    // bring together what is already on disk and what is still in memory.
    for (std::uint32_t k = 0; k < 400; ++k) // one flush of 4,096 words, the rest buffered
        Write(TimedHit(std::uint16_t(k % 4), kStart + k / 50, k));
    ASSERT_GT(dm->BufferedWords(), 0u);
    ASSERT_EQ(dm->D_IsUnsavedData(), 1);

    BinaryFile copy(dir / "copy.qrd", BinaryFile::Mode::Create);
    ASSERT_EQ(dm->D_WriteEvData(&copy), 1);
    copy.close();
    EXPECT_EQ(dm->D_IsUnsavedData(), 0);
    const auto copied = TempDir::ReadAll(dir / "copy.qrd");
    EXPECT_EQ(copied, TempDir::ReadAll(measPath));
    EXPECT_EQ(copied.size(), firstRecord + 400 * 56);

    // The measurement's own file is still open, writable and at its end, where the stream
    // left it after writing the buffered records.
    EXPECT_TRUE(measFile.isOpen());
    EXPECT_EQ(measFile.position(), copied.size());
    EXPECT_EQ(dm->BufferedWords(), 0u);
    // A further hit must land behind the copied part: the file grows to 401 records and its first
    // bytes still equal the copy, which a wrong write position would break.
    Write(TimedHit(0, kStart + 9));
    {
        std::lock_guard guard(dm->Lock());
        ASSERT_EQ(dm->FlushData(), 1);
    }
    EXPECT_EQ(TempDir::ReadAll(measPath).size(), firstRecord + 401 * 56);
    EXPECT_EQ(std::memcmp(TempDir::ReadAll(measPath).data(), copied.data(), copied.size()), 0);
}

TEST_F(MeasuredFileTest, NothingIsCopiedWithoutADataFileOrOntoTheDataFileItself)
{
    Write(TimedHit(0, kStart));
    // A second object on the measurement's own file, so comparing object addresses would not be
    // enough to refuse it. The equal lengths show that nothing was appended.
    BinaryFile self(measPath, BinaryFile::Mode::ReadWrite);
    EXPECT_EQ(dm->D_WriteEvData(&self), 0);
    EXPECT_EQ(self.length(), measFile.length());
    EXPECT_EQ(dm->D_WriteEvData(nullptr), 0);
    dm->D_SetDataFilePtr(nullptr);
    BinaryFile copy(dir / "copy.qrd", BinaryFile::Mode::Create);
    EXPECT_EQ(dm->D_WriteEvData(&copy), 0);
    EXPECT_EQ(copy.length(), 0u);
    EXPECT_EQ(dm->D_IsUnsavedData(), 1);
}

TEST_F(MeasuredFileTest, ACopyThatCannotReadTheDataFileLeavesTheMeasurementWriting)
{
    Write(TimedHit(0, kStart));
    // The data file's name is gone (moved away by someone else); the file is still open.
    const std::filesystem::path moved = dir / "moved.qrd";
    // The copy looks the data file up by its path and so fails with ENOENT, whereas the stream
    // goes on through its open handle, which the rename does not disturb.
    std::filesystem::rename(measPath, moved);
    BinaryFile copy(dir / "copy.qrd", BinaryFile::Mode::Create);
    EXPECT_EQ(dm->D_WriteEvData(&copy), 0);
    EXPECT_EQ(kernel.NoticesNamed("ShowFileError:Copydata->Seek1"),
              (std::vector<Notice>{{"ShowFileError:Copydata->Seek1", ENOENT}}));
    EXPECT_EQ(dm->D_IsUnsavedData(), 1);
    // The measurement goes on into its file.
    Write(TimedHit(1, kStart));
    {
        std::lock_guard guard(dm->Lock());
        ASSERT_EQ(dm->FlushData(), 1);
    }
    EXPECT_EQ(TempDir::ReadAll(moved).size(), firstRecord + 2 * 56);
}

TEST_F(MeasuredFileTest, AFileWrittenByTheDataStreamLoadsBackWithTheSameHits)
{
    for (std::uint32_t k = 0; k < 700; ++k) {
        // Channel k % 4 gives 175 hits to each of four channels, k / 100 spreads them over seconds
        // 0 to 6, and the amplitude runs from 100 to 799. The replay checks at the end rest on
        // these figures.
        TAG_EV_DATA_OUT hit = TimedHit(std::uint16_t(k % 4), kStart + k / 100, (k % 100) * 7000,
                                       std::uint16_t(100 + k));
        hit.x = hit.y = hit.z = NO_VALUE;
        hit.gain = 24;
        Write(hit);
    }
    TAG_CHAN_STATUS_OUT status{};
    // The fake hardware's ApplyChannelStatus accepts type 3 and hands back the low 16 bits of
    // value[0], which is how 77 becomes the threshold of channel 1 in the replay.
    status.channel = 1;
    status.statusType = 3;
    status.value[0] = 77;
    {
        std::lock_guard guard(dm->Lock());
        dm->WriteRecord(&status, KIND_CHAN_STATUS);
    }
    dm->OnStop(); // flushes and lets go of the file
    measFile.close();

    plat::ScriptedPrompt prompt;
    CMsgMan msgMan(sorvikStrings(), &prompt);
    CFileHeaderChecker checker(msgMan);
    BinaryFile in(measPath, BinaryFile::Mode::Read);
    CFileHeadReader::DataFileHead head;
    ASSERT_EQ(CFileHeadReader::ReadDataFileHead(in, checker, head, nullptr),
              CFileHeadReader::Result::Ok);
    ASSERT_EQ(in.position(), firstRecord);

    // Location: every hit lands in the hit storage as written, interval by interval.
    std::vector<std::vector<TAG_EV_DATA_OUT>> perChannel(4);
    const auto take = [&] {
        for (std::uint32_t ch = 0; ch < 4; ++ch) {
            std::uint32_t n = 0;
            // Appends what the storage holds right now, at each cycle notice and once more after
            // the load for the last interval. Hits still held from an earlier notice would be
            // taken twice and upset the size check.
            const TAG_EV_DATA_OUT* hits = dm->D_GetEvData(ch, &n);
            perChannel[ch].insert(perChannel[ch].end(), hits, hits + n);
        }
    };
    kernel.onReadyNew = [&](unsigned) { take(); };
    ASSERT_EQ(dm->D_LoadLocalData(&in, 3), 1);
    take();
    // The hook refers to locals of this test, so it is removed once the local load is over.
    kernel.onReadyNew = {};
    std::vector<TAG_EV_DATA_OUT> expected;
    for (std::uint32_t ch = 0; ch < 4; ++ch)
        for (const TAG_EV_DATA_OUT& hit : written)
            if (hit.channel == ch)
                expected.push_back(hit);
    std::vector<TAG_EV_DATA_OUT> kept;
    for (const auto& hits : perChannel)
        kept.insert(kept.end(), hits.begin(), hits.end());
    ASSERT_EQ(kept.size(), expected.size());
    EXPECT_EQ(std::memcmp(kept.data(), expected.data(), kept.size() * sizeof(TAG_EV_DATA_OUT)), 0);

    // Replay: the kernel counts each channel's hits, the status record sets its threshold.
    in.seek(firstRecord);
    ASSERT_EQ(Load(in), 1);
    EXPECT_EQ(kernel.counters, (std::map<std::uint32_t, std::uint32_t>{{0, 175}, {1, 175}, {2, 175}, {3, 175}}));
    EXPECT_EQ(dm->D_GetAvgThresh(0)[1], 77u);
    EXPECT_EQ(dm->HitStatistics().amplitude.max, 799u);
    EXPECT_EQ(dm->LoadSkipped(), 0u);
    EXPECT_EQ(dm->ReplayRows(), 7u);
}

} // namespace
