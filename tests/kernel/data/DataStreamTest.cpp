#include "DataManFixture.h"
#include "FullDisk.h"
#include "TempDir.h"

#include "kernel/data/CBinaryStreamFile.h"
#include "platform/BinaryFile.h"

#include <fstream>
#include <iterator>

using namespace datatest;

namespace {

std::vector<std::uint8_t> ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t U32At(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    std::uint32_t v;
    std::memcpy(&v, bytes.data() + offset, 4);
    return v;
}

class DataStreamTest : public DataManTest {
protected:
    void SetUp() override
    {
        DataManTest::SetUp();
        dm->H_UpdateMaxChan();
        ASSERT_EQ(dm->QueryStart(), 1);
    }

    void WriteHits(int n)
    {
        std::lock_guard guard(dm->Lock());
        for (int i = 0; i < n; ++i) {
            const TAG_EV_DATA_OUT hit = MakeHit(std::uint16_t(i % 4), std::uint16_t(i));
            ASSERT_EQ(dm->WriteRecord(&hit, KIND_EV_DATA), 1);
            // Counted as the decoder counts every hit it writes.
            dm->OnHitWritten(hit.counts);
        }
    }

    TempDir dir;
};

} // namespace

TEST_F(DataStreamTest, HitsStayBufferedUpTo4088WordsAndThe293rdWritesThemAll)
{
    const auto path = dir.path() / "m.qrd";
    BinaryFile binary(path, BinaryFile::Mode::CreateRead);
    const std::vector<std::uint8_t> header(96, 0xAB);
    binary.write(header.data(), header.size());
    CBinaryStreamFile file(binary);
    dm->D_SetDataFilePtr(&file);
    EXPECT_EQ(dm->D_GetDataStart(), 96u);

    WriteHits(292);
    EXPECT_EQ(dm->BufferedWords(), 4088u);
    EXPECT_EQ(ReadAll(path).size(), 96u);

    WriteHits(1);
    EXPECT_EQ(dm->BufferedWords(), 0u);
    const auto bytes = ReadAll(path);
    ASSERT_EQ(bytes.size(), 96u + 16408u);
    // Each record: tag (kind 5, 52 body bytes), then the body.
    EXPECT_EQ(U32At(bytes, 96), 0x00340005u);
    EXPECT_EQ(U32At(bytes, 96 + 56), 0x00340005u);
    TAG_EV_DATA_OUT last;
    std::memcpy(&last, bytes.data() + 96 + 292 * 56 + 4, sizeof last);
    EXPECT_EQ(last.amplitude, 0); // the 293rd write's hit (index 0 of its batch)
    TAG_EV_DATA_OUT before;
    std::memcpy(&before, bytes.data() + 96 + 291 * 56 + 4, sizeof before);
    EXPECT_EQ(before.amplitude, 291);
    EXPECT_EQ(before.channel, 291 % 4);
}

TEST_F(DataStreamTest, WithoutADataFileRecordsAreDroppedAtTheFlush)
{
    // A measurement that writes no file.
    dm->D_DontWriteData(1);
    ASSERT_EQ(dm->QueryStart(), 1);
    WriteHits(293);
    EXPECT_EQ(dm->HeldWords(), 0u);
    EXPECT_EQ(dm->BufferedWords(), 0u);
    EXPECT_EQ(kernel.diskFullSets.load(), 0);
    EXPECT_EQ(dm->HitsLost(), 0u) << "a measurement that writes no file loses nothing";
}

TEST_F(DataStreamTest, RecordsFlushedBeforeTheFileIsHandedOverReachItFirst)
{
    // The measurement has started; the frame still writes the file's head.
    WriteHits(293);
    EXPECT_EQ(dm->HeldWords(), 293u * 14);
    const auto path = dir.path() / "late.qrd";
    BinaryFile binary(path, BinaryFile::Mode::CreateRead);
    const std::vector<std::uint8_t> header(96, 0xAB);
    binary.write(header.data(), header.size());
    CBinaryStreamFile file(binary);
    dm->D_SetDataFilePtr(&file);
    EXPECT_EQ(dm->HeldWords(), 0u);
    WriteHits(293);
    const auto bytes = ReadAll(path);
    ASSERT_EQ(bytes.size(), 96u + 2 * 16408u) << "the held hits, then the next ones";
    EXPECT_EQ(U32At(bytes, 96), 0x00340005u);
    TAG_EV_DATA_OUT first;
    std::memcpy(&first, bytes.data() + 96 + 4, sizeof first);
    EXPECT_EQ(first.amplitude, 0) << "the measurement's first hit leads";
    EXPECT_EQ(dm->HitsLost(), 0u);
}

