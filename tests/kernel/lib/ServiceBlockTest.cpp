// The boards' service settings (configuration block 253) as a program's kernel keeps them:
// loaded from a configuration file they are saved back byte for byte, by the start, by
// opening another configuration and in a data file's image.
#include "TempDir.h"
#include "kernel/core/CKernel.h"
#include "kernel/lib/KernelFactory.h"
#include "platform/BinaryFile.h"
#include "platform/ScriptedPrompt.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <optional>

namespace {

constexpr std::uint32_t kServiceBlock = 253;
constexpr std::size_t kPerBoard = 24 * 40;

void PutU32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t v)
{
    std::memcpy(bytes.data() + at, &v, 4);
}

std::uint32_t U32(const std::uint8_t* p)
{
    std::uint32_t v = 0;
    std::memcpy(&v, p, 4);
    return v;
}

// Service settings unlike the defaults in every field, the unused bytes included.
std::vector<std::uint8_t> ServiceSettings(std::uint32_t boards, std::uint8_t seed)
{
    std::vector<std::uint8_t> bytes(boards * kPerBoard);
    for (std::size_t i = 0; i < bytes.size() / 40; ++i) {
        const std::size_t at = i * 40;
        PutU32(bytes, at, i % 3 == 0 ? 0 : 1);                       // shown
        PutU32(bytes, at + 4, 0x010203u * std::uint32_t(i + seed));   // colour
        PutU32(bytes, at + 8, std::uint32_t(i + seed + 2));           // factor
        PutU32(bytes, at + 12, std::uint32_t(-std::int32_t(i)));      // offset
        PutU32(bytes, at + 16, i % 2);                                // shown as text
        for (std::size_t k = 20; k < 40; ++k)
            bytes[at + k] = static_cast<std::uint8_t>(seed + i + k);
    }
    return bytes;
}

// A configuration image with the given blocks, laid out as the format's tables say.
std::vector<std::uint8_t> Image(const std::map<std::uint32_t, std::vector<std::uint8_t>>& blocks)
{
    const std::uint32_t n = static_cast<std::uint32_t>(blocks.size());
    std::vector<std::uint8_t> out(104 + 12 * n);
    PutU32(out, 0, 0x1515CFCF);
    PutU32(out, 4, 24);
    PutU32(out, 12, 8 + 12 * n);
    PutU32(out, 96, n);
    std::uint32_t offset = 0;
    std::size_t entry = 104;
    std::vector<std::uint8_t> data;
    for (const auto& [id, bytes] : blocks) {
        PutU32(out, entry, id);
        PutU32(out, entry + 4, offset);
        PutU32(out, entry + 8, static_cast<std::uint32_t>(bytes.size()));
        entry += 12;
        offset += static_cast<std::uint32_t>(bytes.size());
        data.insert(data.end(), bytes.begin(), bytes.end());
    }
    PutU32(out, 100, offset);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// Block `id` of the image that starts at `at` in `bytes`.
std::optional<std::vector<std::uint8_t>> BlockOf(const std::vector<std::uint8_t>& bytes, std::size_t at,
                                                 std::uint32_t id)
{
    if (bytes.size() < at + 104 || U32(&bytes[at]) != 0x1515CFCF)
        return std::nullopt;
    const std::uint32_t dir = U32(&bytes[at + 12]);
    const std::uint32_t n = U32(&bytes[at + 96]);
    const std::size_t data = at + 96 + dir;
    for (std::uint32_t k = 0; k < n; ++k) {
        const std::uint8_t* e = &bytes[at + 104 + 12 * k];
        if (U32(e) == id && data + U32(e + 4) + U32(e + 8) <= bytes.size())
            return std::vector<std::uint8_t>(bytes.begin() + data + U32(e + 4),
                                             bytes.begin() + data + U32(e + 4) + U32(e + 8));
    }
    return std::nullopt;
}

class ServiceBlockTest : public ::testing::Test {
protected:
    KernelFactory::Options Options()
    {
        KernelFactory::Options o;
        o.prompt = &prompt;
        o.currentFolder = dir.path();
        return o;
    }

    std::optional<std::vector<std::uint8_t>> SavedBlock(CKernel& kernel, const char* name)
    {
        EXPECT_EQ(kernel.DoSaveConfig(dir / name), 1);
        return BlockOf(TempDir::ReadAll(dir / name), 0, kServiceBlock);
    }

    TempDir dir;
    plat::ScriptedPrompt prompt;
};

TEST_F(ServiceBlockTest, LoadedSettingsAreSavedByteForByteAndShapeTheServiceValues)
{
    const auto first = ServiceSettings(2, 5);
    TempDir::WriteAll(dir / "first.cfg", Image({{kServiceBlock, first}}));
    KernelFactory factory(Options());
    CKernel& kernel = factory.Kernel();
    ASSERT_EQ(kernel.InitKernel(1, dir / "first.cfg", ""), 1);

    EXPECT_EQ(kernel.GetMaxServ(), 48);
    EXPECT_EQ(kernel.H_IsShowedServ(0), 0);
    EXPECT_EQ(kernel.H_IsShowedServ(1), 1);
    EXPECT_EQ(kernel.H_IsShowedServText(1), 1);
    EXPECT_EQ(kernel.H_GetServColor(4), 0x010203u * 9);
    EXPECT_EQ(kernel.Calc_Serv(10, 4), -4 + 10 * 11);
    EXPECT_EQ(SavedBlock(kernel, "first-saved.cfg"), first);

    // Another configuration, of three boards, replaces them whole.
    const auto second = ServiceSettings(3, 77);
    TempDir::WriteAll(dir / "second.cfg", Image({{kServiceBlock, second}}));
    ASSERT_EQ(kernel.DoOpenConfig(dir / "second.cfg"), 1);
    EXPECT_EQ(kernel.GetMaxServ(), 72);
    EXPECT_EQ(SavedBlock(kernel, "second-saved.cfg"), second);

    // A data file's image carries them too.
    const auto path = dir / "meas.qrd";
    {
        BinaryFile file(path, BinaryFile::Mode::Create);
        const std::vector<std::uint8_t> head(3960, 0);
        file.write(head.data(), head.size());
        ASSERT_EQ(kernel.DoSaveConfigData(&file), 1);
    }
    EXPECT_EQ(BlockOf(TempDir::ReadAll(path), 3960, kServiceBlock), second);
}

} // namespace
