/*
 * Drives COscFileOpener through opening an oscillogram file, with OscHost standing in for the
 * frame, the dialog and the kernel. The fixture writes a file with a chosen stored count, number
 * of waves and damage, and SdoFileOpen then counts and lists the waves, shows the header dialog
 * and, once confirmed, closes the old files, opens the configuration and loads the chosen wave.
 * OscHost notes the calls that matter in order, so the tests can check what happened and also that
 * nothing happened too early.
 */
#include "main/frame/files/COscFileOpener.h"

#include "tests/main/datafiles/ImageBytes.h"
#include "WaveFileFixture.h"
#include "common/CMsgMan.h"
#include "common/TagSdoHdr.h"
#include "kernel/hardware/TagChannelCfg.h"
#include "main/datafiles/CFileHeaderChecker.h"
#include "main/datafiles/SorvikStrings.h"
#include "platform/FileError.h"
#include "platform/ScriptedPrompt.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Answers the opener from plain fields that a test sets beforehand, and records into calls and
// loads. Callbacks that no test checks do nothing or return a fixed answer.
class OscHost : public IOscFileHost {
public:
    plat::ScriptedPrompt prompt;
    // The message manager takes the address of prompt and the checker is built on the message
    // manager, so these three members must stay in this order.
    CMsgMan msgMan{sorvikStrings(), &prompt};
    CFileHeaderChecker checker{msgMan};
    // The dialog's answer: false acts as Cancel.
    bool confirm = true, dataLoaded = false;
    std::uint32_t loadedChannels = 2, curWave = 1;
    TAG_MEAS_HEADER loaded{};
    std::vector<std::string> calls;
    // The request as the opener filled it in, copied before the dialog's choice of wave is written
    // into it.
    OscOpenRequest shown;
    std::vector<std::pair<std::uint64_t, int>> loads;  // position, rebuild

    bool Busy() override { return false; }
    const CFileHeaderChecker& Checker() override { return checker; }
    void ShowFileError(const std::string&, const FileError&) override { calls.push_back("file error"); }
    // The scan the operator stops, when any.
    std::optional<Scan> stopScan;
    std::vector<std::string> names;
    // An empty stopScan equals no scan, so by default neither the count nor the listing is
    // stopped.
    bool Progress(Scan scan, int) override { return scan != stopScan; }
    std::vector<std::string> ChannelNames(BinaryFile&, std::uint64_t) override { return names; }
    void ProgressEnd() override {}
    bool RunOscHeaderDialog(OscOpenRequest& request) override
    {
        shown = request;
        calls.push_back("dialog");
        // The wave number travels back to the opener through the request; it counts from 1.
        request.curWave = curWave;
        return confirm;
    }
    void WarnDamagedWave(const std::string&, std::uint32_t wave) override
    {
        calls.push_back("damaged wave " + std::to_string(wave));
    }
    void CloseMeasurementFiles() override { calls.push_back("close files"); }
    bool DataLoaded() override { return dataLoaded; }
    std::uint32_t LoadedChannels() override { return loadedChannels; }
    const TAG_MEAS_HEADER& LoadedHeader() override { return loaded; }
    bool OpenConfig(BinaryFile&, std::int32_t) override
    {
        calls.push_back("config");
        return true;
    }
    void SetOscLoaded(std::uint32_t) override {}
    bool LoadWave(BinaryFile&, std::uint64_t position, std::uint32_t, int rebuild, int) override
    {
        loads.emplace_back(position, rebuild);
        return true;
    }
    void DropLoadedData() override { calls.push_back("drop data"); }
    void ShowWaveInfo() override {}
    void OpenDataFile(const std::string&) override { calls.push_back("open data"); }
};

struct OscOpening : testing::Test {
    TempDir dir;
    std::filesystem::path path = dir.path() / "Tank#04.osc";
    OscHost host;
    COscFileOpener opener{host};
    // File offset of each wave's descriptor, in the order written. The write method appends here,
    // so a test that writes twice and needs the offsets has to clear the list first.
    std::vector<std::uint64_t> positions;

    // The waves' sample counts as the descriptors give them: 16 each unless told.
    std::vector<std::uint32_t> samples;

