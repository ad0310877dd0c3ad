// Recorded files and configurations damaged on the way (cut short, hand-edited), opened from the
// File menu as the operator opens them: each is told in its own words, and the title never
// names a file that did not open. The damaged copies are made from files the system wrote.
#include "OperatorTest.h"

#include "common/TagFileHdr.h"
#include "common/TagMeasHeader.h"
#include "common/TagSdoHdr.h"
#include "common/TagSdoWave.h"
#include "kernel/data/CDataFileLoader.h"
#include "kernel/data/DataRecords.h"
#include "kernel/hardware/COrvaneHard.h"
#include "kernel/hardware/TagChannelCfg.h"
#include "main/datafiles/CFileHeadReader.h"
#include "main/datafiles/CFileHeaderChecker.h"
#include "main/datafiles/SorvikStrings.h"
#include "main/datafiles/ui/CFileHeaderDlg.h"
#include "main/frame/bars/CControlBars.h"
#include "main/frame/bars/CViewBar.h"
#include "main/frame/files/COscHeaderDlg.h"
#include "platform/BinaryFile.h"
#include "platform/Format.h"
#include "platform/ScriptedPrompt.h"
#include "tests/main/datafiles/ImageBytes.h"
#include "TempDir.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kDataImage = sizeof(TAG_FILE_HDR) + sizeof(TAG_MEAS_HEADER);
constexpr std::size_t kOscImage = kDataImage + sizeof(TAG_SDO_HDR);
const std::string kDamaged = "Configuration file is damaged.\nCan't read it.";

void SetU32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value)
{
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

// Where the first wave of a waveform file's bytes begins: after its heads and its image.
std::size_t FirstWave(const std::vector<std::uint8_t>& bytes)
{
    TAG_CFG_HEADER image{};
    std::memcpy(&image, bytes.data() + kOscImage, sizeof image);
    TAG_CFG_DIR_HEAD directory{};
    std::memcpy(&directory, bytes.data() + kOscImage + sizeof image, sizeof directory);
    return kOscImage + sizeof image + image.directorySize + directory.dataSize;
}

std::string EndOfFile(const fs::path& path)
{
    return plat::format("Error accessing file %s \nOS err code = %d\nDescription = %s", path.string(), 0,
                        std::string("End of file unexpected."));
}

// A damaged copy of a recorded file and the one box its opening shows.
struct DamagedFile {
    const char* name;
    bool osc;
    std::function<void(std::vector<std::uint8_t>&)> damage;
    std::function<std::string(const fs::path&)> told;
};

class DamagedFilesTest : public OperatorTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartProgram(4663)); }

    std::string Title() const { return frame->windowTitle().toStdString(); }

    // The file opened from the File menu as the operator does, every header confirmed.
    void Open(const fs::path& file, bool osc)
    {
        chooser.picks = {file};
        DialogRunner::ScopedScript data("CFileHeaderDlg", [](QDialog& d) { return DialogRunner::pressOk(d); });
        DialogRunner::ScopedScript waves("COscHeaderDlg", [](QDialog& d) { return DialogRunner::pressOk(d); });
        Trigger(osc ? main_cmd::OscOpen : main_cmd::DataOpen);
        CKernel& kernel = program->Kernel();
        ASSERT_TRUE(QTest::qWaitFor([&] { return kernel.m_bLoading == 0; }, kTimeoutMs));
    }

    // The boxes shown since `asked` boxes had been.
    std::vector<std::string> ToldSince(std::size_t asked) const
    {
        std::vector<std::string> told;
        for (std::size_t i = asked; i < prompt.questions().size(); ++i)
            told.push_back(prompt.questions()[i].text);
        return told;
    }
};