TEST_F(DataStreamTest, HitsHeldForAFileThatNeverComesAreCountedLost)
{
    WriteHits(293);
    ASSERT_EQ(dm->HeldWords(), 293u * 14);
    dm->D_SetDataFilePtr(nullptr);
    EXPECT_EQ(dm->HeldWords(), 0u);
    EXPECT_EQ(dm->HitsLost(), 293u);
}

TEST_F(DataStreamTest, AFailedWriteIsReportedOnceAndTheFileTakesNothingMoreUntilTheNext)
{
    MemoryStreamFile file;
    dm->D_SetDataFilePtr(&file);
    kernel.recording = true;
    file.failWrites = true;
    // Far more than the 5,120-word buffer holds, each flush failing.
    WriteHits(293 * 40);
    EXPECT_LT(dm->BufferedWords(), CDataStream::kFlushWords);
    EXPECT_EQ(file.writes, 1) << "the file is not tried again after its first failure";
    EXPECT_EQ(kernel.diskFullSets.load(), 40);
    EXPECT_FALSE(kernel.recording) << "waveforms stop with the data";
    const auto reports = kernel.NoticesNamed("ShowFileError:Event data");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].value, ENOSPC);
    // Every hit of a failed flush is counted as not written; those still buffered are not yet.
    const std::uint64_t buffered = dm->BufferedWords() / 14;
    EXPECT_EQ(dm->HitsNotWritten(), 293u * 40 - buffered);
    EXPECT_EQ(dm->HitsLost(), dm->HitsNotWritten());

    // The disk takes data again: the file would hold a gap of the hits dropped meanwhile, so it
    // takes nothing more, and neither a pause nor the autosave says so again.
    file.failWrites = false;
    WriteHits(293);
    dm->OnPause();
    {
        std::lock_guard guard(dm->Lock());
        dm->AutosaveCheck(0xFFFFFFF0u);
    }
    EXPECT_TRUE(file.bytes.empty());
    EXPECT_EQ(dm->HitsNotWritten(), 293u * 41);
    EXPECT_EQ(dm->HitsInFile(), 0u) << "the header's pulses sum claims none";
    EXPECT_EQ(kernel.NoticesNamed("ShowFileError:Event data").size(), 1u);

    // The next file is written, and a failure of its own is reported again.
    MemoryStreamFile next;
    dm->D_SetDataFilePtr(&next);
    WriteHits(293);
    EXPECT_EQ(next.bytes.size(), 16408u);
    EXPECT_EQ(U32At(next.bytes, 0), 0x00340005u);
    next.failWrites = true;
    WriteHits(293);
    EXPECT_EQ(kernel.NoticesNamed("ShowFileError:Event data").size(), 2u);
    dm->D_SetDataFilePtr(nullptr);
}

TEST_F(DataStreamTest, OnAFullDiskTheFileHoldsWholeRecordsAndTheHitCountIsWhatItHolds)
{
    const auto path = dir.path() / "full.qrd";
    BinaryFile binary(path, BinaryFile::Mode::CreateRead);
    const std::vector<std::uint8_t> header(96, 0xAB);
    binary.write(header.data(), header.size());
    // Room for two flushes and part of a third.
    FullDisk disk(dir.path(), 2 * 16408 + 1000);
    CBinaryStreamFile file(binary);
    dm->D_SetDataFilePtr(&file);
    WriteHits(293 * 5);
    ASSERT_EQ(ReadAll(path).size(), 96u + 2 * 16408u) << "nothing of the write that did not fit";
    // Space freed: the file still ends where the disk filled, with no gap after it.
    disk.Free(1 << 20);
    WriteHits(293 * 2);
    dm->D_SetDataFilePtr(nullptr);

    const auto bytes = ReadAll(path);
    ASSERT_EQ(bytes.size(), 96u + 2 * 16408u);
    for (std::size_t at = 96; at < bytes.size(); at += 56)
        ASSERT_EQ(U32At(bytes, at), 0x00340005u) << at;
    EXPECT_EQ(dm->HitsInFile(), 2u * 293);
    EXPECT_EQ(dm->HitsNotWritten(), 5u * 293);
    EXPECT_EQ(kernel.NoticesNamed("ShowFileError:Event data").size(), 1u);
}

