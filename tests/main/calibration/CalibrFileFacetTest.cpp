#include "main/calibration/CalibrFile.h"

#include "common/CMsgMan.h"
#include "main/frame/heads/CFileHeaderChecker.h"
#include "main/frame/heads/SorvikStrings.h"
#include "main/location/CCalibrFacet.h"
#include "platform/ScriptedPrompt.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// The run as far as the facet sees it: what it was configured with and where its windows went.
class RecordingProcess : public ICalibrProcess {
public:
    explicit RecordingProcess(std::size_t resultsSize) : results_(resultsSize, 0) {}
    void Configure(const CalibrConfig& c) override { configured = c; }
    CalibrConfig CurrentConfig() const override { return configured; }
    void CalculateAll() override {}
    int UpdateMaxChan(std::uint32_t) override { return 0; }
    void CloseWindows() override {}
    void ResetStorages(int) override {}
    void SetSyncView(int) override {}
    void OnCalibrData(int) override {}
    void Step() override {}
    void StartCalibration() override {}
    void StartNoiseTest() override {}
    void StartPrelimCalibr() override {}
    int SetRunMode(int, int, int, int) override { return 0; }
    int WriteFile() const override { return 0; }
    void CreateOutputFile(const TAG_MEAS_HEADER&) override {}
    void RewriteOutputHeader(const TAG_MEAS_HEADER&) override {}
    std::vector<std::uint8_t> ResultsConfig() const override { return results_; }
    std::vector<std::uint8_t> RunOnConfig() const override { return {}; }
    void PlaceWindows(const std::vector<std::uint8_t>& results, const std::vector<std::uint8_t>&,
                      std::uint32_t, std::int32_t) override
    {
        placed = results;
    }

    CalibrConfig configured;
    std::vector<std::uint8_t> placed;

private:
    std::vector<std::uint8_t> results_;
};

// A host whose LoadScheme reads the file as the program does.
class FileHost : public ICalibrHost {
public:
    std::unique_ptr<ICalibrProcess> CreateProcess(bool) override
    {
        auto p = std::make_unique<RecordingProcess>(17);
        last = p.get();
        return p;
    }
    bool EditScheme(CalibrConfig&) override { return false; }
    bool LoadScheme(const std::string& name, CalibrConfig& config) override
    {
        std::optional<FileError> error;
        if (CalibrFile::Load(name, checker, &config, &error) != CalibrFile::Result::Ok)
            return false;
        config.fileName = name;
        return true;
    }
    void SetCalibrValues(bool, bool, bool) override {}
    void SetPanelState(const std::uint8_t*) override {}
    void GetPanelState(std::uint8_t*) override {}
    void OnCalibrTick() override {}
    std::string CopyProfile(const std::string&, int, int) override { return {}; }
    void FillProfileCombo(bool) override {}
    void LoadLocData(int) override {}
    bool SyncViewVisible() const override { return false; }
    std::uint32_t SystemState() const override { return 0; }
    std::uint32_t MaxChannel() const override { return 8; }

    plat::ScriptedPrompt prompt;
    CMsgMan messages{sorvikStrings(), &prompt};
    CFileHeaderChecker checker{messages};
    RecordingProcess* last = nullptr;
};

} // namespace

TEST(CalibrFileFacet, OpeningAWrittenFileBuildsTheRunWithItsSettingsAndPlacesItsWindows)
{
    const TempDir dir;
    CalibrConfig written;
    written.channels = 8;
    written.settings = MakeDefaultClbSettings();
    written.settings[128] = 7; // noise duration 7 s
    written.lists[0] = {0, 1, 2};
    written.blocks[0] = std::vector<std::uint8_t>(17, 0x5A);
    const fs::path path = dir / "scheme.clb";
    ASSERT_EQ(CalibrFile::Save(path, written, 0, nullptr), CalibrFile::Result::Ok);

    FileHost host;
    CCalibrFacet facet(host);
    ASSERT_EQ(facet.OpenCalibr(path.string()), 1);
    ASSERT_NE(host.last, nullptr);
    EXPECT_EQ(host.last->configured.settings, written.settings);
    EXPECT_EQ(host.last->configured.lists[0], written.lists[0]);
    EXPECT_EQ(host.last->placed, written.blocks[0]);
    EXPECT_EQ(facet.ClbName(), path.string());

    // A file of another kind builds nothing and says why.
    const fs::path bad = dir / "bad.clb";
    std::vector<std::uint8_t> bytes = CalibrFile::Build(written, 0);
    bytes[12] = 0x03; // location file type
    TempDir::WriteAll(bad, bytes);
    FileHost other;
    CCalibrFacet refused(other);
    EXPECT_EQ(refused.OpenCalibr(bad.string()), 0);
    EXPECT_FALSE(refused.Present());
    EXPECT_EQ(other.prompt.count(), 1u);
}
