/*
 * Follows a measurement's file heads through their life with a real kernel: names and save flags
 * are prepared, both heads are written at the start and rewritten at the stop, and the files are
 * then read back with the program's own reader. PrepareFiles has to come before the heads are
 * written, since it fills the header they are made from.
 */
#include "main/datafiles/CMeasurementHeads.h"

#include "main/datafiles/CFileHeadReader.h"
#include "main/datafiles/CFileHeaderChecker.h"
#include "main/datafiles/MeasHeaderBlock.h"
#include "main/datafiles/SorvikStrings.h"

#include "TempDir.h"
#include "common/CMsgMan.h"
#include "common/CfgText.h"
#include "common/TagSdoWave.h"
#include "kernel/config/CConfigMan.h"
#include "kernel/core/CKernel.h"
#include "kernel/core/KernelServices.h"
#include "platform/BinaryFile.h"
#include "platform/ScriptedPrompt.h"
#include "platform/Utf.h"

#include <gtest/gtest.h>

namespace {

class MeasurementHeadsTest : public ::testing::Test {
protected:
    MeasurementHeadsTest()
    {
        KernelServices services;
        services.prompt = &prompt;
        services.currentFolder = dir.path();
        kernel = std::make_unique<CKernel>(std::move(services));
        EXPECT_EQ(kernel->InitKernel(1, "", ""), 1);
        // Starting the kernel may already show boxes, so tests compare against this count rather
        // than zero.
        boxesAtStart = prompt.count();
    }

    static std::string Name(const char* field) { return plat::toUtf8(ReadCfgText(field, 255)); }

    TempDir dir;
    plat::ScriptedPrompt prompt;
    std::unique_ptr<CKernel> kernel;
    std::size_t boxesAtStart = 0;
};

TEST_F(MeasurementHeadsTest, ANewMeasurementNamesBothFilesAndSaysWhatIsSaved)
{
    CMeasurementHeads heads(*kernel, MeasHeaderBlock::MakeDefault(u"a.cfg"));
    heads.PrepareFiles(dir / "m#01.qrd", dir / "m#01.osc", 25);
    const TAG_MEAS_HEADER& h = heads.Header();
    EXPECT_EQ(Name(h.dataFileName), (dir / "m#01.qrd").string());
    EXPECT_EQ(Name(h.oscFileName), (dir / "m#01.osc").string());
    EXPECT_EQ(h.oscWavesToRecord, 25u);
    // These flags are negative: 0 means that the kind of data is saved. Preparing again without a
    // waveform path must turn noOscData from 0 to 1 and leave the data file flag alone.
    EXPECT_EQ(h.noDataFile, 0u);
    EXPECT_EQ(h.noParamData, 0u);
    EXPECT_EQ(h.noNoiseData, 0u);
    EXPECT_EQ(h.noOscData, 0u);
    EXPECT_EQ(heads.SdoHeader().descriptorSize, sizeof(TAG_SDO_WAVE));
    EXPECT_EQ(heads.SdoHeader().waveBufferSize, kernel->H_GetOscSize());
    EXPECT_EQ(heads.SdoHeader().din, kernel->H_GetDin());

    // Without a waveform file the waveforms are not saved.
    heads.PrepareFiles(dir / "n.qrd", {}, 0);
    EXPECT_EQ(heads.Header().noOscData, 1u);
    EXPECT_EQ(heads.Header().noDataFile, 0u);
}

TEST_F(MeasurementHeadsTest, StartWritesTheHeadsWithTheirBlocksAndStopTheFinalValues)
{
    CMeasurementHeads heads(*kernel, MeasHeaderBlock::MakeDefault(u"a.cfg"));
    heads.PrepareFiles(dir / "m.qrd", dir / "m.osc", 5);
    // Set before the start because the head carries it as a flag; it is read back from the file as
    // recordGain below.
    kernel->m_bRecordGain = 1;
    BinaryFile data(dir / "m.qrd", BinaryFile::Mode::CreateRead);
    BinaryFile osc(dir / "m.osc", BinaryFile::Mode::CreateRead);
    std::uint64_t dataHead = 0;
    ASSERT_EQ(heads.WriteAtStart(&data, &osc, &dataHead), 1);
    // Nothing but the head is in the file yet, so its length equals the reported head length,
    // which is where the first record will go.
    EXPECT_EQ(data.length(), dataHead);
    // At the start the totals are not known: -1 stands for no pulse count and 0 for no stop time.
    EXPECT_EQ(heads.Header().pulsesSum, -1);
    EXPECT_EQ(heads.Header().stopTime, 0);
    EXPECT_EQ(kernel->QueryBlock(25), 1);
    EXPECT_EQ(kernel->QueryBlock(27), 1);
    // The stop reason goes in through the header itself, so it must be set before the rewrite,
    // which takes only the time as a value.
    heads.Header().stopReason = MEAS_STOP_TIME; // the kernel stopped at the time limit
    ASSERT_EQ(heads.RewriteAtStop(&data, &osc, 1700000123, true), 1);
    // Both files are closed before they are opened again for reading, so that the reader sees
    // everything written.
    data.close();
    osc.close();

    CMsgMan messages(sorvikStrings(), &prompt);
    CFileHeaderChecker checker(messages);
    BinaryFile in(dir / "m.qrd", BinaryFile::Mode::Read);
    CFileHeadReader::DataFileHead dataRead;
    std::int32_t recordGain = 0;
    ASSERT_EQ(CFileHeadReader::ReadDataFileHead(in, checker, dataRead, &recordGain), CFileHeadReader::Result::Ok);
    EXPECT_EQ(recordGain, 1);
    // The rewrite at the stop must keep the head's length; if it grew, it would run over the
    // records behind it.
    EXPECT_EQ(dataRead.firstRecord, dataHead);
    EXPECT_EQ(dataRead.measHeader.stopTime, 1700000123);
    EXPECT_EQ(dataRead.measHeader.stopReason, MEAS_STOP_TIME);
    // No pulse counted: none in the data file, 0 in the waveform file.
    EXPECT_EQ(dataRead.measHeader.pulsesSum, -1);
    BinaryFile oscIn(dir / "m.osc", BinaryFile::Mode::Read);
    CFileHeadReader::OscFileHead oscRead;
    ASSERT_EQ(CFileHeadReader::ReadOscFileHead(oscIn, checker, oscRead), CFileHeadReader::Result::Ok);
    EXPECT_EQ(oscRead.measHeader.pulsesSum, 0);
    EXPECT_EQ(oscRead.sdoHeader.waveCount, 0u);
    // The waveform head stores the length of its own file, here with no waves in it, so it must
    // match the real length on disk.
    EXPECT_EQ(oscRead.sdoHeader.fileLength, oscIn.length());
    EXPECT_EQ(oscRead.sdoHeader.descriptorSize, 160u);
    EXPECT_EQ(prompt.count(), boxesAtStart);
}

} // namespace
