/*
 * Checks a configuration store that keeps numbered blocks in one image: a 96-byte head, a
 * directory, then the blocks' data end to end. The tests change blocks through the store, compare
 * its answers with the bytes of the image, and save to a temporary folder to read the file back,
 * often through a second store. A fake host records messages, file errors and questions, and gives
 * prepared answers. Two tables drive the same fixture, one corrupting an image before it is
 * opened, one setting up the situations at exit. The last test copies a block on one thread while
 * another replaces it.
 */
#include "platform/BinaryFile.h"
#include "kernel/config/CConfigMan.h"

#include "FakeConfigHost.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>

namespace {

// The pattern steps by 7 modulo 256, so two blocks of different seeds differ at each position: a
// block copied from the wrong offset or left from an earlier update shows up in a comparison. Seed
// 1 gives 1, 8, 15 and so on.
std::vector<std::uint8_t> Bytes(std::size_t count, std::uint8_t seed)
{
    std::vector<std::uint8_t> out(count);
    for (std::size_t i = 0; i < count; ++i)
        out[i] = static_cast<std::uint8_t>(seed + i * 7);
    return out;
}

// Copied with memcpy because the offset need not be aligned for a 32-bit read. The caller must
// keep offset + 4 within the vector; nothing is checked here.
std::uint32_t U32At(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    std::uint32_t value;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

void SetU32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value)
{
    std::memcpy(bytes.data() + offset, &value, 4);
}

// Each test gets its own folder, host and store, so reports counted in the host come from that
// test alone.
class ConfigManTest : public ::testing::Test {
protected:
    // Leaves block 1 at data offset 0 and block 21 at offset 10, the layout whose offsets the
    // tests below count on. A failed ASSERT here ends only this helper, not the calling test.
    void AddTwo()
    {
        auto a = Bytes(10, 1);
        auto b = Bytes(3112, 2);
        ASSERT_EQ(store.AddBlock(1, a.data(), 10), 1);
        ASSERT_EQ(store.AddBlock(21, b.data(), 3112), 1);
    }