    // A storedCount of 0 is what a file still being recorded holds. The cutLast bytes are taken
    // off the end after all the waves are written, so the damage falls at the end of the file.
    void write(std::uint32_t storedCount, std::size_t waves, std::size_t cutLast = 0)
    {
        TAG_MEAS_HEADER header{};
        header.averagingUnit = 1;
        // The two times and the two channels below are what the foreign file tests compare with
        // the loaded measurement.
        header.startTime = 1000;
        header.stopTime = 2000;
        TAG_SDO_HDR sdo{};
        sdo.waveCount = storedCount;
        // The largest wave of the file, in samples: the 65 in one of the damage cases is just one
        // too many.
        sdo.waveBufferSize = 64;
        const auto image = MakeImage({{CFG_BLOCK_MODULES, std::vector<std::uint8_t>(2 * CHANNEL_CFG_SIZE)}});
        BinaryFile file(path, BinaryFile::Mode::Create);
        WriteOscHead(file, header, sdo, image);
        for (std::size_t i = 0; i < waves; ++i) {
            positions.push_back(file.position());
            TAG_SDO_WAVE wave = MakeWave(static_cast<std::int32_t>(i % 2), 16, 1000 + static_cast<std::uint32_t>(i));
            WriteWaves(file, {wave});
            if (i < samples.size()) {
                // The descriptor lies about its samples; the 16 written stay.
                wave.setPosition(positions.back());
                wave.samples = samples[i];
                // WriteWaves was given a copy, so the changed local descriptor has to be written
                // over the one on disk.
                file.seek(positions.back());
                file.write(&wave, sizeof wave);
                // Back to the end, or the next wave would overwrite the 16 samples that follow
                // this descriptor.
                file.seek(file.length());
            }
        }
        if (cutLast != 0)
            std::filesystem::resize_file(path, file.length() - cutLast);
    }
};

TEST_F(OscOpening, OpensAtTheChosenWaveAndStepsBack)
{
    write(3, 3);
    host.curWave = 2;
    ASSERT_EQ(opener.SdoFileOpen(path.string(), 0), 1);
    // The dialog comes before anything is closed or opened, so that a refusal can leave the
    // present state untouched.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"dialog", "close files", "config"}));
    EXPECT_EQ(host.shown.channels, 2u);
    EXPECT_EQ(host.shown.waveCount, 3u);
    EXPECT_EQ(opener.cursor.waveNo, 2u);
    EXPECT_TRUE(opener.cursor.hasPrev);
    opener.OnPrevOscWave();
    EXPECT_EQ(opener.cursor.waveNo, 1u);
    EXPECT_FALSE(opener.cursor.hasPrev);
    ASSERT_EQ(host.loads.size(), 2u);
    // Wave 2 is found at index 1 of the offsets, because wave numbers start at 1 and the list at
    // 0.
    EXPECT_EQ(host.loads[0].first, positions[1]);
    EXPECT_EQ(host.loads[1].first, positions[0]);
}

TEST_F(OscOpening, AnUnwrittenCountIsScannedAndAnImpossibleOneBounded)
{
    write(0, 4);
    ASSERT_EQ(opener.SdoFileOpen(path.string(), 0), 1);
    EXPECT_EQ(host.shown.waveCount, 4u);
    write(0xFFFFFFFFu, 3, 100);  // the last wave's descriptor cut short
    positions.clear();
    ASSERT_EQ(opener.SdoFileOpen(path.string(), 0), 1);
    // The stored count of 0xFFFFFFFF gives way to the waves found whole: three were written, and
    // the cut of 100 bytes spoils the last.
    EXPECT_EQ(host.shown.waveCount, 2u);
    EXPECT_EQ(opener.WaveList().size(), 2u);
}