// A data file deleted under the recording loses every hit it took. Hits still buffered when
// the loss is found are not the file's: their own flush counts them, and each hit once.
TEST_F(DataStreamTest, ADeletedFileCountsEveryHitItTookOnceAndThoseStillBufferedAtTheirFlush)
{
    const auto path = dir.path() / "gone.qrd";
    BinaryFile binary(path, BinaryFile::Mode::CreateRead);
    CBinaryStreamFile file(binary);
    dm->D_SetDataFilePtr(&file);
    WriteHits(293 + 5); // one flush, and five hits buffered
    ASSERT_TRUE(std::filesystem::remove(path));
    {
        std::lock_guard guard(dm->Lock());
        dm->AutosaveCheck(0xFFFFFFF0u); // its push to the disk finds the file gone
    }
    EXPECT_EQ(dm->HitsNotWritten(), 293u) << "the hits the deleted file took";
    dm->D_SetDataFilePtr(nullptr);
    EXPECT_EQ(dm->HitsNotWritten(), 293u + 5) << "and the buffered ones, once each";
    EXPECT_EQ(dm->HitsInFile(), 0u);
}

TEST_F(DataStreamTest, AFullDeviceFailsTheFlushAsDiskFull)
{
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";
    BinaryFile binary("/dev/full", BinaryFile::Mode::ReadWrite);
    CBinaryStreamFile file(binary);
    dm->D_SetDataFilePtr(&file);
    WriteHits(293 * 3);
    EXPECT_EQ(kernel.diskFullSets.load(), 3);
    const auto reports = kernel.NoticesNamed("ShowFileError:Event data");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].value, ENOSPC);
}

TEST_F(DataStreamTest, TheFileSizeLimitIsTestedAfterAFlushAndStopsOrRepeats)
{
    for (const bool repeat : {false, true}) {
        kernel.ClearNotices();
        MemoryStreamFile file;
        dm->D_SetDataFilePtr(&file);
        dm->D_SetMeasType(0, 0, 32, 0); // 32,000 bytes
        dm->D_SetIsType(0, 0, 0, 1, 0);
        dm->D_SetRepeat(repeat ? 1 : 0);
        WriteHits(293);
        EXPECT_TRUE(kernel.NoticesNamed("N_StopSystem").empty());
        EXPECT_TRUE(kernel.NoticesNamed("N_RepeatSystem").empty());
        WriteHits(293); // 32,816 bytes after the second flush
        const auto stops = kernel.NoticesNamed(repeat ? "N_RepeatSystem" : "N_StopSystem");
        ASSERT_EQ(stops.size(), 1u) << repeat;
        EXPECT_EQ(stops[0].value, repeat ? 4 : 3);
        EXPECT_TRUE(dm->IsLimitReached());
        dm->OnStop();
        EXPECT_FALSE(dm->IsLimitReached());
        ASSERT_EQ(dm->QueryStart(), 1);
    }
}

TEST_F(DataStreamTest, StopFlushesTheBufferSyncsTheFileAndForgetsIt)
{
    MemoryStreamFile file;
    dm->D_SetDataFilePtr(&file);
    WriteHits(3);
    {
        std::lock_guard guard(dm->Lock());
        dm->MarkDataUnsaved();
    }
    EXPECT_EQ(dm->D_IsUnsavedData(), 1);
    kernel.state = SYSTEM_STOPPED;
    dm->OnStop();
    EXPECT_EQ(file.bytes.size(), 3u * 56);
    EXPECT_EQ(file.syncs, 1);
    EXPECT_EQ(dm->D_GetDataStart(), 3u * 56);
    EXPECT_EQ(dm->D_IsUnsavedData(), 0);
    WriteHits(293);
    EXPECT_EQ(file.bytes.size(), 3u * 56); // forgotten: later records are not written to it
}

TEST_F(DataStreamTest, PauseFlushesTheBufferUnlessDataIsNotWritten)
{
    MemoryStreamFile file;
    dm->D_SetDataFilePtr(&file);
    dm->D_DontWriteData(1);
    WriteHits(2);
    dm->OnPause();
    EXPECT_TRUE(file.bytes.empty());
    dm->D_DontWriteData(0);
    dm->OnPause();
    EXPECT_EQ(file.bytes.size(), 2u * 56);
    EXPECT_TRUE(dm->IsPaused());
}

