// The record stream reader of the data-file loaders: pieces, records cut by a piece boundary,
// files cut short, and records whose length does not fit their kind.
#include "LoadFakes.h"
#include "TempDir.h"

#include "kernel/data/CDataFileLoader.h"
#include "platform/BinaryFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace datatest;

namespace {

// Members are destroyed in reverse order, so `file` goes before the directory it lies in. A reader
// works on `file` by reference, and so must not be used after a later Open.
class DataFileLoaderTest : public ::testing::Test {
protected:
    // Each call rewrites the same a.qrd and reopens the same object, which is why tests that call
    // it in a loop close `file` first.
    BinaryFile& Open(const std::vector<std::uint8_t>& bytes)
    {
        TempDir::WriteAll(dir / "a.qrd", bytes);
        file.open(dir / "a.qrd", BinaryFile::Mode::Read);
        return file;
    }

    struct Read {
        std::uint16_t kind;
        std::uint64_t position;
        std::vector<std::uint8_t> body;
    };
    // Drains the reader from `start` and copies each body out, since `r.body` is only a pointer
    // and the results are compared after the reader has moved on.
    std::vector<Read> ReadAll(std::uint64_t start, CDataFileLoader& reader)
    {
        std::vector<Read> out;
        // A fatal ASSERT needs a function returning void, so a failed allocation is only recorded
        // here and the loop still runs.
        EXPECT_TRUE(reader.Allocate());
        reader.Start(start);
        CDataFileLoader::Record r;
        while (reader.Next(&r))
            out.push_back({r.kind, r.position, std::vector<std::uint8_t>(r.body, r.body + r.length)});
        return out;
    }

