/*
 * Runs the program as a separate process to filter a recording from the command line, and compares
 * its result with that of the filter dialog. SetUp writes the configuration, the source recording
 * and the filters file into a fresh folder, which the process gets as its working directory. The
 * dialog's run happens inside the test process with scripted answers, so both ways start from the
 * same files and can be compared byte by byte.
 */
#include "FakeViewHost.h"
#include "TempDir.h"
#include "common/ui/DialogRunner.h"
#include "main/post/filter/CFilterSetupDlg.h"
#include "main/post/filter/CFilterView.h"
#include "main/post/filter/engine/FilterKeys.h"
#include "tests/main/frame/MainFrameRun.h"
#include "tests/main/post/engine/RecordingFileHost.h"
#include "tests/main/post/PostFiles.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {

using namespace post_files;

// The program as a user starts it from a shell without a display.
struct Batch {
    // Stays at -1 when the process did not finish, and becomes -2 when it crashed, so neither can
    // be taken for a normal exit code of 0.
    int exitCode = -1;
    std::string out;
    std::string err;
};

Batch RunSorvik(const TempDir& home, const QStringList& arguments)
{
    QProcess sorvik;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Without these variables the process finds no display and no preset Qt platform, even when
    // the tests themselves run in a desktop session.
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    // Keeps the settings of whoever runs the tests out of the result.
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(home.path().string()));
    sorvik.setProcessEnvironment(env);
    sorvik.setWorkingDirectory(QString::fromStdString(home.path().string()));
    sorvik.start(AE_BINARY_DIR "/bin/sorvik", arguments);
    Batch batch;
    if (!sorvik.waitForFinished(60000)) {
        sorvik.kill();
        // The killed process is waited for so that it has ended before its QProcess is destroyed.
        sorvik.waitForFinished(5000);
        return batch;
    }
    batch.exitCode = sorvik.exitStatus() == QProcess::NormalExit ? sorvik.exitCode() : -2;
    batch.out = sorvik.readAllStandardOutput().toStdString();
    batch.err = sorvik.readAllStandardError().toStdString();
    return batch;
}

class BatchRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        main_frame_run::WriteConfiguration(home / "sorvik.cfg");
        QrdWriter qrd(2);
        // The hits have amplitudes 100 to 800 and alternate between two channels, so the second
        // channel gets 200, 400, 600 and 800. With the old-layout hit of 450 there are nine hits,
        // of which the filter keeps 400, 600 and 450.
        for (std::uint32_t i = 0; i < 8; ++i)
            qrd.Add(Hit(1000 + i, i, static_cast<std::uint16_t>(i % 2), static_cast<std::uint16_t>(100 * (i + 1))));
        qrd.AddOld(Hit(1010, 0, 1, 450));
        qrd.Status(0, 7, 0);
        qrd.Save(home / "source.qrd");
        // The filters file's newest set keeps channel 2's hits of 200 to 600 ADC units and drops
        // the noise records.
        TAG_FILTER_SET older{};
        older.dropParametric = 1;
        TAG_FILTER_SET set{};
        set.cond[0].key = filter_key::kChannel;
        set.cond[0].enabled = 1;
        WriteCfgUtf8("Channel", set.cond[0].name, sizeof set.cond[0].name);
        // The filter counts channels from 1, so 2 here means the hits written with channel 1
        // above.
        set.cond[0].low[0] = set.cond[0].high[0] = 2;
        set.cond[0].bounds[0] = 3;
        set.cond[1].key = filter_key::kAmplitudeAdc;
        set.cond[1].enabled = 1;
        WriteCfgUtf8("Amplitude, [ADC]", set.cond[1].name, sizeof set.cond[1].name);
        // The half matters: if the bound were cut to 200, the hit of exactly 200 units would get
        // through.
        set.cond[1].low[0] = 200.5;
        set.cond[1].high[0] = 600;
        set.cond[1].bounds[0] = 3;
        set.dropNoise = 1;
        CFilterSetList sets;
        // The list gets the older set first, so a reader that took the first set rather than the
        // last would give another result.
        sets.Add(older);
        sets.Add(set);
        RecordingFileHost files;
        // A fatal failure in SetUp keeps the test body from running without its filters file.
        ASSERT_TRUE(sets.SaveFile(home / "set.flt", files));
    }

    TempDir home;
};

TEST_F(BatchRunTest, TheCommandFiltersWithoutADisplayAsTheDialogDoes)
{
    const Batch batch = RunSorvik(home, {"source.qrd", "batch.qrd", "set.flt"});
    EXPECT_EQ(batch.exitCode, 0) << batch.err;
    EXPECT_NE(batch.out.find("9 hit records read, 3 written"), std::string::npos) << batch.out;
    const auto written = TempDir::ReadAll(home / "batch.qrd");
    ASSERT_FALSE(written.empty());

    // The same file filtered in its view, the set loaded in the set-up dialog and confirmed.
    plat::ScriptedPrompt prompt(plat::IDNO);
    FakeViewHost host(prompt);
    RecordingFileHost files;
    host.loadSets = [&](const std::filesystem::path& path) { return host.sets.LoadFile(path, files) ? 1 : 0; };
    CFilterView view(host, home / "source.qrd", 0, false, false, sorvikStrings(), &prompt);
    ASSERT_TRUE(view.Open());
    // The script is run when a dialog of this class opens and has to be in place before OnFilter,
    // which would otherwise wait for a user.
    DialogRunner::ScopedScript script("CFilterSetupDlg", [&](QDialog& dialog) {
        auto& setup = static_cast<CFilterSetupDlg&>(dialog);
        EXPECT_TRUE(setup.LoadSets(home / "set.flt"));
        return DialogRunner::pressOk(setup);
    });
    // Supplies the result's name when the view asks for it, apart from batch.qrd so that both
    // files exist for the comparison.
    host.answers = {home / "dialog.qrd"};
    view.OnFilter();
    EXPECT_EQ(TempDir::ReadAll(home / "dialog.qrd"), written);
    // Both keep the fraction of the lower bound: a hit of 200 units is out.
    std::vector<std::uint16_t> amplitudes;
    // An empty writer with the same two channels gives the offset at which the records begin.
    for (const ReadRecord& r : Records(written, QrdWriter(2).firstRecord))
        if (r.kind == 5)
            amplitudes.push_back(HitOf(r).amplitude);
    EXPECT_EQ(amplitudes, (std::vector<std::uint16_t>{400, 600, 450}));
}

TEST_F(BatchRunTest, WithoutItsSourceTheCommandEndsNonZeroAndWritesNothing)
{
    const Batch batch = RunSorvik(home, {"/p", "missing.qrd", "batch.qrd", "set.flt"});
    EXPECT_NE(batch.exitCode, 0);
    // Tells an orderly refusal from a process that hung, for example on a message nobody could
    // answer.
    EXPECT_NE(batch.exitCode, -1) << "the program ended by itself";
    EXPECT_FALSE(std::filesystem::exists(home / "batch.qrd"));
    EXPECT_NE(batch.err.find("missing.qrd"), std::string::npos) << batch.err;
}

} // namespace