// Cut behind both heads, cut inside the configuration image, an image whose sizes disagree:
// each is told, and the file reviewed before stays the one the title names.
TEST_F(DamagedFilesTest, EachDamagedFileIsToldAndTheTitleKeepsTheFileShown)
{
    ASSERT_NO_FATAL_FAILURE(RecordWithWaves("Tank#01", 3));
    const std::vector<std::uint8_t> data = TempDir::ReadAll(DataFolder() / "Tank#01.qrd");
    const std::vector<std::uint8_t> waves = TempDir::ReadAll(DataFolder() / "Tank#01.osc");
    ASSERT_GT(data.size(), 10000u);
    ASSERT_GT(waves.size(), 10000u);
    ASSERT_NO_FATAL_FAILURE(Open(DataFolder() / "Tank#01.qrd", false));
    const std::string shown = Title();
    ASSERT_NE(shown.find("Tank#01.qrd"), std::string::npos) << shown;

    const auto cut = [](std::size_t length) { return [length](std::vector<std::uint8_t>& b) { b.resize(length); }; };
    const auto damaged = [](const fs::path&) { return kDamaged; };
    const auto moduleBlockLength = [](std::size_t image, std::uint32_t length) {
        return [image, length](std::vector<std::uint8_t>& b) {
            const ImageBlockPlace modules = FindImageBlock(b, image, CFG_BLOCK_MODULES);
            ASSERT_NE(modules.entry, 0u);
            SetU32(b, modules.entry + 8, length);
        };
    };
    const DamagedFile cases[] = {
        {"heads only.qrd", false, cut(kDataImage), EndOfFile},
        {"cut image.qrd", false, cut(10000), EndOfFile},
        {"heads only.osc", true, cut(kOscImage), EndOfFile},
        {"cut image.osc", true, cut(10000), EndOfFile},
        {"directory size.qrd", false, [](auto& b) { SetU32(b, kDataImage + 12, 0x7FFFFFF0u); }, damaged},
        {"module block cut.qrd", false, moduleBlockLength(kDataImage, 1000), damaged},
        {"module block length.qrd", false, moduleBlockLength(kDataImage, 0xFFFFFF00u), damaged},
        {"module block length.osc", true, moduleBlockLength(kOscImage, 0xFFFFFF00u), damaged},
    };
    for (const DamagedFile& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> bytes = c.osc ? waves : data;
        c.damage(bytes);
        const fs::path path = DataFolder() / c.name;
        TempDir::WriteAll(path, bytes);
        const std::size_t asked = prompt.count();
        ASSERT_NO_FATAL_FAILURE(Open(path, c.osc));
        EXPECT_EQ(ToldSince(asked), std::vector<std::string>{c.told(path)});
        EXPECT_EQ(Title(), shown) << "the title names the file still shown";
    }
}

// A recorded data file read back: where its records begin, the hits its header counts, and
// where its last hit lies.
struct RecordedHits {
    std::int32_t counted = 0;
    std::uint64_t hits = 0;
    std::uint64_t lastHit = 0; // file offset of the last hit's tag
};

RecordedHits ReadHits(const fs::path& path)
{
    plat::ScriptedPrompt quiet;
    CMsgMan messages(sorvikStrings(), &quiet);
    std::int32_t version = 0;
    CFileHeaderChecker checker(messages, &version);
    BinaryFile file(path, BinaryFile::Mode::Read);
    CFileHeadReader::DataFileHead head;
    RecordedHits read;
    std::int32_t flags = 0;
    if (CFileHeadReader::ReadDataFileHead(file, checker, head, &flags) != CFileHeadReader::Result::Ok)
        return read;
    read.counted = head.measHeader.pulsesSum;
    CDataFileLoader loader(file);
    if (!loader.Allocate())
        return read;
    loader.Start(head.firstRecord);
    CDataFileLoader::Record record;
    while (loader.Next(&record)) {
        if (record.kind == KIND_EV_DATA) {
            ++read.hits;
            read.lastHit = record.position;
        }
    }
    return read;
}