    TempDir dir;
    BinaryFile file;
};

// Hits numbered by their amplitude, after `head` bytes of something else.
StreamBuilder NumberedHits(std::size_t count)
{
    StreamBuilder s;
    // The amplitude is 16 bits wide; the counts used here, at most 15,000, stay below the wrap at
    // 65,536, so each number names one hit.
    for (std::size_t i = 0; i < count; ++i)
        s.Hit(TimedHit(0, 1000 + std::uint32_t(i), 0, std::uint16_t(i)));
    return s;
}

TEST_F(DataFileLoaderTest, RecordsCutByEveryPieceBoundaryAreReadWhole)
{
    // 15,000 hits of 56 bytes from an odd head length: pieces end inside records.
    for (std::size_t head : {std::size_t(0), std::size_t(3964), std::size_t(262140)}) {
        // With a head of 262,140 bytes the first hit's tag ends exactly at 262,144 (256 KiB) and
        // its body starts there.
        SCOPED_TRACE(head);
        StreamBuilder s = NumberedHits(15000);
        std::vector<std::uint8_t> bytes(head, 0xEE);
        bytes.insert(bytes.end(), s.bytes.begin(), s.bytes.end());
        file.close();
        CDataFileLoader reader(Open(bytes));
        const auto records = ReadAll(head, reader);
        ASSERT_EQ(records.size(), 15000u);
        for (std::size_t i = 0; i < records.size(); ++i) {
            TAG_EV_DATA_OUT hit;
            ASSERT_EQ(records[i].body.size(), sizeof hit);
            std::memcpy(&hit, records[i].body.data(), sizeof hit);
            ASSERT_EQ(hit.amplitude, std::uint16_t(i));
            // Record positions are offsets in the file, while the builder's count from the start
            // of its own stream, so the head has to be added.
            ASSERT_EQ(records[i].position, head + s.positions[i]);
        }
        EXPECT_EQ(reader.Ended(), CDataFileLoader::End::Complete);
        EXPECT_EQ(reader.NextPosition(), bytes.size());
    }
}

TEST_F(DataFileLoaderTest, ARecordOfUnknownKindLargerThanTheCarryIsReadWholeAcrossTheBoundary)
{
    StreamBuilder s;
    // Fill up to 262,100 bytes, then a 60,000-byte record of a kind no reader knows.
    while (s.bytes.size() + 56 <= 262100)
        s.Hit(TimedHit(1, 7));
    // The filling stops after 4,680 hits, at 262,080 bytes, because one more would reach 262,136.
    // This body therefore covers bytes 262,084 to 322,083.
    std::vector<std::uint8_t> big(60000);
    // The pattern repeats only every 256 bytes, so a part joined at the wrong offset shows up
    // unless it is off by a multiple of 256.
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = std::uint8_t(i * 7);
    // A tag holds the kind in its low 16 bits and the body length, without the tag's own 4 bytes,
    // in the high 16. Here that is 0xEA600028.
    s.Raw(40u | 60000u << 16, big.data(), big.size());
    s.Hit(TimedHit(2, 9, 0, 4321));
    CDataFileLoader reader(Open(s.bytes));
    const auto records = ReadAll(0, reader);
    // Guards the `size() - 2` below, which would wrap around with fewer than two records.
    ASSERT_GE(records.size(), 2u);
    EXPECT_EQ(records[records.size() - 2].kind, 40);
    EXPECT_EQ(records[records.size() - 2].body, big);
    TAG_EV_DATA_OUT last;
    std::memcpy(&last, records.back().body.data(), sizeof last);
    EXPECT_EQ(last.amplitude, 4321);
    // An unknown kind has no expected length to contradict, so its record is returned and not
    // counted as skipped.
    EXPECT_EQ(reader.Skipped(), 0u);
}

TEST_F(DataFileLoaderTest, ATruncatedLastRecordEndsTheReadAtTheLastCompleteRecord)
{
    StreamBuilder s = NumberedHits(5);
    for (std::size_t cut : {std::size_t(1), std::size_t(3), std::size_t(20), std::size_t(55)}) {
        SCOPED_TRACE(cut);
        // Five hits take 280 bytes and the last starts at 224. Cutting 20 leaves 36 bytes of it;
        // cutting 55 leaves a single byte, not even a whole tag. In each case the next position
        // stays at 224.
        std::vector<std::uint8_t> bytes(s.bytes.begin(), s.bytes.end() - std::ptrdiff_t(cut));
        file.close();
        CDataFileLoader reader(Open(bytes));
        EXPECT_EQ(ReadAll(0, reader).size(), 4u);
        EXPECT_EQ(reader.Ended(), CDataFileLoader::End::Truncated);
        EXPECT_EQ(reader.NextPosition(), s.positions[4]);
    }
}

TEST_F(DataFileLoaderTest, RecordsWhoseLengthDoesNotFitTheirKindAreSkipped)
{
    std::vector<std::uint8_t> filler(64, 0x5A);
    StreamBuilder s;
    s.Hit(TimedHit(0, 1, 0, 11));
    // A channel status that claims 32 bytes: read past by its length, not trusted.
    s.Raw(std::uint32_t(KIND_CHAN_STATUS) | 32u << 16, filler.data(), 32);
    // A hit with a wild length: hits always take 14 words, and it is read as a hit.
    TAG_EV_DATA_OUT wild = TimedHit(3, 5, 0, 33);
    // If 0xFFFF were taken as the length, the reader would run past the end of the file and lose
    // the two records that follow.
    s.Raw(std::uint32_t(KIND_EV_DATA) | 0xFFFFu << 16, &wild, sizeof wild);
    // An averaged record of 8 bytes.
    s.Raw(std::uint32_t(KIND_EV_AVG) | 8u << 16, filler.data(), 8);
    s.Hit(TimedHit(0, 2, 0, 22));
    CDataFileLoader reader(Open(s.bytes));
    const auto records = ReadAll(0, reader);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].position, s.positions[0]);
    // The builder's positions include the skipped records, so the three records returned are
    // numbers 0, 2 and 4 of the stream.
    EXPECT_EQ(records[1].position, s.positions[2]);
    ASSERT_EQ(records[1].body.size(), sizeof wild);
    EXPECT_EQ(std::memcmp(records[1].body.data(), &wild, sizeof wild), 0);
    EXPECT_EQ(records[2].position, s.positions[4]);
    EXPECT_EQ(reader.Skipped(), 2u);
    EXPECT_EQ(reader.Ended(), CDataFileLoader::End::Complete);
}

