/*
 * Checks reading the configuration image that follows the fixed 3960-byte head of a data file,
 * without loading it into a kernel. Each test writes a small file, reads the image through the
 * view, and then asks it for the build text, the channel count and the image's end. Damaged images
 * must be told apart as truncated or bad.
 */
#include "main/datafiles/CFileImageView.h"

#include "ImageBytes.h"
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

struct ImageFile : testing::Test {
    TempDir dir;
    std::filesystem::path path = dir.path() / "d.qrd";
    // Lays out filler for the head, the image and a few bytes standing for records. With a cut,
    // the records are left out too, so the file really ends inside the image.
    void write(const std::vector<std::uint8_t>& image, std::size_t cut = 0)
    {
        BinaryFile file(path, BinaryFile::Mode::Create);
        file.write(std::string(3960, 'h').data(), 3960);
        file.write(image.data(), image.size() - cut);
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
    // The final line feed does not come back, so the text ends in a carriage return.
    EXPECT_EQ(view.BuildInfoText(), "Line one\r\nLine two\r");
    std::uint32_t channels = 0;
    ASSERT_TRUE(view.ChannelCount(channels));
    EXPECT_EQ(channels, 3u);
    EXPECT_EQ(view.End(), 3960 + image.size());
    // The file must be left at the end of the image, where the records begin, not at the end of
    // the file.
    EXPECT_EQ(file.position(), view.End());
}

TEST_F(ImageFile, RefusesCutOrInconsistentImages)
{
    // Five bytes beyond one channel record keep the image itself valid, so reading succeeds and
    // only the channel count fails.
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
    // The block holds only a few bytes of text; a length of at least 0xF0, or 240, makes it run
    // past the image's data.
    auto image = MakeImage({{CFG_BLOCK_MODULE_INFO, BuildInfo(u"x\r\n")}});
    // The entry's length word (after the 96-byte header, the 8-byte head, id and offset).
    image[96 + 8 + 8] = 0xF0;
    write(image);
    BinaryFile file(path, BinaryFile::Mode::Read);
    CFileImageView view;
    EXPECT_EQ(view.Read(file, 3960), CFileImageView::Result::BadImage);
}

} // namespace