TEST_F(DataStreamTest, ATimeMarkerRecordsTheIntervalStartAndReturnsItsOffsetFromTheStart)
{
    dm->D_StartTime(5000);
    dm->D_SetUpperLimitTime(0, 0, 1000000);
    {
        std::lock_guard guard(dm->Lock());
        dm->EndInterval(TAG_AETIME{5060, 250000});
    }
    // However late the marker comes, it counts from the start of its interval.
    EXPECT_EQ(dm->H_InsertTimeMarker(77), 60);
    ASSERT_EQ(dm->BufferedWords(), 4u);
    MemoryStreamFile file;
    dm->D_SetDataFilePtr(&file);
    {
        std::lock_guard guard(dm->Lock());
        dm->FlushData();
    }
    ASSERT_EQ(file.bytes.size(), 16u);
    EXPECT_EQ(U32At(file.bytes, 0), 0x000C0006u);
    EXPECT_EQ(U32At(file.bytes, 4), 5060u);
    EXPECT_EQ(U32At(file.bytes, 8), 250000u);
    EXPECT_EQ(U32At(file.bytes, 12), 77u);
}

TEST_F(DataStreamTest, MarkerTextsAreStoredAsEightBitTextEndingInZero)
{
    MemoryStreamFile file;
    dm->D_SetDataFilePtr(&file);
    dm->H_InsertMarkerText("Crack \xE2\x84\x96" "5 \xE4\xB8\xAD", 9); // № is in the code page, 中 is not
    dm->H_InsertMarkerText(std::string(100, 'x'), 10);
    {
        std::lock_guard guard(dm->Lock());
        dm->FlushData();
    }
    ASSERT_EQ(file.bytes.size(), 2u * 76);
    EXPECT_EQ(U32At(file.bytes, 0), 0x00480007u);
    EXPECT_EQ(U32At(file.bytes, 4), 9u);
    const std::string first(reinterpret_cast<const char*>(file.bytes.data() + 8));
    EXPECT_EQ(first, "Crack \xB9" "5 ?");
    EXPECT_EQ(file.bytes[8 + 67], 0);
    const std::string second(reinterpret_cast<const char*>(file.bytes.data() + 76 + 8));
    EXPECT_EQ(second, std::string(67, 'x'));
}

TEST(BinaryStreamFile, WritesAtThePositionAndPutsItBackAfterAFailure)
{
    TempDir dir;
    BinaryFile binary(dir.path() / "f", BinaryFile::Mode::CreateRead);
    CBinaryStreamFile file(binary);
    int osError = 0;
    ASSERT_TRUE(file.Write("abcdef", 6, &osError));
    binary.seek(2);
    ASSERT_TRUE(file.Write("XY", 2, &osError));
    std::uint64_t length = 0;
    ASSERT_TRUE(file.Length(&length, &osError));
    EXPECT_EQ(length, 6u);
    EXPECT_EQ(binary.position(), 4u);
    EXPECT_TRUE(file.FlushToDisk(&osError));
    const auto bytes = ReadAll(dir.path() / "f");
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "abXYef");

    BinaryFile readOnly(dir.path() / "f", BinaryFile::Mode::Read);
    readOnly.seek(3);
    CBinaryStreamFile refusing(readOnly);
    EXPECT_FALSE(refusing.Write("z", 1, &osError));
    EXPECT_EQ(osError, EBADF);
    EXPECT_EQ(readOnly.position(), 3u);
    BinaryFile closed;
    CBinaryStreamFile none(closed);
    EXPECT_FALSE(none.Length(&length, &osError));
}

namespace {

// Hits as the decoder writes them: each written and counted, amplitudes from `first` on.
void WriteCountedHits(CDataMan& dm, std::uint16_t first, int n, std::uint32_t sec)
{
    std::lock_guard guard(dm.Lock());
    for (int i = 0; i < n; ++i) {
        const TAG_EV_DATA_OUT hit = MakeHit(0, std::uint16_t(first + i), sec);
        ASSERT_EQ(dm.WriteRecord(&hit, KIND_EV_DATA), 1);
        dm.OnHitWritten(hit.counts);
    }
}

std::vector<std::uint16_t> Amplitudes(const MemoryStreamFile& file)
{
    std::vector<std::uint16_t> amplitudes;
    for (std::size_t at = 0; at + 56 <= file.bytes.size(); at += 56) {
        TAG_EV_DATA_OUT hit;
        std::memcpy(&hit, file.bytes.data() + at + 4, sizeof hit);
        amplitudes.push_back(hit.amplitude);
    }
    return amplitudes;
}

} // namespace