TEST_F(DataFileLoaderTest, HitsOfBothKindsAreReadByTheirOwnSizeWhateverTheirLengthWord)
{
    const TAG_EV_DATA_OUT hit = TimedHit(2, 7, 5, 44);
    struct Case {
        std::uint16_t kind;
        std::uint16_t lengthWord;
        std::size_t size;
    };
    // Each kind is tried with the other's size and with 0. The old kind stores only the first 44
    // bytes of the structure.
    for (const Case c : {Case{KIND_EV_DATA_OLD, 0, 44}, Case{KIND_EV_DATA_OLD, 52, 44},
                         Case{KIND_EV_DATA, 44, 52}, Case{KIND_EV_DATA, 0, 52}, Case{KIND_EV_DATA, 0x8000, 52}}) {
        SCOPED_TRACE(c.lengthWord);
        StreamBuilder s;
        // The length word is widened before the shift, as 0x8000 promoted to a signed int would be
        // shifted into the sign bit.
        s.Raw(std::uint32_t(c.kind) | std::uint32_t(c.lengthWord) << 16, &hit, c.size);
        s.Hit(TimedHit(1, 8, 0, 11));
        file.close();
        CDataFileLoader reader(Open(s.bytes));
        const auto records = ReadAll(0, reader);
        ASSERT_EQ(records.size(), 2u);
        EXPECT_EQ(records[0].kind, c.kind);
        ASSERT_EQ(records[0].body.size(), c.size);
        EXPECT_EQ(std::memcmp(records[0].body.data(), &hit, c.size), 0);
        // The second hit is found only if the first advanced by its kind's size plus the tag: 48
        // bytes for the old kind, 56 for the new.
        EXPECT_EQ(records[1].position, s.positions[1]);
        EXPECT_EQ(reader.Skipped(), 0u);
    }
}

TEST_F(DataFileLoaderTest, ARecordClaimingMoreBytesThanTheFileHoldsEndsTheRead)
{
    std::vector<std::uint8_t> filler(100, 0);
    StreamBuilder s;
    s.Hit(TimedHit(0, 1));
    // Kind 77 is unknown, so its length counts: 65,520 bytes claimed with 100 present. That ends
    // the read as truncated instead of skipping the record.
    s.Raw(77u | 0xFFF0u << 16, filler.data(), filler.size());
    CDataFileLoader reader(Open(s.bytes));
    EXPECT_EQ(ReadAll(0, reader).size(), 1u);
    EXPECT_EQ(reader.Ended(), CDataFileLoader::End::Truncated);
}

TEST_F(DataFileLoaderTest, AdvanceAndSizesFollowTheKinds)
{
    EXPECT_EQ(CDataFileLoader::Advance(KIND_EV_DATA_OLD, 44), 48u);
    EXPECT_EQ(CDataFileLoader::Advance(KIND_EV_DATA, 52), 56u);
    EXPECT_EQ(CDataFileLoader::Advance(KIND_EV_DATA, 0), 56u);
    // Beyond the tag only whole 4-byte words count, rounded down: length 1 gives 4 + 0, and length
    // 7 below gives 4 + 4.
    EXPECT_EQ(CDataFileLoader::Advance(KIND_UNUSED_8, 1), 4u);
    EXPECT_EQ(CDataFileLoader::Advance(KIND_EV_AVG, 72), 76u);
    EXPECT_EQ(CDataFileLoader::Advance(99, 7), 8u);
    EXPECT_EQ(CDataFileLoader::ExpectedLength(CDataFileLoader::KIND_PARAM_SAMPLE), 20);
    EXPECT_EQ(CDataFileLoader::ExpectedLength(KIND_UNUSED_12), 112);
    EXPECT_EQ(CDataFileLoader::ExpectedLength(99), 0);
}

TEST_F(DataFileLoaderTest, MovingTheFileBetweenRecordsDoesNotDisturbTheReader)
{
    StreamBuilder s = NumberedHits(10000);
    CDataFileLoader reader(Open(s.bytes));
    ASSERT_TRUE(reader.Allocate());
    reader.Start(0);
    CDataFileLoader::Record r;
    std::size_t n = 0;
    while (reader.Next(&r)) {
        TAG_EV_DATA_OUT hit;
        std::memcpy(&hit, r.body, sizeof hit);
        ASSERT_EQ(hit.amplitude, std::uint16_t(n));
        ++n;
        // The reader shares this file object, so it cannot rely on the position its last read left
        // behind and must seek before fetching more.
        file.seek(0); // a window reads a single hit elsewhere
    }
    EXPECT_EQ(n, 10000u);
}

} // namespace

