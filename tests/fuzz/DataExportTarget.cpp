#include "FuzzTargets.h"

#include "FuzzInputFile.h"
#include "HeadlessKernel.h"
#include "QuietPrompt.h"

#include "common/CMsgMan.h"
#include "kernel/core/CKernel.h"
#include "main/frame/files/CDataExport.h"
#include "main/frame/files/CDataFileRecovery.h"
#include "main/frame/files/COscExport.h"
#include "main/frame/files/ImageExportChannels.h"
#include "main/datafiles/CFileHeaderChecker.h"
#include "main/datafiles/SorvikStrings.h"
#include "platform/FileError.h"

#include <cstring>
#include <vector>

namespace fuzz {

namespace {

// The frame as the exports and the recovery see it: every record group and column on, the
// file's tables read from its own image against the headless kernel's hardware model, no
// waveform file open, every question answered so that the work goes on to the end.
class QuietExports final : public IExportHost, public IRecoveryHost {
public:
    QuietExports()
    {
        const std::uint32_t on = 1;
        for (int group = 0; group < 5; ++group)
            for (int i = 0; i < 64; ++i)
                std::memcpy(info_.data() + 8 + 256 * group + 4 * i, &on, 4);
    }

    std::filesystem::path target;

    const std::uint8_t* ExportInfo() override { return info_.data(); }
    const CFileHeaderChecker& Checker() override { return checker_; }
    void ShowFileError(const std::string&, const FileError&) override {}
    bool PromptInputs(std::vector<std::filesystem::path>&, const std::string&, const std::string&) override
    {
        return false;
    }
    int AskYesNoCancel(const std::string&, const std::string&) override { return 1; }
    bool PromptOutput(std::filesystem::path&, const std::string&, const std::string&) override { return false; }
    bool ReadChannels(BinaryFile& file, std::uint64_t offset, std::uint64_t, ExportChannels& channels) override
    {
        return ImageExportChannels::Read(file, offset, *HeadlessKernel().GetHardPtr(), channels);
    }
    std::uint32_t ChannelThresh(int) override { return 40; }
    double ConvertEnergy(const TAG_EV_DATA_OUT& hit) override { return static_cast<double>(HitEnergy(hit)); }
    double ConvertEnergy(const TAG_EV_AVG_OUT& average) override { return average.energy; }
    const std::vector<TAG_SDO_WAVE>* OpenWaveList() override { return nullptr; }
    void ProgressStart(const std::string&, const std::string&) override {}
    void ProgressText(const std::string&) override {}
    void ProgressPos(int) override {}
    bool ProgressCancelled() override { return false; }
    bool AskTerminate() override { return false; }
    void ProgressEnd() override {}

    bool PromptSource(std::filesystem::path&) override { return false; }
    bool PromptTarget(std::filesystem::path& path) override
    {
        path = target;
        return true;
    }
    void InfoMsg(const std::string&) override {}
    bool YesNoMsg(const std::string&) override { return true; }
    void ProgressTitle(const std::string&) override {}

private:
    QuietPrompt prompt_;
    CMsgMan messages_{sorvikStrings(), &prompt_};
    CFileHeaderChecker checker_{messages_};
    std::vector<std::uint8_t> info_ = std::vector<std::uint8_t>(1800, 0);
};

} // namespace

// The input as a recorded data file, exported as text and checked for damage (a recovered
// copy written when some is found); and as a waveform file, exported in both text forms.
int DataExport(const std::uint8_t* data, std::size_t size)
{
    static QuietExports host;
    const auto input = WriteInputFile("data_export", data, size);
    host.target = ScratchPath("data_export_recovered");
    const auto text = ScratchPath("data_export_text");
    const auto waveText = ScratchPath("data_export_wave_text");
    const auto folder = ScratchPath("data_export_waves");
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    std::filesystem::create_directory(folder, error);
    try {
        CDataExport(host).WriteExportFile(input, text, "");
        CDataFileRecovery(host).Recover(input);
        COscExport(host).DoSDOExport(input, waveText, "");
        COscExport(host).DoSDOExports(input, folder / "input", "");
    } catch (const FileError&) {
    }
    std::filesystem::remove_all(folder, error);
    return 0;
}

} // namespace fuzz