// A hit limit in repeat mode: the file ends with the limit, and the hits the modules send until
// the restart has stopped them wait for the next measurement's file, counted for it, which
// begins with the first of them. A measurement the operator prepares instead does not take them.
TEST_F(DataStreamTest, TheRecordsAfterALimitThatRestartsGoIntoTheNextMeasurementsFile)
{
    for (const bool restart : {true, false}) {
        SCOPED_TRACE(restart);
        kernel.ClearNotices();
        kernel.state = SYSTEM_RUNNING;
        MemoryStreamFile first, second;
        dm->D_SetDataFilePtr(&first);
        dm->D_SetMeasType(10, 0, 0, 0);
        dm->D_SetIsType(0, 1, 0, 0, 0);
        dm->D_SetRepeat(1);
        WriteCountedHits(*dm, 0, 10, 1000);
        EXPECT_EQ(kernel.NoticesNamed("N_RepeatSystem"), (std::vector<Notice>{{"N_RepeatSystem", 2}}));
        WriteCountedHits(*dm, 10, 3, 1001);
        // The restart's stop, the modules' last hits, the frame's stop and its files let go of.
        dm->OnStop();
        WriteCountedHits(*dm, 13, 2, 1001);
        kernel.state = SYSTEM_STOPPED;
        dm->OnStop();
        dm->D_SetDataFilePtr(nullptr);
        EXPECT_EQ(dm->HitsWritten(), 10u);
        EXPECT_EQ(Amplitudes(first).size(), 10u);
        EXPECT_EQ(kernel.NoticesNamed("N_RepeatSystem").size(), 1u);

        dm->OnNewMeas(restart);
        ASSERT_EQ(dm->QueryStart(), 1);
        EXPECT_EQ(dm->HitsWritten(), restart ? 5u : 0u);
        EXPECT_EQ(dm->CarriedFrom(), restart ? 1001u : 0u);
        kernel.state = SYSTEM_RUNNING;
        dm->OnStart();
        dm->D_SetDataFilePtr(&second);
        WriteCountedHits(*dm, 15, 2, 1003);
        dm->OnStop();
        dm->D_SetDataFilePtr(nullptr);
        const std::vector<std::uint16_t> expected =
            restart ? std::vector<std::uint16_t>{10, 11, 12, 13, 14, 15, 16} : std::vector<std::uint16_t>{15, 16};
        EXPECT_EQ(Amplitudes(second), expected);
        EXPECT_EQ(dm->HitsWritten(), expected.size());
        dm->D_SetRepeat(0);
        dm->D_SetIsType(0, 0, 0, 0, 0);
        ASSERT_EQ(dm->QueryStart(), 1);
    }
}

// The records after a restart's limit are held for the next file and go into it first. The
// hits among them that carry a waveform are told lost when that file cannot take them (a full
// disk), as those of any other block: the waveform file then drops their waveforms too. The
// same held hits are lost to no one when the file takes them.
TEST(DataStreamHeldRecords, TheirMarkedHitsAreLostWithTheFileThatCannotTakeThem)
{
    for (const bool fails : {true, false}) {
        SCOPED_TRACE(fails);
        CDataStream stream;
        ASSERT_TRUE(stream.Allocate());
        stream.HoldUntilFile(true);
        CDataStream::FlushFailure failure;
        TAG_EV_DATA_OUT marked = MakeHit(2, 300);
        marked.sec = 1700;
        marked.usec = 250;
        marked.flags |= HIT_FLAG_WAVEFORM;
        const TAG_EV_DATA_OUT plain = MakeHit(1, 200);
        ASSERT_EQ(stream.Append(KIND_EV_DATA, &plain, &failure), CDataStream::AppendResult::Buffered);
        ASSERT_EQ(stream.Append(KIND_EV_DATA, &marked, &failure), CDataStream::AppendResult::Buffered);
        ASSERT_TRUE(stream.Flush(&failure));
        MemoryStreamFile file;
        file.failWrites = fails;
        stream.SetFile(&file);
        const std::vector<CDataStream::MarkedHit> lost = stream.TakeLostMarkedHits();
        if (!fails) {
            EXPECT_TRUE(lost.empty());
            EXPECT_FALSE(file.bytes.empty());
            continue;
        }
        ASSERT_EQ(lost.size(), 1u) << "the held hit with a waveform, lost with the file";
        EXPECT_EQ(lost[0].channel, 2u);
        EXPECT_EQ(lost[0].sec, 1700u);
        EXPECT_EQ(lost[0].usec, 250u);
        EXPECT_EQ(stream.HitsDropped(), 2u);
    }
}
