// The operator's Stop while the disk is full and the modules still send: every hit they sent
// is in the data file or told as not written, those decoded while the modules stop included;
// and when the data file was deleted (a clean-up) after the disk had filled, its hits are told
// with the rest.
#include "OperatorTest.h"
#include "tests/support/FullDisk.h"

#include "kernel/managers/IDataManager.h"

#include "tools/acquisition-harness/lib/MeasurementReadBack.h"

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

namespace {

class StopOnAFullDiskTest : public OperatorTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartProgram(4848)); }

    // The hits the console told as not written.
    std::uint64_t Told() { return HitsToldAsNotWritten(program->Kernel()); }
};

TEST_F(StopOnAFullDiskTest, EveryHitSentIsInTheFileOrToldAsNotWritten)
{
    CKernel& kernel = program->Kernel();
    ASSERT_NO_FATAL_FAILURE(Prepare("Full.qrd", {}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Enabled(main_cmd::Start); }, kTimeoutMs)) << Questions();
    Trigger(main_cmd::Start);
    ASSERT_EQ(kernel.GetSystemState(), 1u) << KernelConsole(kernel);
    StartHits(400);
    ASSERT_TRUE(QTest::qWaitFor([&] { return kernel.H_GetSumEvents() > 200; }, kTimeoutMs));
    std::uint64_t sent = 0;
    {
        const FullDisk disk(DataFolder(), 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return kernel.GetDataManPtr()->HitsNotWritten() > 500; }, kTimeoutMs))
            << Questions();
        // Stopped while the modules send: the stop drains what they sent until they stopped.
        Trigger(main_cmd::Stop);
        ASSERT_EQ(kernel.GetSystemState(), 0u);
        emulator->stopHits();
        sent = emulator->hitsSent();
    }
    const auto files = MeasurementReadBack::Read(DataFolder() / "Full.qrd", {});
    QTest::qWaitFor([&] { return files.hitRecords + Told() == sent; }, 10000);
    std::cout << sent << " hits sent, " << files.hitRecords << " in the file, " << Told()
              << " told as not written\n";
    EXPECT_GT(Told(), 0u);
    EXPECT_EQ(files.hitRecords + Told(), sent) << "every hit sent is in the file or told as not written\n"
                                               << KernelConsole(kernel);
}

TEST_F(StopOnAFullDiskTest, AFileDeletedAfterTheDiskFilledHasEveryHitToldAsNotWritten)
{
    CKernel& kernel = program->Kernel();
    ASSERT_NO_FATAL_FAILURE(Prepare("Gone.qrd", {}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Enabled(main_cmd::Start); }, kTimeoutMs)) << Questions();
    Trigger(main_cmd::Start);
    ASSERT_EQ(kernel.GetSystemState(), 1u) << KernelConsole(kernel);
    StartHits(400);
    // Some hits reach the file before the disk fills for a moment.
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::file_size(DataFolder() / "Gone.qrd") > 30000; }, kTimeoutMs));
    {
        const FullDisk disk(DataFolder(), 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return kernel.GetDataManPtr()->HitsNotWritten() > 300; }, kTimeoutMs))
            << Questions();
    }
    ASSERT_TRUE(std::filesystem::remove(DataFolder() / "Gone.qrd"));
    Trigger(main_cmd::Stop);
    ASSERT_EQ(kernel.GetSystemState(), 0u);
    emulator->stopHits();
    const std::uint64_t sent = emulator->hitsSent();
    QTest::qWaitFor([&] { return Told() == sent; }, 10000);
    std::cout << sent << " hits sent, " << Told() << " told as not written\n";
    EXPECT_EQ(Told(), sent) << "the deleted file's hits and those the full disk refused\n" << KernelConsole(kernel);
}

} // namespace
