/*
 * Builds configuration images in memory, puts them into a temporary file behind 3960 bytes of
 * filler, and checks what CFileImageView makes of them. MakeImage lays out header, directory and
 * block data, BuildInfo encodes one text block, and the fixture's write places the result on disk
 * with a few bytes after it, or cut short. Each test then runs Read at offset 3960 first and
 * afterwards asks the view for its text, channel count and end. The refusal tests damage one thing
 * at a time, so that the result code can be tied to it.
 */
#include "main/frame/files/CFileImageView.h"

#include "TempDir.h"
#include "common/TagCfgHeader.h"
#include "kernel/config/CfgRecords.h"
#include "kernel/hardware/TagChannelCfg.h"
#include "platform/BinaryFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

namespace {

// A configuration image as the store writes it: header, directory, block data.
std::vector<std::uint8_t> MakeImage(const std::map<std::uint32_t, std::vector<std::uint8_t>>& blocks)
{
    std::vector<std::uint8_t> data;
    std::vector<TAG_CFG_DIR_ENTRY> entries;
    for (const auto& [id, bytes] : blocks) {
        // Offsets count from the start of the data area, not of the image: the first block gets 0,
        // the next the size of the first. The entry must be pushed before the bytes are inserted,
        // or its offset would point behind its own block. The map hands the blocks over in
        // ascending id order.
        entries.push_back({id, static_cast<std::uint32_t>(data.size()), static_cast<std::uint32_t>(bytes.size())});
        data.insert(data.end(), bytes.begin(), bytes.end());
    }
    TAG_CFG_HEADER header{};
    header.signature = CFG_SIGNATURE;
    header.version = CFG_VERSION;
    header.directorySize = static_cast<std::uint32_t>(CFG_DIR_FIXED + entries.size() * sizeof(TAG_CFG_DIR_ENTRY));
    std::vector<std::uint8_t> image(sizeof header);
    std::memcpy(image.data(), &header, sizeof header);
    const TAG_CFG_DIR_HEAD head{static_cast<std::uint32_t>(entries.size()), static_cast<std::uint32_t>(data.size())};
    const auto* h = reinterpret_cast<const std::uint8_t*>(&head);
    image.insert(image.end(), h, h + sizeof head);
    const auto* e = reinterpret_cast<const std::uint8_t*>(entries.data());
    image.insert(image.end(), e, e + entries.size() * sizeof(TAG_CFG_DIR_ENTRY));
    image.insert(image.end(), data.begin(), data.end());
    return image;
}

// The text must not be empty, because its last character is overwritten by the mark. "Line
// one\r\nLine two\r\n" therefore reads back without its final line feed.
std::vector<std::uint8_t> BuildInfo(const std::u16string& text)
{
    std::vector<std::uint8_t> bytes(text.size() * 2);
    std::memcpy(bytes.data(), text.data(), bytes.size());
    bytes[bytes.size() - 2] = 1;  // the mark of a UTF-16 text field
    bytes[bytes.size() - 1] = 1;
    return bytes;
}

struct ImageFile : testing::Test {
    TempDir dir;
    std::filesystem::path path = dir.path() / "d.qrd";
    void write(const std::vector<std::uint8_t>& image, std::size_t cut = 0)
    {
        BinaryFile file(path, BinaryFile::Mode::Create);
        file.write(std::string(3960, 'h').data(), 3960);
        file.write(image.data(), image.size() - cut);
        // Bytes behind the image show that reading stops at the image's end and not at the file's.
        // A cut file omits them, since they would otherwise fill the gap left by the cut.
        file.write("records", cut == 0 ? 7 : 0);
    }
};

TEST_F(ImageFile, ReadsTheBuildInformationAndTheChannelCountAside)
{
    const auto image = MakeImage({{CFG_BLOCK_MODULE_INFO, BuildInfo(u"Line one\r\nLine two\r\n")},
                                  {CFG_BLOCK_MODULES, std::vector<std::uint8_t>(3 * CHANNEL_CFG_SIZE)}});
    write(image);
    BinaryFile file(path, BinaryFile::Mode::Read);
    CFileImageView view;
    ASSERT_EQ(view.Read(file, 3960), CFileImageView::Result::Ok);
    EXPECT_EQ(view.BuildInfoText(), "Line one\r\nLine two\r");
    std::uint32_t channels = 0;
    ASSERT_TRUE(view.ChannelCount(channels));
    EXPECT_EQ(channels, 3u);
    EXPECT_EQ(view.End(), 3960 + image.size());
    // The file is left at the first byte after the image, where the record stream would begin.
    EXPECT_EQ(file.position(), view.End());
}

TEST_F(ImageFile, RefusesCutOrInconsistentImages)
{
    // Five bytes over one channel record: the image itself is consistent and reads as Ok, and the
    // odd size shows up when the channels are counted.
    auto image = MakeImage({{CFG_BLOCK_MODULES, std::vector<std::uint8_t>(CHANNEL_CFG_SIZE + 5)}});
    write(image, 10);
    {
        BinaryFile file(path, BinaryFile::Mode::Read);
        CFileImageView view;
        EXPECT_EQ(view.Read(file, 3960), CFileImageView::Result::Truncated);
    }
    write(image);
    BinaryFile file(path, BinaryFile::Mode::Read);
    CFileImageView view;
    ASSERT_EQ(view.Read(file, 3960), CFileImageView::Result::Ok);
    std::uint32_t channels = 0;
    EXPECT_FALSE(view.ChannelCount(channels));  // not whole channel records
    EXPECT_TRUE(view.BuildInfoText().empty());
    image[0] ^= 0xFF;
    write(image);
    BinaryFile bad(path, BinaryFile::Mode::Read);
    EXPECT_EQ(view.Read(bad, 3960), CFileImageView::Result::BadImage);
}

TEST_F(ImageFile, ABlockReachingBeyondTheDataIsRefused)
{
    // Three characters make a block of 6 bytes. Putting 0xF0 into the low byte of its length
    // claims 240 bytes, while the data area still holds 6.
    auto image = MakeImage({{CFG_BLOCK_MODULE_INFO, BuildInfo(u"x\r\n")}});
    // The entry's length word (after the 96-byte header, the 8-byte head, id and offset).
    image[96 + 8 + 8] = 0xF0;
    write(image);
    BinaryFile file(path, BinaryFile::Mode::Read);
    CFileImageView view;
    EXPECT_EQ(view.Read(file, 3960), CFileImageView::Result::BadImage);
}

} // namespace
