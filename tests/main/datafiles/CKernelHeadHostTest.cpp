/*
 * Checks the adapter through which the file head writer reaches a real kernel: its configuration
 * image, controller version, message boxes and failure flag. The fixture starts a kernel in a
 * temporary folder, and each test puts a host around it and a writer around the host, then
 * compares the written file or the kernel's state.
 */
#include "main/datafiles/CKernelHeadHost.h"

#include "main/datafiles/CFileHeadWriter.h"
#include "main/datafiles/MeasHeaderBlock.h"

#include "TempDir.h"
#include "kernel/config/CConfigMan.h"
#include "kernel/core/CKernel.h"
#include "kernel/core/KernelServices.h"
#include "platform/BinaryFile.h"
#include "platform/ScriptedPrompt.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class KernelHeadHostTest : public ::testing::Test {
protected:
    KernelHeadHostTest()
    {
        KernelServices services;
        services.prompt = &prompt;
        services.currentFolder = dir.path();
        kernel = std::make_unique<CKernel>(std::move(services));
        EXPECT_EQ(kernel->InitKernel(1, "", ""), 1);
        meas = MeasHeaderBlock::MakeDefault(u"sorvik.cfg");
    }

    // The folder and the prompt are declared before the kernel so that they outlive it: members
    // are destroyed in reverse order, and the kernel was given the prompt's address.
    TempDir dir;
    plat::ScriptedPrompt prompt;
    std::unique_ptr<CKernel> kernel;
    TAG_MEAS_HEADER meas{};
    int stateSaves = 0;
};

TEST_F(KernelHeadHostTest, HeadsCarryTheKernelsImageAndControllerVersion)
{
    // The state callback adds block 3 to the configuration. It has to run before the image is
    // taken, otherwise the file would lack the block and differ from the kernel's image compared
    // below.
    CKernelHeadHost host(*kernel, [] { return 0x01006202u; }, [this] {
        ++stateSaves;
        const std::uint8_t frame[4] = {9, 9, 9, 9};
        kernel->UpdateConfigBlock(3, frame, sizeof frame);
    });
    CFileHeadWriter writer(host);
    BinaryFile file(dir / "k.qrd", BinaryFile::Mode::CreateRead);
    std::uint64_t length = 0;
    ASSERT_EQ(writer.WriteDataFileHeader(file, meas, true, &length), 1);
    file.close();

    const auto bytes = TempDir::ReadAll(dir / "k.qrd");
    const auto image = kernel->GetConfigMan()->GetImage();
    EXPECT_EQ(stateSaves, 1);
    EXPECT_EQ(kernel->QueryBlock(3), 1);
    std::uint32_t controller = 0;
    std::memcpy(&controller, bytes.data() + 16, 4);
    EXPECT_EQ(controller, 0x01006202u);
    ASSERT_EQ(bytes.size(), 3960 + image.size());
    EXPECT_EQ(length, bytes.size());
    EXPECT_EQ(std::memcmp(bytes.data() + 3960, image.data(), image.size()), 0);
}

TEST_F(KernelHeadHostTest, FailuresGoThroughTheKernelsBoxesAndFlags)
{
    CKernelHeadHost host(*kernel, {});
    CFileHeadWriter writer(host);
    TempDir::WriteAll(dir / "ro.osc", {});
    // Opening the file for reading only makes the head's write fail. That must give one box naming
    // the file, but must not set the kernel's waveform failure flag, which changes only through
    // the explicit call below.
    BinaryFile file(dir / "ro.osc", BinaryFile::Mode::Read);
    const std::size_t asked = prompt.count(); // whatever the start-up asked
    EXPECT_EQ(writer.WriteOscFileHeader(file, meas, TAG_SDO_HDR{}), 0);
    ASSERT_EQ(prompt.count(), asked + 1);
    EXPECT_NE(prompt.questions().back().text.find("ro.osc"), std::string::npos);
    EXPECT_EQ(kernel->m_bOscWriteFailed, 0);

    host.SetOscWriteFailed();
    EXPECT_EQ(kernel->m_bOscWriteFailed, 1);
    // Without a version source the host reports 0.
    EXPECT_EQ(host.GetContrVersion(), 0u);
}

} // namespace
