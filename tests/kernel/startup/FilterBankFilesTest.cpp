// Filter-bank images read from the filters folder by path, in name order, within their size.
#include "kernel/hardware/CFilterBankFiles.h"

#include "TempDir.h"

#include <gtest/gtest.h>

namespace {

// Stores v least significant byte first in the four bytes from at. The indexing neither grows nor
// checks the vector, so the caller must have sized it to at least at + 4.
void Le32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// An image with body length n (padded to 16) and a 24-byte trailer.
std::vector<std::uint8_t> Image(std::uint16_t code, std::uint16_t bank, std::uint32_t n, std::uint32_t adcHz,
                                std::uint32_t type, std::uint32_t lowHz, std::uint32_t highHz)
{
    // Rounds the body up to whole 16-byte units: n = 20 gives 35 / 16 = 2 units, so p = 32, while
    // n = 16 stays 16 and n = 0 stays 0.
    const std::size_t p = (n + 15) / 16 * 16;
    // Header, padded body and trailer are allocated in one go and zeroed, so everything not set
    // below reads as 0. For n = 20 that makes 16 + 32 + 24 = 72 bytes.
    std::vector<std::uint8_t> b(16 + p + 24, 0);
    b[0] = 'O';
    b[1] = 'R';
    b[2] = 'N';
    b[3] = 'F';
    b[4] = static_cast<std::uint8_t>(code);
    b[5] = static_cast<std::uint8_t>(code >> 8);
    b[6] = static_cast<std::uint8_t>(bank);
    b[7] = static_cast<std::uint8_t>(bank >> 8);
    // The header keeps the unpadded length n, so a reader has to repeat the rounding to find the
    // trailer.
    Le32(b, 8, n);
    Le32(b, 12, adcHz);
    // The trailer starts at 16 + p with the type. The two cut frequencies sit 16 and 20 bytes into
    // it, and the last one ends exactly at the end of the image.
    Le32(b, 16 + p, type);
    Le32(b, 32 + p, lowHz);
    Le32(b, 36 + p, highHz);
    return b;
}

// Collects what Load hands out, so a test can check it afterwards. The load and report callbacks
// capture this, so the object must stay alive and in place while they are in use.
struct Loaded {
    std::vector<std::pair<std::uint32_t, std::size_t>> images;
    std::vector<std::string> lines;
    CFilterBankFiles::Callbacks Callbacks()
    {
        CFilterBankFiles::Callbacks cb;
        cb.load = [this](std::uint32_t slot, const std::vector<std::uint8_t>& image) {
            images.push_back({slot, image.size()});
        };
        cb.report = [this](const std::string& line) { lines.push_back(line); };
        // Only text 45 gets a real format, because one test checks the folder name put in place of
        // %s. Other ids become "#" and their number, which cannot be mistaken for it.
        cb.text = [](std::uint32_t id) {
            return id == 45 ? std::string("Specify filters subdirectory: %s not found!") : "#" + std::to_string(id);
        };
        return cb;
    }
};

// Both areas get the same image size but first slots far apart, 100 and 200, so a slot number in a
// result shows which area was chosen.
CFilterBankFiles::Memory Memory(std::uint32_t a, std::uint32_t b, std::uint32_t size)
{
    CFilterBankFiles::Memory m;
    m.areaACount = a;
    m.areaBCount = b;
    m.areaASize = size;
    m.areaBSize = size;
    m.areaAFirst = 100;
    m.areaBFirst = 200;
    return m;
}

} // namespace

TEST(FilterBankFiles, TheTrailerFollowsThePaddedBody)
{
    FilterBankEntry e{};
    // A body of 20 bytes is used because it is not a multiple of 16: a parser that skipped the
    // padding would look for the trailer at 36 instead of 48.
    ASSERT_TRUE(CFilterBankFiles::ParseImage(Image(0xAF28, 7, 20, 0, 11, 30000, 500000), e, nullptr));
    EXPECT_EQ(e.bank, 7u);
    EXPECT_EQ(e.kind, 5);
    // The image was built with a frequency of 0, so this expects the parser to put 2000 in its
    // place. The cut frequencies below are divided by 1000.
    EXPECT_EQ(e.adcFrequency, 2000u);
    EXPECT_EQ(e.type, 11u);   // read at offset 48
    EXPECT_EQ(e.lowCut, 30u); // 64
    EXPECT_EQ(e.highCut, 500u); // 68
    std::string why;
    auto cut = Image(0xAF28, 7, 20, 0, 11, 30000, 500000);
    // One byte less leaves 71 of 72, which cuts into the last word of the trailer.
    cut.resize(cut.size() - 1);
    EXPECT_FALSE(CFilterBankFiles::ParseImage(cut, e, &why));
    EXPECT_NE(why.find("truncated"), std::string::npos);
    // A body length that claims more than the file holds is no reason to read past it.
    auto huge = Image(0xAF08, 1, 16, 0, 3, 0, 0);
    // Byte 11 is the top byte of the little-endian length at offset 8, so 16 becomes 0x7F000010 in
    // a file of 56 bytes.
    huge[11] = 0x7F;
    EXPECT_FALSE(CFilterBankFiles::ParseImage(huge, e, &why));
}

