/*
 * Saves a calibration file, opens it through the facet and checks that its settings, first list
 * and window block reach the process the facet had the host create. The host keeps a pointer to
 * that process so that the test can look into it afterwards. A second file with one changed byte
 * must be refused before any run exists.
 */
#include "main/calibration/CalibrFile.h"
#include "main/location/CCalibrFacet.h"

#include "CalibrTestDoubles.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// The run as far as the facet sees it: what it was configured with and where its windows went.
class RecordingProcess : public QuietCalibrProcess {
public:
    explicit RecordingProcess(std::size_t resultsSize) : results_(resultsSize, 0) {}
    std::vector<std::uint8_t> ResultsConfig() const override { return results_; }
    void PlaceWindows(const std::vector<std::uint8_t>& results, const std::vector<std::uint8_t>&,
                      std::uint32_t, std::int32_t) override
    {
        placed = results;
    }

    std::vector<std::uint8_t> placed;

private:
    std::vector<std::uint8_t> results_;
};

class FileHost : public FileCalibrHost {
public:
    std::unique_ptr<ICalibrProcess> CreateProcess(bool) override
    {
        // Same length as the block the test writes, but filled with zeros, so windows placed from
        // the file (0x5A) can be told from the process's own.
        auto p = std::make_unique<RecordingProcess>(17);
        // Ownership goes to the caller; this pointer is good only as long as the facet keeps the
        // run.
        last = p.get();
        return p;
    }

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
    // A fresh host starts with no prompts, so the count of 1 below belongs to the refusal alone.
    FileHost other;
    CCalibrFacet refused(other);
    EXPECT_EQ(refused.OpenCalibr(bad.string()), 0);
    EXPECT_FALSE(refused.Present());
    EXPECT_EQ(other.prompt.count(), 1u);
}