// The amplitude of the hit whose tag lies at `tag`.
std::uint16_t AmplitudeAt(const std::uint8_t* tag)
{
    TAG_EV_DATA_OUT hit;
    // The body follows the 4-byte tag. Copying it out avoids reading the structure through a
    // pointer that may be misaligned.
    std::memcpy(&hit, tag + 4, sizeof hit);
    return hit.amplitude;
}

TEST_F(DataFileLoaderTest, ARunOfHitsEndsAtARecordOfAnotherKindAndTakingPartOfItLeavesTheRest)
{
    StreamBuilder s = NumberedHits(10);
    // The old hit becomes record 10, so the hits numbered 10 to 14 are records 11 to 15. Its
    // shorter advance could not fit a run stepped by one fixed size.
    s.OldHit(TimedHit(0, 2000, 0, 500));
    for (std::uint16_t i = 10; i < 15; ++i)
        s.Hit(TimedHit(0, 1000 + i, 0, i));
    CDataFileLoader reader(Open(s.bytes));
    ASSERT_TRUE(reader.Allocate());
    reader.Start(0);
    const std::uint8_t* first = nullptr;
    EXPECT_EQ(reader.PeekHits(&first, 100), 0u); // nothing read yet

    CDataFileLoader::Record r;
    ASSERT_TRUE(reader.Next(&r));
    ASSERT_EQ(reader.PeekHits(&first, 100), 9u);
    EXPECT_EQ(AmplitudeAt(first), 1);
    EXPECT_EQ(AmplitudeAt(first + 8 * CDataFileLoader::kHitAdvance), 9);
    // The second argument caps the run. Peeking takes nothing, so all nine hits can still be taken
    // afterwards.
    EXPECT_EQ(reader.PeekHits(&first, 4), 4u);
    reader.TakeHits(9);
    EXPECT_EQ(reader.NextPosition(), s.positions[10]);

    ASSERT_TRUE(reader.Next(&r));
    EXPECT_EQ(r.kind, KIND_EV_DATA_OLD);
    ASSERT_EQ(reader.PeekHits(&first, 100), 5u);
    // Takes the hits numbered 10 and 11; Next then returns 12, which is record 13, and leaves 13
    // and 14 as the run.
    reader.TakeHits(2);
    ASSERT_TRUE(reader.Next(&r));
    EXPECT_EQ(r.position, s.positions[13]);
    EXPECT_EQ(AmplitudeAt(r.body - 4), 12);
    EXPECT_EQ(reader.PeekHits(&first, 100), 2u);
}

TEST_F(DataFileLoaderTest, RunsOfHitsHoldOnlyWholeRecordsAndReadOnAcrossEveryPiece)
{
    // Runs taken whole and the record after each read singly: every hit once, in order.
    StreamBuilder s = NumberedHits(15000);
    CDataFileLoader reader(Open(s.bytes));
    ASSERT_TRUE(reader.Allocate());
    reader.Start(0);
    std::uint16_t expected = 0;
    std::size_t runs = 0;
    CDataFileLoader::Record r;
    while (reader.Next(&r)) {
        ASSERT_EQ(AmplitudeAt(r.body - 4), expected++);
        const std::uint8_t* first = nullptr;
        // Zero means no whole hit is left to peek at, and the outer Next has to read on, including
        // over a hit cut by the piece's end.
        for (std::size_t n; (n = reader.PeekHits(&first, 1000)) != 0; ++runs) {
            for (std::size_t i = 0; i < n; ++i)
                ASSERT_EQ(AmplitudeAt(first + i * CDataFileLoader::kHitAdvance), expected++);
            reader.TakeHits(n);
        }
    }
    EXPECT_EQ(expected, 15000);
    // Without piece ends, the 14,999 hits after the first would make exactly 15 runs, 14 of 1,000
    // and one of 999. More than 15 shows that pieces did cut them.
    EXPECT_GT(runs, 15u); // runs of at most 1000, ended by each piece's end
    EXPECT_EQ(reader.Ended(), CDataFileLoader::End::Complete);
    EXPECT_EQ(reader.NextPosition(), s.bytes.size());
}