    TempDir dir;
    FakeConfigHost host;
    // Declared after host, because members are built in this order and the store is built on the
    // host.
    CConfigMan store{host};
};

TEST_F(ConfigManTest, EmptyStoreAnswersNothing)
{
    std::uint8_t buffer[4] = {9, 9, 9, 9};
    // A value the store would not produce by itself, so that an untouched output length can be
    // told from one set to zero.
    std::uint32_t length = 77;
    EXPECT_EQ(store.QueryBlock(1), 0);
    EXPECT_EQ(store.GetConfigBlock(1, buffer, 4), 0);
    EXPECT_EQ(store.GetBlockPtr(1, &length), nullptr);
    EXPECT_EQ(length, 77u);
    // With no block added the length is the head alone; the directory's own 8 bytes are not
    // counted yet.
    EXPECT_EQ(store.LengthCfgBlock(), 96u);
    EXPECT_EQ(store.RemoveBlock(1), 0);
    EXPECT_FALSE(store.IsModified());
    EXPECT_EQ(buffer[0], 9);
}

TEST_F(ConfigManTest, AddingBlocksBuildsDirectoryAndData)
{
    AddTwo();
    auto directory = store.GetDirectory();
    ASSERT_EQ(directory.size(), 2u);
    EXPECT_EQ(directory[0].offset, 0u);
    EXPECT_EQ(directory[0].length, 10u);
    EXPECT_EQ(directory[1].offset, 10u);
    EXPECT_EQ(directory[1].length, 3112u);
    EXPECT_TRUE(store.IsModified());
    // The directory takes 8 bytes plus 12 for each entry, so 8 + 2 * 12 = 32; the data take 10 +
    // 3112 = 3122.
    EXPECT_EQ(store.LengthCfgBlock(), 96u + 32u + 3122u);

    auto image = store.GetImage();
    EXPECT_EQ(U32At(image, 0), 0x1515CFCFu);
    EXPECT_EQ(U32At(image, 4), 24u);
    EXPECT_EQ(U32At(image, 8), 0u);
    EXPECT_EQ(U32At(image, 12), 32u);
    // The directory starts at 96 with the entry count and the data size. Entries follow from 104
    // as id, offset and length, 4 bytes each, so the second entry's id is at 116 and its offset at
    // 120.
    EXPECT_EQ(U32At(image, 96), 2u);
    EXPECT_EQ(U32At(image, 100), 3122u);
    EXPECT_EQ(U32At(image, 104), 1u);
    EXPECT_EQ(U32At(image, 116), 21u);
    EXPECT_EQ(U32At(image, 120), 10u);
    EXPECT_EQ(image.size(), 96u + 32u + 3122u);
    // Data begin at 96 + 32 = 128, and block 21 lies 10 bytes in, after block 1.
    EXPECT_EQ(image[96 + 32 + 10], Bytes(3112, 2)[0]);
}

TEST_F(ConfigManTest, GetWithOtherLengthCopiesNothing)
{
    // One byte longer than the stored block: a length that doesn't match exactly is refused, not
    // cut or padded, and the fill shows that nothing was written.
    AddTwo();
    std::vector<std::uint8_t> buffer(11, 0xAB);
    EXPECT_EQ(store.GetConfigBlock(1, buffer.data(), 11), 0);
    EXPECT_EQ(buffer, std::vector<std::uint8_t>(11, 0xAB));
    EXPECT_EQ(store.GetConfigBlock(1, nullptr, 10), 0);
    EXPECT_EQ(store.GetConfigBlock(1, buffer.data(), 10), 1);
    EXPECT_EQ(std::vector<std::uint8_t>(buffer.begin(), buffer.begin() + 10), Bytes(10, 1));
}

TEST_F(ConfigManTest, SameLengthUpdateOverwritesInPlace)
{
    AddTwo();
    // Saving clears the modified flag, so what the flag says below comes from the updates alone.
    ASSERT_TRUE(store.Save(dir / "a.cfg"));
    ASSERT_FALSE(store.IsModified());
    std::uint32_t length = 0;
    const std::uint8_t* before = store.GetBlockPtr(21, &length);

    // Unchanged bytes leave the image and the modified flag alone.
    auto same = Bytes(3112, 2);
    EXPECT_EQ(store.UpdateConfigBlock(21, same.data(), 3112), 1);
    EXPECT_FALSE(store.IsModified());

    auto other = Bytes(3112, 50);
    EXPECT_EQ(store.UpdateConfigBlock(21, other.data(), 3112), 1);
    EXPECT_TRUE(store.IsModified());
    // The same address and still two entries: equal length means the bytes are replaced where they
    // lie, with no dead entry left behind.
    EXPECT_EQ(store.GetBlockPtr(21, &length), before);
    EXPECT_EQ(store.GetDirectory().size(), 2u);
    EXPECT_EQ(store.CopyBlock(21), other);
}

// The desktop is saved at every exit by removing blocks and writing them again: when they come
// back as they were read, nothing was changed and no save is asked for; a real change still is.
TEST_F(ConfigManTest, BlocksWrittenBackAsTheyWereReadAreNoChange)
{
    AddTwo();
    ASSERT_TRUE(store.Save(dir / "a.cfg"));
    // A second store opened from the file, so that its starting point is the blocks as read, not
    // as they were added.
    CConfigMan reread{host};
    ASSERT_EQ(reread.Open(dir / "a.cfg"), 1);
    ASSERT_FALSE(reread.IsModified());
    // A copy of its own, because the block is about to be removed from the store.
    const auto first = *reread.CopyBlock(1);
    ASSERT_EQ(reread.RemoveBlock(1), 1);
    EXPECT_TRUE(reread.IsModified()) << "the block is missing";
    ASSERT_EQ(reread.AddBlock(1, first.data(), static_cast<std::uint32_t>(first.size())), 1);
    EXPECT_FALSE(reread.IsModified()) << "the same blocks, though in another order";
    auto changed = Bytes(10, 7);
    ASSERT_EQ(reread.UpdateConfigBlock(1, changed.data(), 10), 1);
    EXPECT_TRUE(reread.IsModified());
    // Putting the old bytes back clears the flag again: it follows a comparison with what was read
    // and is not simply set by the first change.
    ASSERT_EQ(reread.UpdateConfigBlock(1, first.data(), 10), 1);
    EXPECT_FALSE(reread.IsModified());
    auto added = Bytes(4, 3);
    ASSERT_EQ(reread.AddBlock(99, added.data(), 4), 1);
    EXPECT_TRUE(reread.IsModified()) << "a new block";
}

TEST_F(ConfigManTest, OtherLengthUpdateLeavesDeadEntryAndAppends)
{
    AddTwo();
    auto shorter = Bytes(3000, 9);
    EXPECT_EQ(store.UpdateConfigBlock(21, shorter.data(), 3000), 1);
    auto directory = store.GetDirectory();
    ASSERT_EQ(directory.size(), 3u);
    // The old entry keeps its offset and length, and its bytes stay in the data; only the id is
    // overwritten to mark it dead.
    EXPECT_EQ(directory[1].id, 0xFFFFFFFFu);
    EXPECT_EQ(directory[1].length, 3112u);
    EXPECT_EQ(directory[2].id, 21u);
    // The new block goes after all the data, dead bytes included: 10 + 3112 = 3122.
    EXPECT_EQ(directory[2].offset, 3122u);
    EXPECT_EQ(directory[2].length, 3000u);
    EXPECT_EQ(store.CopyBlock(21), shorter);
    // The dead mark is not an id that can be looked up, even though an entry carries it.
    EXPECT_EQ(store.QueryBlock(0xFFFFFFFFu), 0);
    // No data or no length is refused, so an update can't create an empty block.
    EXPECT_EQ(store.UpdateConfigBlock(7, nullptr, 3), 0);
    EXPECT_EQ(store.UpdateConfigBlock(7, shorter.data(), 0), 0);
}

TEST_F(ConfigManTest, UpdateFromTheImageItselfIsSafe)
{
    AddTwo();
    std::uint32_t length = 0;
    const std::uint8_t* block = store.GetBlockPtr(21, &length);
    // Re-store part of a block under another id: the source lies inside the buffer that grows.
    EXPECT_EQ(store.UpdateConfigBlock(5, block, 1000), 1);
    // The update of an id not yet present adds it, and must hold the first 1000 bytes of block 21
    // as they were before the buffer grew.
    auto expected = Bytes(3112, 2);
    expected.resize(1000);
    EXPECT_EQ(store.CopyBlock(5), expected);
}

TEST_F(ConfigManTest, RemovingTheFirstOfThreeShiftsTheOthers)
{
    AddTwo();
    auto c = Bytes(5, 3);
    store.AddBlock(40, c.data(), 5);
    EXPECT_EQ(store.RemoveBlock(1), 1);
    auto directory = store.GetDirectory();
    ASSERT_EQ(directory.size(), 2u);
    EXPECT_EQ(directory[0].id, 21u);
    EXPECT_EQ(directory[0].offset, 0u);
    EXPECT_EQ(directory[1].id, 40u);
    // Removal closes the gap, so each later offset drops by the 10 bytes removed: 3122 becomes
    // 3112.
    EXPECT_EQ(directory[1].offset, 3112u);
    EXPECT_EQ(store.CopyBlock(21), Bytes(3112, 2));
    EXPECT_EQ(store.CopyBlock(40), c);
    // An unknown id counts as success here, while the same call on an empty store gives 0.
    EXPECT_EQ(store.RemoveBlock(99), 1);
    EXPECT_EQ(store.LengthCfgBlock(), 96u + 8u + 24u + 3117u);
}

TEST_F(ConfigManTest, WrittenFileReadsBackByteIdentical)
{
    AddTwo();
    auto shorter = Bytes(7, 4);
    store.UpdateConfigBlock(21, shorter.data(), 7); // a dead entry travels too
    ASSERT_TRUE(store.Save(dir / "a.cfg"));
    const auto first = TempDir::ReadAll(dir / "a.cfg");
    EXPECT_EQ(first, store.GetImage());

    CConfigMan other(host);
    ASSERT_EQ(other.Open(dir / "a.cfg"), 1);
    EXPECT_EQ(other.GetVersion(), 24u);
    EXPECT_EQ(other.CopyBlock(21), shorter);
    ASSERT_TRUE(other.Save(dir / "b.cfg"));
    // Reading and writing again must neither drop the dead entry nor reorder anything.
    EXPECT_EQ(TempDir::ReadAll(dir / "b.cfg"), first);
    EXPECT_EQ(host.reports(), 0u);
}

TEST_F(ConfigManTest, EmptyStoreIsWrittenWithAnEmptyDirectory)
{
    ASSERT_TRUE(store.Save(dir / "e.cfg"));
    const auto bytes = TempDir::ReadAll(dir / "e.cfg");
    // The 96-byte head and a directory of 8 bytes with no entries.
    ASSERT_EQ(bytes.size(), 104u);
    EXPECT_EQ(U32At(bytes, 12), 8u);
    // The store's length now includes the empty directory; before anything was added or saved it
    // was 96.
    EXPECT_EQ(store.LengthCfgBlock(), 104u);
    CConfigMan other(host);
    EXPECT_EQ(other.Open(dir / "e.cfg"), 1);
    EXPECT_EQ(other.QueryBlock(1), 0);
}

TEST_F(ConfigManTest, ImageIsReadAtTheFilePositionAndLeavesItJustPast)
{
    AddTwo();
    auto image = store.GetImage();
    // The image is placed between foreign bytes: reading must start at the current position, not
    // at the file's start, and must not take the four trailing bytes for part of the image.
    std::vector<std::uint8_t> file(3960, 0x55);
    file.insert(file.end(), image.begin(), image.end());
    file.insert(file.end(), {1, 2, 3, 4});
    TempDir::WriteAll(dir / "data.qrd", file);

    CConfigMan other(host);
    BinaryFile in(dir / "data.qrd", BinaryFile::Mode::Read);
    in.seek(3960);
    ASSERT_EQ(other.ReadCfgFile(in), 1);
    EXPECT_EQ(in.position(), 3960u + image.size());
    EXPECT_EQ(other.GetImage(), image);
}

// "Configuration file is damaged.\nCan't read it."
constexpr std::uint32_t kDamaged = 29410;

// Each row damages a good image of two blocks and names the single report expected: exactly one of
// errMsg and fileCause is non-zero.
struct Refusal {
    const char* name;
    void (*corrupt)(std::vector<std::uint8_t>&);
    std::uint32_t errMsg;  // string shown, or 0
    int fileCause;         // file-error cause shown, or 0
};

// The rows show the order of the checks. Sizes that contradict each other are damage; sizes that
// agree but outrun the file are a read error. So a directory size for 300000000 entries is damage
// while the count still says 2, and cause 14 once the count matches. In the wrapping row, offset
// 0xFFFFFFF0 plus length 3112 gives 3096 in 32 bits, which would seem to fit into 3122 bytes of
// data, so a plain sum is not enough.
const Refusal kRefusals[] = {
    {"bad signature", [](auto& b) { SetU32(b, 0, 0x1616CFCF); }, 28, 0},
    {"not a config at all", [](auto& b) { b.resize(2); }, 28, 0},
    {"version 25", [](auto& b) { SetU32(b, 4, 25); }, 29, 0},
    {"reserved word", [](auto& b) { SetU32(b, 8, 1); }, 29, 0},
    {"truncated header", [](auto& b) { b.resize(50); }, 0, 14},
    {"truncated data", [](auto& b) { b.erase(b.end() - 5, b.end()); }, 0, 14},
    {"truncated directory", [](auto& b) { b.resize(110); }, 0, 14},
    // A known version whose sizes disagree is damaged, not of another version.
    {"directory size not 8+12n", [](auto& b) { SetU32(b, 12, 36); }, kDamaged, 0},
    {"directory size 0x7FFFFFF0", [](auto& b) { SetU32(b, 12, 0x7FFFFFF0u); }, kDamaged, 0},
    {"directory size below 8", [](auto& b) { SetU32(b, 12, 4); }, kDamaged, 0},
    {"entry count disagrees", [](auto& b) { SetU32(b, 96, 3); }, kDamaged, 0},
    {"module block length cut", [](auto& b) { SetU32(b, 112, 6); }, kDamaged, 0},
    {"module block length 0xFFFFFF00", [](auto& b) { SetU32(b, 112, 0xFFFFFF00u); }, kDamaged, 0},
    {"entry past the data", [](auto& b) { SetU32(b, 124, 4000); }, kDamaged, 0},
    {"entry offset wraps", [](auto& b) { SetU32(b, 120, 0xFFFFFFF0u); }, kDamaged, 0},
    {"data size past the file", [](auto& b) { SetU32(b, 100, 0x7FFFFFF0u); }, kDamaged, 0},
    {"huge directory", [](auto& b) { SetU32(b, 12, 8 + 12 * 300000000u); }, kDamaged, 0},
    {"directory past the file", [](auto& b) { SetU32(b, 12, 8 + 12 * 300000000u); SetU32(b, 96, 300000000u); }, 0, 14},
    {"data size larger than blocks", [](auto& b) { SetU32(b, 100, 3123); b.push_back(0); }, kDamaged, 0},
};

// GoogleTest finds this by the argument's type and prints the row's name in failures instead of
// its raw bytes.
void PrintTo(const Refusal& refusal, std::ostream* os)
{
    *os << refusal.name;
}

class ConfigRefusalTest : public ConfigManTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(ConfigRefusalTest, RefusedImageLeavesTheCurrentOneIntact)
{
    const Refusal& refusal = GetParam();
    AddTwo();
    auto bytes = store.GetImage();
    refusal.corrupt(bytes);
    TempDir::WriteAll(dir / "bad.cfg", bytes);

