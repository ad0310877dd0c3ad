// A measurement's first hits, as the operator records and replays them: the modules send from
// their start command on, and the hits that come in before the start has reached the kernel's
// data side are stamped within the measurement like every later one. A file recorded before
// that was so, whose first hits are stamped in 1970, replays with every one of its hits.
#include "OperatorTest.h"

#include "common/CMsgMan.h"
#include "common/TagEvDataOut.h"
#include "kernel/data/CDataFileLoader.h"
#include "kernel/data/DataRecords.h"
#include "main/datafiles/CFileHeadReader.h"
#include "main/datafiles/CFileHeaderChecker.h"
#include "main/datafiles/SorvikStrings.h"
#include "main/frame/bars/CControlBars.h"
#include "main/frame/bars/CViewBar.h"
#include "platform/BinaryFile.h"
#include "platform/ScriptedPrompt.h"
#include "tools/acquisition-harness/lib/MeasurementReadBack.h"

#include <cstring>

namespace {

namespace fs = std::filesystem;

// The events run-on window: it feeds the view bar's hit count.
constexpr int kHitCountWindow = 8;

class FirstHitsTest : public OperatorTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartProgram(4835)); }

    fs::path File(const std::string& name) const { return DataFolder() / name; }

    // Start, held where the modules already send and the data side has not yet heard of the
    // start, until the modules' first hits have been decoded.
    void StartWhileTheFirstHitsComeIn()
    {
        CKernel& kernel = program->Kernel();
        bool held = false;
        kernel.afterModulesStarted = [&] {
            held = QTest::qWaitFor([&] { return kernel.H_GetSumEvents() >= 20; }, 5000);
        };
        StartHits(400);
        Trigger(main_cmd::Start);
        kernel.afterModulesStarted = nullptr;
        ASSERT_TRUE(held) << "no hit came in while the start was held";
    }

    // Every hit record of a data file, where it lies in the file.
    struct StoredHit {
        std::uint64_t bodyAt;
        TAG_EV_DATA_OUT hit;
    };
    static std::vector<StoredHit> Hits(const fs::path& path)
    {
        BinaryFile file(path, BinaryFile::Mode::Read);
        plat::ScriptedPrompt silent;
        CMsgMan messages(sorvikStrings(), &silent);
        const CFileHeaderChecker checker(messages);
        CFileHeadReader::DataFileHead head;
        EXPECT_EQ(CFileHeadReader::ReadDataFileHead(file, checker, head, nullptr), CFileHeadReader::Result::Ok);
        CDataFileLoader loader(file);
        EXPECT_TRUE(loader.Allocate());
        loader.Start(head.firstRecord);
        std::vector<StoredHit> hits;
        CDataFileLoader::Record record;
        while (loader.Next(&record)) {
            if (record.kind != KIND_EV_DATA)
                continue;
            StoredHit stored{record.position + 4, {}};
            std::memcpy(&stored.hit, record.body, sizeof stored.hit);
            hits.push_back(stored);
        }
        return hits;
    }
};

TEST_F(FirstHitsTest, HitsDecodedBeforeTheStartReachedTheDataSideAreStampedWithinTheMeasurement)
{
    ASSERT_NO_FATAL_FAILURE(Prepare("First.qrd", {}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Enabled(main_cmd::Start); }, kTimeoutMs)) << Questions();
    ASSERT_NO_FATAL_FAILURE(StartWhileTheFirstHitsComeIn());
    CKernel& kernel = program->Kernel();
    ASSERT_TRUE(QTest::qWaitFor([&] { return kernel.H_GetSumEvents() > 300; }, kTimeoutMs));
    Trigger(main_cmd::Stop);
    emulator->stopHits();

    const auto files = MeasurementReadBack::Read(File("First.qrd"), {});
    EXPECT_EQ(files.hitsBeforeStart, 0u) << "of " << files.hitRecords << " hits";
    EXPECT_EQ(files.hitRecords, emulator->hitsSent());
    const std::vector<StoredHit> hits = Hits(File("First.qrd"));
    ASSERT_FALSE(hits.empty());
    EXPECT_GE(static_cast<std::int64_t>(hits.front().hit.sec), files.dataHeader.startTime);
}

// A file of the program before the mend: its first hits stamped in the first second of 1970.
// Replayed, the view bar counts every hit the file and its head hold.
TEST_F(FirstHitsTest, AFileWhoseFirstHitsAreStampedIn1970ReplaysEveryHit)
{
    ASSERT_NO_FATAL_FAILURE(Measure("Old.qrd", {}));
    const fs::path old = File("Old.qrd");
    std::vector<StoredHit> hits = Hits(old);
    ASSERT_GT(hits.size(), 10u);
    {
        BinaryFile file(old, BinaryFile::Mode::ReadWrite);
        const std::uint32_t micros[] = {106, 718, 733, 1204, 1590};
        for (std::size_t k = 0; k < std::size(micros); ++k) {
            TAG_EV_DATA_OUT& hit = hits[k].hit;
            hit.sec = 0;
            hit.usec = micros[k];
            file.seek(hits[k].bodyAt);
            file.write(&hit, sizeof hit);
        }
    }
    const auto files = MeasurementReadBack::Read(old, {});
    ASSERT_EQ(files.hitsBeforeStart, 5u);
    ASSERT_EQ(files.dataHeader.pulsesSum, static_cast<std::int32_t>(files.hitRecords));

    frame->ToggleGraphWindow(kHitCountWindow, 1);
    ASSERT_NO_FATAL_FAILURE(ReviewFile(old));
    CViewBar& bar = host->Commands()->Bars().ViewBar();
    EXPECT_EQ(bar.CountField().text().trimmed().toStdString(), std::to_string(files.hitRecords));
}

} // namespace