// A wave the file does not hold whole ends the list before it, and the operator is told: a
// finished file's wave cut short or counting more samples than the file's largest wave, and
// any file's wave whose samples could not fit. A file still being recorded whose last wave is
// not yet all there is listed without it and without a word.
TEST_F(OscOpening, AWaveTheFileDoesNotHoldWholeEndsTheListBeforeIt)
{
    // One damaged file: samples replaces the counts of the leading waves, listed is the number of
    // waves expected to survive, and told says whether the operator is warned.
    struct Case {
        const char* name;
        std::uint32_t storedCount;
        std::vector<std::uint32_t> samples;
        std::size_t cutLast;
        std::size_t listed;
        bool told;
    };
    // The same cut of 10 bytes appears twice: with a stored count of 4 it is reported, with 0 it
    // passes silently. In both, three of the four waves stay listed.
    const Case cases[] = {
        {"samples 0xFFFFFFF0", 4, {16, 0xFFFFFFF0u}, 0, 1, true},
        {"more samples than the largest wave", 4, {16, 16, 65}, 0, 2, true},
        {"finished file cut inside its last wave", 4, {}, 10, 3, true},
        {"recording cut inside its last wave", 0, {}, 10, 3, false},
        {"recording whose last wave counts more samples than any", 0, {16, 16, 16, 0x10000}, 0, 3, true},
        {"whole", 4, {}, 0, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Must be set before write, which patches the descriptors from it.
        samples = c.samples;
        positions.clear();
        // Emptied for each case, so that front below is the first call of this opening and not of
        // an earlier one.
        host.calls.clear();
        write(c.storedCount, 4, c.cutLast);
        ASSERT_EQ(opener.SdoFileOpen(path.string(), 0), 1);
        EXPECT_EQ(host.shown.waveCount, c.listed);
        EXPECT_EQ(opener.WaveList().size(), c.listed);
        // The warning names the first wave left out: with 1 wave listed it is "damaged wave 2".
        const std::string told = "damaged wave " + std::to_string(c.listed + 1);
        // Comparing the first call also checks the order: a warning has to come before the dialog,
        // and without one the dialog itself is first.
        EXPECT_EQ(host.calls.front() == told, c.told) << host.calls.front();
    }
}

// A count the operator stops counts no wave: the header still shows, without waves, and its
// OK opens the file with none shown. A stopped listing opens nothing.
TEST_F(OscOpening, AStoppedCountOpensWithoutWavesAndAStoppedListingNothing)
{
    write(0, 4);
    host.names = {"1-01[R11]", "1-02"};
    host.stopScan = IOscFileHost::Scan::Count;
    ASSERT_EQ(opener.SdoFileOpen(path.string(), 0), 1);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"dialog", "close files", "config"}));
    EXPECT_EQ(host.shown.waveCount, 0u);
    EXPECT_EQ(host.shown.channelNames, host.names);
    EXPECT_TRUE(opener.WaveList().empty());
    // With no wave counted the configuration is still opened, but there is nothing to load and the
    // cursor stays at 0.
    EXPECT_TRUE(host.loads.empty());
    EXPECT_EQ(opener.cursor.waveNo, 0u);
    EXPECT_FALSE(opener.cursor.hasNext);
    EXPECT_EQ(opener.ChannelName(0), "1-01[R11]");
    // Channel indexes start at 0, so 2 is one past the two names and yields an empty string.
    EXPECT_EQ(opener.ChannelName(2), "");

    host.calls.clear();
    // This time the count runs through and the stop falls in the listing, which ends the opening
    // before the dialog.
    host.stopScan = IOscFileHost::Scan::List;
    EXPECT_EQ(opener.SdoFileOpen(path.string(), 0), 0);
    EXPECT_TRUE(host.calls.empty()) << "no header, nothing closed";
}

TEST_F(OscOpening, CancelLeavesTheKernelAlone)
{
    write(3, 3);
    host.confirm = false;
    EXPECT_EQ(opener.SdoFileOpen(path.string(), 0), 0);
    EXPECT_EQ(host.calls, std::vector<std::string>{"dialog"});
    EXPECT_TRUE(host.loads.empty());
    // The list was built for the dialog, yet after Cancel the opener must not keep it.
    EXPECT_TRUE(opener.WaveList().empty());
}

TEST_F(OscOpening, AForeignFileDropsTheLoadedData)
{
    write(3, 3);
    host.dataLoaded = true;
    // The times below equal those of the file, so the channel count, 8 against 2, is what makes it
    // foreign.
    host.loadedChannels = 8;  // another configuration
    host.loaded.startTime = 1000;
    host.loaded.stopTime = 2000;
    ASSERT_EQ(opener.SdoFileOpen(path.string(), 0), 1);
    EXPECT_TRUE(opener.Foreign());
    EXPECT_EQ(host.calls.back(), "drop data");
    EXPECT_EQ(host.loads[0].second, 1);  // the windows are rebuilt for the new layout
}

TEST_F(OscOpening, TheMeasurementsOwnFileKeepsTheLoadedData)
{
    write(3, 3);
    host.dataLoaded = true;
    // The loaded measurement runs from 900 to 2100 and encloses the file's 1000 to 2000, and its 2
    // channels match, so the file counts as its own.
    host.loaded.startTime = 900;
    host.loaded.stopTime = 2100;
    ASSERT_EQ(opener.SdoFileOpen(path.string(), 0), 1);
    EXPECT_FALSE(opener.Foreign());
    EXPECT_EQ(host.calls.back(), "config");
    EXPECT_EQ(host.loads[0].second, 0);
}

} // namespace
