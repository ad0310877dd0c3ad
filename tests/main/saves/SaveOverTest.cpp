// Each kind of file the operator's program saves over an existing one, saved onto a disk that
// fills during the save: the old file keeps every byte, nothing of the failed save is left in
// its folder, and the failure is reported once where the kind reports its errors. With room
// again the same save replaces the old file.
#include "FullDisk.h"
#include "TempDir.h"
#include "tests/kernel/FakeConfigHost.h"
#include "tests/main/locsetup/model/LocSetupFakes.h"
#include "tests/main/post/engine/RecordingFileHost.h"

#include "kernel/config/CConfigMan.h"
#include "main/calibration/CalibrFile.h"
#include "main/frame/alarms/AlarmFile.h"
#include "main/frame/pages/CProjectFile.h"
#include "main/frame/pages/CTestReport.h"
#include "main/graphs/GraphTextExport.h"
#include "main/graphs/files/LoadLineFile.h"
#include "main/location/CriterionFile.h"
#include "main/location/CVelocityMeas.h"
#include "main/locsetup/model/AttenTableFile.h"
#include "main/locsetup/model/LocConfigStore.h"
#include "main/locsetup/model/LocSetupModel.h"
#include "main/locsetup/model/LocSetupPrompt.h"
#include "main/locsetup/model/VelocityFile.h"
#include "main/post/filter/engine/CFilterSetList.h"
#include "platform/ScriptedPrompt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// What a save said: whether it saved, and how many errors it reported.
struct Outcome {
    bool saved = false;
    std::size_t reports = 0;
};

struct SaveKind {
    const char* kind;
    const char* file;
    std::function<Outcome(const fs::path&)> save;
};

// A save whose errors are thrown: caught here, as its dialog catches them.
Outcome Thrown(const std::function<void()>& save)
{
    try {
        save();
        return {true, 0};
    } catch (const FileError&) {
        return {false, 0};
    }
}

std::vector<SaveKind> Kinds()
{
    return {
        {"configuration", "tank.cfg",
         [](const fs::path& path) {
             FakeConfigHost host;
             CConfigMan config(host);
             const std::vector<std::uint8_t> block(19000, 7);
             config.UpdateConfigBlock(1, block.data(), static_cast<std::uint32_t>(block.size()));
             const bool saved = config.Save(path);
             return Outcome{saved, host.fileErrors.size()};
         }},
        {"location scheme", "tank.lfg",
         [](const fs::path& path) {
             plat::ScriptedPrompt prompt{plat::IDYES};
             FakeLocSetupKernel kernel{16};
             FakeLocSetupHost host;
             FakeLegend legend;
             LocSetupPrompt messages{sorvikStrings(), prompt};
             LocConfigStore store{messages, kernel, host, &legend};
             LocSetupModel model{sorvikStrings(), 3, 1, {"One", "Two", "Three"}, ClusterMapSettings{}};
             model.SetChannelCount(16);
             const bool saved = store.WriteNew(model, path);
             return Outcome{saved, kernel.fileErrors.size()};
         }},
        {"calibration", "tank.clb",
         [](const fs::path& path) {
             CalibrConfig config;
             config.channels = 4;
             config.lists[0] = {0, 1, 2, 3};
             std::optional<FileError> error;
             const bool saved = CalibrFile::Save(path, config, 5, &error) == CalibrFile::Result::Ok;
             return Outcome{saved, error ? 1u : 0u};
         }},
        {"filter sets", "tank.flt",
         [](const fs::path& path) {
             RecordingFileHost host;
             CFilterSetList list;
             list.Add(TAG_FILTER_SET{});
             const bool saved = list.SaveFile(path, host);
             return Outcome{saved, host.fileErrors.size()};
         }},
        {"alarm set", "tank.alr",
         [](const fs::path& path) {
             RecordingFileHost host;
             const bool saved = alarm_file::Save(path, host, std::vector<TAG_ALARM>(2));
             return Outcome{saved, host.fileErrors.size()};
         }},
        {"project", "tank.zvp",
         [](const fs::path& path) {
             return Thrown([&] { CProjectFile::Write(path, TAG_PROJECT{}, std::vector<TAG_PROJECT_ENTRY>(2)); });
         }},
        {"graph text export", "graph.txt",
         [](const fs::path& path) {
             return Outcome{GraphTextExport::Write(path, std::string(300, 'x') + "\r\n"), 0};
         }},
        {"test report text", "run.txt",
         [](const fs::path& path) {
             CTestReport::Fields fields;
             fields.dataFile = fs::path(path).replace_extension(".qrd").string();
             return Outcome{CTestReport::WriteTextFile(fields, std::string(300, 'r')), 0};
         }},
        {"load lines", "lines.txt",
         [](const fs::path& path) {
             const std::vector<LoadLineRow> rows(20, LoadLineRow{"10", "2.50", "step"});
             return Outcome{LoadLineFile::Save(path, "Load", rows), 0};
         }},
        {"criterion areas", "areas.crg",
         [](const fs::path& path) {
             const bool saved = CriterionFile::Save(path, std::vector<TAG_LOC_AREA>(3), 5) == CriterionFile::Result::Ok;
             return Outcome{saved, 0};
         }},
        {"velocity scheme", "speed.vfg",
         [](const fs::path& path) { return Thrown([&] { VelocityFile::Write(path, VelocityScheme{}, 5); }); }},
        {"attenuation table", "atten.txt",
         [](const fs::path& path) {
             return Thrown([&] { AttenTableFile::Write(path, "Distance | Amplitude", std::vector<AttenPoint>(20)); });
         }},
    };
}

// The old file: as many bytes as a small configuration, of a pattern no save writes.
const std::vector<std::uint8_t> kOld(584, 0x5A);

// Only what the kind names: no file of a failed save is left beside it.
std::vector<std::string> Listing(const TempDir& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    return names;
}

TEST(SaveOver, ASaveThatFailsLeavesTheOldFileAndAGoodSaveReplacesIt)
{
    // Kinds whose errors go to a box report a failed save there once.
    const std::vector<std::string> reporting = {"configuration", "location scheme", "calibration", "filter sets",
                                                "alarm set"};
    for (const SaveKind& kind : Kinds()) {
        SCOPED_TRACE(kind.kind);
        TempDir dir;
        const fs::path target = dir / kind.file;
        TempDir::WriteAll(target, kOld);
        Outcome failed;
        {
            FullDisk full(dir.path(), 16);
            failed = kind.save(target);
        }
        EXPECT_FALSE(failed.saved);
        const bool reports = std::find(reporting.begin(), reporting.end(), kind.kind) != reporting.end();
        EXPECT_EQ(failed.reports, reports ? 1u : 0u);
        EXPECT_EQ(TempDir::ReadAll(target), kOld) << "cut to " << fs::file_size(target) << " bytes";
        EXPECT_EQ(Listing(dir), std::vector<std::string>{kind.file});

        const Outcome saved = kind.save(target);
        EXPECT_TRUE(saved.saved);
        EXPECT_EQ(saved.reports, 0u);
        const std::vector<std::uint8_t> now = TempDir::ReadAll(target);
        EXPECT_GT(now.size(), 16u);
        EXPECT_NE(now, kOld);
        EXPECT_EQ(Listing(dir), std::vector<std::string>{kind.file});
    }
}

} // namespace