    auto c = Bytes(5, 3);
    // Makes the current store differ from the file, so that even a partly loaded image would be
    // noticed.
    store.AddBlock(40, c.data(), 5);
    const auto before = store.GetImage();

    EXPECT_EQ(store.Open(dir / "bad.cfg"), 0);
    EXPECT_EQ(store.GetImage(), before);
    EXPECT_EQ(store.CopyBlock(40), c);
    if (refusal.errMsg != 0) {
        ASSERT_EQ(host.errMsgs.size(), 1u);
        EXPECT_EQ(host.errMsgs[0], refusal.errMsg);
    } else {
        ASSERT_EQ(host.fileErrors.size(), 1u);
        EXPECT_EQ(host.fileErrors[0].cause, refusal.fileCause);
        EXPECT_EQ(host.fileErrors[0].path, (dir / "bad.cfg").string());
    }
    EXPECT_EQ(host.reports(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Table, ConfigRefusalTest, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) {
                             // Test names can't hold spaces or signs, so these become underscores;
                             // names in the table must remain distinct after that.
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

TEST_F(ConfigManTest, OlderVersionIsAccepted)
{
    AddTwo();
    auto bytes = store.GetImage();
    SetU32(bytes, 4, 23);
    TempDir::WriteAll(dir / "old.cfg", bytes);
    CConfigMan other(host);
    EXPECT_EQ(other.Open(dir / "old.cfg"), 1);
    EXPECT_EQ(other.GetVersion(), 23u);
    // Written again, it carries the current version.
    EXPECT_EQ(U32At(other.GetImage(), 4), 24u);
}

TEST_F(ConfigManTest, MissingFileIsAFileErrorAndTheStoreGoesOn)
{
    AddTwo();
    const auto before = store.GetImage();
    EXPECT_EQ(store.Open(dir / "missing.cfg"), 0);
    ASSERT_EQ(host.fileErrors.size(), 1u);
    EXPECT_EQ(host.fileErrors[0].cause, 2);
    // The path is taken over even though opening failed, while the blocks stay those from before.
    EXPECT_EQ(store.GetPath(), dir / "missing.cfg");
    EXPECT_EQ(store.GetImage(), before);
    EXPECT_EQ(store.Open(""), 0);
}

TEST_F(ConfigManTest, SaveIntoMissingFolderFailsAndKeepsModified)
{
    AddTwo();
    EXPECT_FALSE(store.Save(dir / "no" / "such.cfg"));
    // The flag must survive a failed save, or the changes would no longer count as unsaved.
    EXPECT_TRUE(store.IsModified());
    ASSERT_EQ(host.fileErrors.size(), 1u);
    EXPECT_EQ(host.fileErrors[0].cause, 2);
}

// --- the exit question ---------------------------------------------------------------------

struct ExitCase {
    const char* name;
    bool modify;
    bool autoSave;
    bool fileExists;
    // Given to the questions in order: first whether to save, then whether to overwrite.
    std::vector<bool> answers;
    bool chooserPicks;     // the save dialog picks "other.cfg" (else it is cancelled)
    bool folderMissing;    // the remembered path lies in a folder that does not exist
    // 1 lets the exit go on, 0 stops it, as when the dialog is cancelled or the save fails.
    int result;
    std::size_t questions;
    const char* savedAs;   // file that must hold the image afterwards, or nullptr
};

const ExitCase kExitCases[] = {
    {"unchanged", false, true, false, {}, false, false, 1, 0, nullptr},
    {"auto save off", true, false, false, {}, false, false, 1, 0, nullptr},
    {"no", true, true, false, {false}, false, false, 1, 1, nullptr},
    {"yes new file", true, true, false, {true}, false, false, 1, 1, "store.cfg"},
    {"yes overwrite", true, true, true, {true, true}, false, false, 1, 2, "store.cfg"},
    {"no overwrite then cancel", true, true, true, {true, false}, false, false, 0, 2, nullptr},
    {"no overwrite then other file", true, true, true, {true, false}, true, false, 1, 2,
     "other.cfg"},
    {"save fails", true, true, false, {true}, false, true, 0, 1, nullptr},
};

void PrintTo(const ExitCase& c, std::ostream* os)
{
    *os << c.name;
}

class ConfigExitTest : public ConfigManTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(ConfigExitTest, ExitQuestionFollowsTheDecisionTable)
{
    const ExitCase& c = GetParam();
    const auto remembered = c.folderMissing ? dir / "gone" / "store.cfg" : dir / "store.cfg";
    // Three bytes that can't be mistaken for an image, so an overwrite is visible.
    if (c.fileExists)
        TempDir::WriteAll(remembered, {1, 2, 3});
    store.SetPath(remembered);
    if (c.modify)
        AddTwo();
    host.autoSave = c.autoSave;
    host.yesNoAnswers.assign(c.answers.begin(), c.answers.end());
    if (c.chooserPicks)
        host.choices.push_back(dir / "other.cfg");

    EXPECT_EQ(store.QueryExit(), c.result);
    EXPECT_EQ(host.questions.size(), c.questions);
    if (c.questions >= 1) {
        EXPECT_EQ(host.questions[0], "Configuration data was changed.\nDo you want to save it?");
    }
    if (c.questions >= 2) {
        EXPECT_EQ(host.questions[1],
                  "File " + remembered.string() + " exist.\nDo you want to overwrite it?");
    }
    if (c.savedAs != nullptr) {
        EXPECT_EQ(TempDir::ReadAll(dir / c.savedAs), store.GetImage());
        EXPECT_FALSE(store.IsModified());
    } else if (c.modify && !c.fileExists) {
        // Checked only where the test itself did not create the file.
        EXPECT_FALSE(std::filesystem::exists(remembered));
    }
    // Saving elsewhere never changes which file the store belongs to.
    EXPECT_EQ(store.GetPath(), remembered);
    if (!host.chooserCalls.empty()) {
        EXPECT_FALSE(host.chooserCalls[0].open);
        EXPECT_EQ(host.chooserCalls[0].extension, "*.cfg");
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ConfigExitTest, ::testing::ValuesIn(kExitCases),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

TEST_F(ConfigManTest, ThreadsCopyWhileTheOwnerUpdates)
{
    // Each version of the block is filled with one value, which is what lets the reader recognise
    // a mix of two.
    std::vector<std::uint8_t> first(100, 0xEE);
    store.UpdateConfigBlock(21, first.data(), 100);
    std::atomic<bool> done{false};
    std::thread reader([&] {
        while (!done) {
            auto copy = store.CopyBlock(21);
            if (!copy)
                continue; // between removal and update
            // Every copy is one whole version of the block, never a mix.
            ASSERT_TRUE(copy->size() == 3112 || copy->size() == 100);
            ASSERT_EQ(std::count(copy->begin(), copy->end(), (*copy)[0]),
                      static_cast<std::ptrdiff_t>(copy->size()));
        }
    });
    for (int i = 0; i < 200; ++i) {
        // Lengths alternate between 3112 and 100 and the fill changes with i, so both the size and
        // the bytes of the block keep changing under the reader.
        std::vector<std::uint8_t> block(i % 2 ? 100 : 3112, static_cast<std::uint8_t>(i));
        store.RemoveBlock(21);
        store.UpdateConfigBlock(21, block.data(), static_cast<std::uint32_t>(block.size()));
    }
    // Must come before the join, since the reader loops until it sees this.
    done = true;
    reader.join();
}

} // namespace
