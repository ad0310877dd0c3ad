#include "main/datafiles/CMeasurementHeads.h"

#include "common/CfgText.h"
#include "common/TagSdoWave.h"
#include "kernel/config/CConfigMan.h"
#include "kernel/core/CKernel.h"
#include "main/datafiles/BuildInfoBlock.h"
#include "main/datafiles/MeasHeaderBlock.h"
#include "main/datafiles/SorvikStrings.h"
#include "platform/BinaryFile.h"
#include "platform/StringTable.h"

#include <limits>

namespace {

constexpr std::uint32_t kMeasHeaderBlock = 25;

void PutName(const std::filesystem::path& path, char* field, int size)
{
    WriteCfgText(path.u16string().c_str(), field, size);
}

} // namespace

CMeasurementHeads::CMeasurementHeads(CKernel& kernel, const TAG_MEAS_HEADER& header,
                                     std::function<void()> saveState)
    : kernel_(kernel)
    , meas_(header)
    , saveState_(std::move(saveState))
    , host_(kernel, [&kernel] { return kernel.GetContrVersion(); }, [this] { SaveState(); })
    , writer_(host_)
{
}

void CMeasurementHeads::SaveState()
{
    // The measurement header is part of the frame's state: the image of every new file
    // carries it as block 25.
    const std::vector<std::uint8_t> block = MeasHeaderBlock::ToBlock(meas_);
    kernel_.UpdateConfigBlock(kMeasHeaderBlock, block.data(), static_cast<std::uint32_t>(block.size()));
    if (saveState_)
        saveState_();
}

void CMeasurementHeads::PrepareFiles(const std::filesystem::path& dataFile, const std::filesystem::path& oscFile,
                                     std::uint32_t wavesToRecord)
{
    PutName(dataFile, meas_.dataFileName, sizeof meas_.dataFileName);
    PutName(oscFile, meas_.oscFileName, sizeof meas_.oscFileName);
    meas_.oscWavesToRecord = wavesToRecord;
    // Parametric and noise records go into the data file with the hits.
    meas_.noDataFile = dataFile.empty() ? 1 : 0;
    meas_.noParamData = meas_.noDataFile;
    meas_.noNoiseData = meas_.noDataFile;
    meas_.noOscData = oscFile.empty() ? 1 : 0;
    kernel_.D_SetNumSDO(wavesToRecord);
    kernel_.D_DontWriteData(static_cast<int>(meas_.noDataFile));
    kernel_.D_DontWritePar(static_cast<int>(meas_.noParamData));
    kernel_.D_DontWriteNoise(static_cast<int>(meas_.noNoiseData));
    kernel_.D_DontWriteSDO(static_cast<int>(meas_.noOscData));

    sdo_ = TAG_SDO_HDR{};
    sdo_.waveBufferSize = kernel_.H_GetOscSize();
    sdo_.descriptorSize = sizeof(TAG_SDO_WAVE);
    sdo_.din = kernel_.H_GetDin();
}

void CMeasurementHeads::StoreBuildInfo()
{
    CConfigMan* config = kernel_.GetConfigMan();
    if (config == nullptr)
        return;
    const std::u16string text = BuildInfoBlock::MakeText(
        sorvikStrings().get(sorvik_ids::PROGRAM_VERSION), BuildInfoBlock::ProgramBuildStamp(),
        kernel_.m_strBuildLine, kernel_.H_GetDeviceStrArray(), kernel_.H_GetModuleStrArray());
    BuildInfoBlock::Store(*config, text);
}

int CMeasurementHeads::WriteAtStart(BinaryFile* data, BinaryFile* osc, std::uint64_t* dataHeadLength,
                                    std::optional<std::int32_t> startTime)
{
    StoreBuildInfo();
    meas_.startTime = startTime ? *startTime : static_cast<std::int32_t>(kernel_.H_GetStartTime());
    meas_.stopTime = 0;
    meas_.pulsesSum = -1;
    int result = 1;
    if (data != nullptr &&
        writer_.WriteDataFileHeader(*data, meas_, kernel_.m_bRecordGain.load() != 0, dataHeadLength) != 1)
        result = 0;
    if (osc != nullptr && writer_.WriteOscFileHeader(*osc, meas_, sdo_) != 1)
        result = 0;
    return result;
}

int CMeasurementHeads::RewriteAtStop(BinaryFile* data, BinaryFile* osc, std::int64_t now, bool kernelStop)
{
    meas_.stopTime = static_cast<std::int32_t>(now);
    // The kernel lets go of the data file first: the hits its data thread decoded until the
    // modules stopped reach the file then, and the pulses sum counts exactly those in it.
    kernel_.D_SetDataFilePtr(nullptr);
    const std::uint64_t events = kernel_.H_GetSumEvents();
    const auto pulses = static_cast<std::int32_t>(std::min<std::uint64_t>(events, std::numeric_limits<std::int32_t>::max()));
    int result = 1;
    if (data != nullptr && data->isOpen()) {
        // No pulse counted reads as none in the data file.
        meas_.pulsesSum = pulses == 0 ? -1 : pulses;
        if (!kernelStop)
            meas_.stopReason = MEAS_STOP_MANUAL;
        // A waveform file the measurement was to write and does not have (a full disk cut its
        // head at the start, and it went): the data file's head says it has none, so that no
        // reader looks for it. The measurement's settings keep their waveform file.
        TAG_MEAS_HEADER dataHead = meas_;
        if (osc == nullptr && dataHead.noOscData == 0)
            dataHead.noOscData = 1;
        if (writer_.RewriteHeads(*data, dataHead, nullptr) != 1)
            result = 0;
    }
    if (osc != nullptr && osc->isOpen()) {
        meas_.pulsesSum = pulses;
        sdo_.waveCount = kernel_.D_GetSDONum();
        sdo_.fileLength = static_cast<std::uint32_t>(osc->length());
        if (writer_.RewriteHeads(*osc, meas_, &sdo_) != 1)
            result = 0;
    }
    return result;
}