// A data file whose end cuts its last hit off (a copy the disk or a transfer cut short) opens
// with what it holds whole, and the operator is told once why the header counts more. A whole
// file opens without a word.
TEST_F(DamagedFilesTest, ADataFileWhoseLastRecordIsCutOpensWithAWord)
{
    ASSERT_NO_FATAL_FAILURE(RecordWithWaves("Tank#01", 3));
    const fs::path recorded = DataFolder() / "Tank#01.qrd";
    const RecordedHits whole = ReadHits(recorded);
    ASSERT_GT(whole.hits, 10u);
    ASSERT_EQ(whole.counted, static_cast<std::int32_t>(whole.hits)) << "the recording's header counts its hits";

    struct Case {
        const char* name;
        std::size_t cutInsideLastHit; // bytes of the last hit kept; 0: the file stays whole
    };
    const Case cases[] = {{"whole.qrd", 0}, {"last hit cut.qrd", 20}, {"last hit's tag only.qrd", 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> bytes = TempDir::ReadAll(recorded);
        if (c.cutInsideLastHit != 0)
            bytes.resize(whole.lastHit + c.cutInsideLastHit);
        const fs::path path = DataFolder() / c.name;
        TempDir::WriteAll(path, bytes);
        const std::size_t asked = prompt.count();
        ASSERT_NO_FATAL_FAILURE(Open(path, false));
        EXPECT_GE(program->Kernel().H_GetSumEvents(), whole.hits - 1) << "what the file holds is shown";
        std::vector<std::string> told;
        if (c.cutInsideLastHit != 0)
            told.push_back("The last record of data file " + path.string() +
                           " is cut off by the end of the file: the file holds fewer hits than its header counts (" +
                           std::to_string(whole.counted) + ").\nOnly the whole records before it are shown.");
        EXPECT_EQ(ToldSince(asked), told);
        EXPECT_NE(Title().find(c.name), std::string::npos) << Title();
    }
}

// A wave whose descriptor counts 0xFFFFFFF0 samples: the waves before it are listed and shown,
// and the operator is told why the others are not.
TEST_F(DamagedFilesTest, AWaveThatDoesNotFitItsFileEndsTheListWithAWord)
{
    ASSERT_NO_FATAL_FAILURE(RecordWithWaves("Tank#01", 3));
    std::vector<std::uint8_t> bytes = TempDir::ReadAll(DataFolder() / "Tank#01.osc");
    const std::size_t first = FirstWave(bytes);
    TAG_SDO_WAVE wave{};
    std::memcpy(&wave, bytes.data() + first, sizeof wave);
    const std::size_t second = first + sizeof wave + 2 * std::size_t{wave.samples};
    ASSERT_LT(second + sizeof wave, bytes.size());
    SetU32(bytes, second + offsetof(TAG_SDO_WAVE, samples), 0xFFFFFFF0u);
    const fs::path path = DataFolder() / "wave two.osc";
    TempDir::WriteAll(path, bytes);

    int listed = -1;
    chooser.picks = {path};
    DialogRunner::ScopedScript header("COscHeaderDlg", [&](QDialog& d) {
        listed = static_cast<COscHeaderDlg&>(d).item<QLineEdit>(COscHeaderDlg::IDC_WAVES)->text().toInt();
        return DialogRunner::pressOk(d);
    });
    const std::size_t asked = prompt.count();
    Trigger(main_cmd::OscOpen);
    EXPECT_EQ(ToldSince(asked), std::vector<std::string>{"Damaged wave 2 found in OSC file " + path.string() +
                                                         ".\nOnly the waves before it will be processed."});
    EXPECT_EQ(listed, 1);
    EXPECT_EQ(program->Kernel().m_bOscLoaded.load(), 1);
    EXPECT_EQ(host->Commands()->Bars().ViewBar().WaveNumber().text(), "1");
    EXPECT_FALSE(Enabled(main_cmd::NextOscWave)) << "no wave after the damaged one is offered";
}

// File > Open Config of hand-edited copies of the program's saved configuration. One whose sizes
// disagree is refused as damaged and the configuration stays; one whose first channel samples
// its first oscilloscope input at 0 or 4,294,967,295 kHz opens with the board's rate in its
// place, says so, and records its waves at that rate.
TEST_F(DamagedFilesTest, DamagedConfigurationsAreToldAndImpossibleRatesReplaced)
{
    CKernel& kernel = program->Kernel();
    // The configuration with its channels, as File > Save Config writes it once the modules
    // have logged in for a measurement.
    ASSERT_NO_FATAL_FAILURE(Prepared());
    const fs::path saved = dir / "saved.cfg";
    ASSERT_TRUE(NameInFileDialogOf(saved, [&] { Trigger(main_cmd::SaveConfig); }));
    const std::vector<std::uint8_t> good = TempDir::ReadAll(saved);
    const ImageBlockPlace modules = FindImageBlock(good, 0, CFG_BLOCK_MODULES);
    ASSERT_NE(modules.entry, 0u);
    ASSERT_GE(modules.length, CHANNEL_CFG_SIZE);
    const std::size_t rateAt = modules.bytes + offsetof(TAG_CHANNEL_CFG, osc) + offsetof(TAG_SDO_WAVE, rateKHz);
    std::uint32_t standard = 0;
    std::memcpy(&standard, good.data() + rateAt, sizeof standard);
    ASSERT_GT(standard, 0u);
    const std::uint32_t channels = kernel.H_GetMaxChannel();
    const std::string title = Title();

    struct Case {
        const char* name;
        std::size_t offset;
        std::uint32_t value;
        bool opens;
    };
    const Case cases[] = {
        {"directory size.cfg", 12, 0x7FFFFFF0u, false},
        {"module block cut.cfg", modules.entry + 8, modules.length - 100, false},
        {"module block length.cfg", modules.entry + 8, 0xFFFFFF00u, false},
        {"rate 4294967295.cfg", rateAt, 0xFFFFFFFFu, true},
        {"rate 0.cfg", rateAt, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> bytes = good;
        SetU32(bytes, c.offset, c.value);
        const fs::path path = dir / c.name;
        TempDir::WriteAll(path, bytes);
        const std::size_t asked = prompt.count();
        ASSERT_TRUE(NameInFileDialogOf(path, [&] { Trigger(main_cmd::OpenConfig); }));
        if (!c.opens) {
            EXPECT_EQ(ToldSince(asked), std::vector<std::string>{kDamaged});
            EXPECT_EQ(kernel.H_GetMaxChannel(), channels);
            EXPECT_EQ(Title(), title);
            continue;
        }
        EXPECT_EQ(ToldSince(asked),
                  std::vector<std::string>{"The configuration gives oscilloscope inputs a sampling rate no input can "
                                           "have.\nThe standard rate of the channel's board is used instead:\n"
                                           "channel 1, input 1: " + std::to_string(c.value) + " kHz, now " +
                                           std::to_string(standard) + " kHz"});
        EXPECT_EQ(kernel.GetHardPtr()->GetModule(0)->Cur().osc[0].rateKHz, standard);
    }

    // The waves the opened configuration records carry the rate it uses.
    ASSERT_NO_FATAL_FAILURE(RecordWithWaves("Rate", 2));
    const std::vector<std::uint8_t> waves = TempDir::ReadAll(DataFolder() / "Rate.osc");
    std::size_t at = FirstWave(waves);
    int seen = 0;
    while (at + sizeof(TAG_SDO_WAVE) <= waves.size()) {
        TAG_SDO_WAVE wave{};
        std::memcpy(&wave, waves.data() + at, sizeof wave);
        EXPECT_EQ(wave.rateKHz, standard) << "wave " << seen + 1;
        ++seen;
        at += sizeof wave + 2 * std::size_t{wave.samples};
    }
    EXPECT_GE(seen, 2);
}

} // namespace