TEST(FilterBankFiles, FilesAreTakenInNameOrderUpToTheCapacity)
{
    TempDir dir;
    std::filesystem::create_directory(dir / "f");
    // The files are written out of name order, and the bank numbers follow the names, so taking
    // them in order of creation would give bank 3 first.
    TempDir::WriteAll(dir / "f" / "c.bin", Image(0xAF08, 3, 16, 2000000, 3, 30000, 500000));
    TempDir::WriteAll(dir / "f" / "a.bin", Image(0xAF08, 1, 16, 2000000, 8, 50000, 350000));
    TempDir::WriteAll(dir / "f" / "b.bin", Image(0xAF08, 2, 16, 2000000, 11, 100000, 250000));
    TempDir::WriteAll(dir / "f" / "d.bin", Image(0xAF08, 4, 16, 2000000, 3, 150000, 100000));
    Loaded loaded;
    // The capacity is the sum of both areas, 2 + 1 = 3. The slot offset is the position in the
    // whole list, not within one area: b.bin is second, so it gets 200 + 1.
    const auto entries = CFilterBankFiles::Load(Memory(2, 1, 4096), dir / "f", dir.path(), {3}, loaded.Callbacks());
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].bank, 1u);
    EXPECT_EQ(entries[0].slot, 100u);   // type 8: area A + 0
    EXPECT_EQ(entries[1].slot, 201u);   // type 11: area B + 1
    EXPECT_EQ(entries[2].slot, 102u);   // type 3: area A + 2
    EXPECT_EQ(loaded.images.size(), 3u) << "the fourth file is not read";
}

TEST(FilterBankFiles, SizesKindsAndDamagedImages)
{
    TempDir dir;
    const auto fits = Image(0xAF08, 1, 16, 2000000, 3, 30000, 500000);
    TempDir::WriteAll(dir / "1.bin", fits);
    auto larger = Image(0xAF08, 2, 32, 2000000, 3, 30000, 500000);
    TempDir::WriteAll(dir / "2.bin", larger);                       // one word over the largest
    TempDir::WriteAll(dir / "3.bin", Image(0xAF18, 3, 16, 2000000, 3, 30000, 500000)); // kind 4: no board
    auto damaged = Image(0xAF08, 4, 16, 2000000, 3, 30000, 500000);
    // Cutting 8 of 56 bytes removes both cut frequencies. The file is then small enough for the
    // area, so it is the parsing that has to turn it down.
    damaged.resize(damaged.size() - 8);
    TempDir::WriteAll(dir / "4.bin", damaged);
    TempDir::WriteAll(dir / "5.txt", {'h', 'i'});
    Loaded loaded;
    // The area size is exactly that of the first image, 56 bytes, which must still fit, while the
    // second has 72. Eight places are free, so capacity is not what drops the other files.
    const auto entries = CFilterBankFiles::Load(Memory(8, 0, static_cast<std::uint32_t>(fits.size())), dir.path(),
                                                dir.path(), {3}, loaded.Callbacks());
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].bank, 1u);
    EXPECT_EQ(loaded.images.size(), 1u);
    bool reported = false;
    for (const auto& l : loaded.lines)
        reported = reported || (l.find("4.bin") != std::string::npos && l.find("skipped") != std::string::npos);
    EXPECT_TRUE(reported) << "a short image is skipped with a log line";
}

TEST(FilterBankFiles, WithoutAFolderTheFiltersFolderIsNamedAndNothingChangesDirectory)
{
    TempDir dir;
    const auto before = std::filesystem::current_path();
    Loaded loaded;
    // The folder is left empty and the temporary folder holds no filters folder, so there is
    // nothing to fall back on.
    const auto entries = CFilterBankFiles::Load(Memory(4, 0, 4096), "", dir.path(), {3}, loaded.Callbacks());
    EXPECT_TRUE(entries.empty());
    ASSERT_FALSE(loaded.lines.empty());
    EXPECT_EQ(loaded.lines[0], "Specify filters subdirectory: FILTERS not found!");
    // The current directory belongs to the whole process, so a change here would also move
    // relative paths used elsewhere.
    EXPECT_EQ(std::filesystem::current_path(), before);
    // No memory reported: nothing is read at all.
    Loaded none;
    EXPECT_TRUE(CFilterBankFiles::Load(Memory(0, 0, 4096), dir.path(), dir.path(), {3}, none.Callbacks()).empty());
    EXPECT_TRUE(none.lines.empty());
}
