/*
 * Drives CCalibrFacet through making, opening, editing and closing a calibration scheme, against a
 * process that records its calls and a host that scripts the dialog, the scheme file, the profiles
 * and the system state. The facet gets its process and the operator's answers from the host, and
 * passes calls on to the process while there is one. Process and host write to one log kept in the
 * host, so a test can check the calls of both. Tests with a facet declare the host first, so that
 * it outlives the facet and the process.
 */
#include "main/location/CCalibrFacet.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct Log {
    std::vector<std::string> calls;
    bool has(const std::string& c) const { return std::find(calls.begin(), calls.end(), c) != calls.end(); }
};

// Writes to the host's log through a reference, so the entries stay readable after the facet has
// dropped the process. The host has to outlive it.
class FakeProcess : public ICalibrProcess {
public:
    explicit FakeProcess(Log& log) : log_(log) {}
    void Configure(const CalibrConfig& c) override
    {
        config = c;
        log_.calls.push_back("Configure");
    }
    CalibrConfig CurrentConfig() const override { return config; }
    void CalculateAll() override { log_.calls.push_back("CalculateAll"); }
    int UpdateMaxChan(std::uint32_t n) override
    {
        log_.calls.push_back("UpdateMaxChan " + std::to_string(n));
        return 1;
    }
    void CloseWindows() override { log_.calls.push_back("CloseWindows"); }
    void ResetStorages(int) override { log_.calls.push_back("ResetStorages"); }
    void SetSyncView(int on) override { syncView = on; }
    void OnCalibrData(int more) override { log_.calls.push_back("OnCalibrData " + std::to_string(more)); }
    void Step() override { log_.calls.push_back("Step"); }
    void RefreshWindow() override { log_.calls.push_back("RefreshWindow"); }
    void StartCalibration() override { log_.calls.push_back("StartCalibration"); }
    void StartNoiseTest() override { log_.calls.push_back("StartNoiseTest"); }
    void StartPrelimCalibr() override { log_.calls.push_back("StartPrelimCalibr"); }
    // The 7 lets a test tell the process's own answer from the 0 that the facet gives when there
    // is no process.
    int SetRunMode(int, int, int, int) override { return 7; }
    void EndWithMeasurement() override { log_.calls.push_back("EndWithMeasurement"); }
    int WriteFile() const override { return config.writeFile; }
    void CreateOutputFile(const TAG_MEAS_HEADER&) override { log_.calls.push_back("CreateOutputFile"); }
    void RewriteOutputHeader(const TAG_MEAS_HEADER&) override { log_.calls.push_back("RewriteOutputHeader"); }
    std::vector<std::uint8_t> ResultsConfig() const override { return results; }
    std::vector<std::uint8_t> RunOnConfig() const override { return runOn; }
    // Both blocks are kept as passed, for a test to compare. Taking r over into results matters
    // when a scheme is built again: the facet carries on the placement that ResultsConfig reports,
    // which would otherwise still be the eight ones of a new fake.
    void PlaceWindows(const std::vector<std::uint8_t>& r, const std::vector<std::uint8_t>& o, std::uint32_t,
                      std::int32_t) override
    {
        placedResults = r;
        placedRunOn = o;
        // The window takes the placement it was given.
        if (!r.empty())
            results = r;
    }

    CLocCalc* LocGroup() override { return nullptr; }
    void ApplyGroupOptions() override { log_.calls.push_back("ApplyGroupOptions"); }

    CalibrConfig config;
    // Stays -1 until SetSyncView is called, since those calls are not logged.
    int syncView = -1;
    std::vector<std::uint8_t> results = std::vector<std::uint8_t>(8, 1);
    std::vector<std::uint8_t> runOn = std::vector<std::uint8_t>(4, 2);
    std::vector<std::uint8_t> placedResults, placedRunOn;

private:
    Log& log_;
};

class FakeHost : public ICalibrHost {
public:
    // The facet gets ownership, and last merely points at the process. It may be used until the
    // facet drops or replaces the process, so tests read it afresh after a rebuild.
    std::unique_ptr<ICalibrProcess> CreateProcess(bool runOn) override
    {
        runOnWindow = runOn;
        auto p = std::make_unique<FakeProcess>(log);
        last = p.get();
        return p;
    }
    // The configuration is recorded before edit changes it, so shown holds what the dialog was
    // opened with. The edit runs even when answer is false, like an operator who changes fields
    // and then cancels.
    bool EditScheme(CalibrConfig& c) override
    {
        shown.push_back(c);
        if (edit)
            edit(c);
        return answer;
    }
    // With no file set the load fails and c is left alone. Otherwise the name asked for replaces
    // whatever name the stored configuration carries.
    bool LoadScheme(const std::string& name, CalibrConfig& c) override
    {
        if (!file)
            return false;
        c = *file;
        c.fileName = name;
        return true;
    }
    void SetCalibrValues(bool a, bool b, bool c) override { values = {a, b, c}; }
    void SetPanelState(const std::uint8_t s[4]) override { std::memcpy(panel, s, 4); }
    void GetPanelState(std::uint8_t s[4]) override { std::memcpy(s, panel, 4); }
    void OnCalibrTick() override { log.calls.push_back("OnCalibrTick"); }
    // Returns the profile that was current before the call, which is how the facet learns what to
    // come back to. A makeCurrent of 0 records the copy but leaves the current profile as it is.
    std::string CopyProfile(const std::string& name, int createNew, int makeCurrent) override
    {
        profiles.push_back({name, createNew, makeCurrent});
        std::string previous = current;
        if (makeCurrent)
            current = name;
        return previous;
    }
    void FillProfileCombo(bool enabled) override { comboEnabled = enabled; }
    void LoadLocData(int) override { log.calls.push_back("LoadLocData"); }
    bool SyncViewVisible() const override { return syncVisible; }
    std::uint32_t SystemState() const override { return state; }
    std::uint32_t MaxChannel() const override { return 16; }

    struct Profile {
        std::string name;
        int createNew, makeCurrent;
    };
    Log log;
    FakeProcess* last = nullptr;
    bool runOnWindow = false;
    bool answer = true;
    std::function<void(CalibrConfig&)> edit;
    std::optional<CalibrConfig> file;
    std::vector<CalibrConfig> shown;
    std::vector<bool> values;
    std::uint8_t panel[4] = {};
    std::vector<Profile> profiles;
    std::string current = "Daily";
    bool comboEnabled = true;
    bool syncVisible = true;
    std::uint32_t state = 1;
};

// Copying the bytes reads the float without needing an aligned pointer. The offset plus 4 has to
// lie within the record.
float FloatAt(const ClbSettings& s, std::size_t offset)
{
    float f = 0;
    std::memcpy(&f, s.data() + offset, 4);
    return f;
}

} // namespace

// The numbers passed are byte offsets into the settings record. Reading a word past its end, as at
// 776, gives 0.
TEST(CCalibrFacet, DefaultsOfANewScheme)
{
    const ClbSettings s = MakeDefaultClbSettings();
    EXPECT_EQ(ClbWord(s, 0), 1000);
    EXPECT_EQ(ClbWord(s, 4), 2800);
    EXPECT_EQ(ClbWord(s, 116), 1);
    EXPECT_EQ(ClbWord(s, 436), 1);
    EXPECT_EQ(ClbWord(s, 712), 5);
    EXPECT_EQ(FloatAt(s, 156), 20.0f);
    EXPECT_EQ(FloatAt(s, 540), 0.2f);
    EXPECT_EQ(ClbWord(s, 20), 0);
    EXPECT_EQ(ClbWord(s, 656), 0);
    EXPECT_EQ(ClbWord(s, 776), 0); // beyond the record
}

// Before a scheme is made, calls that return something give null or 0, and nothing reaches the
// host: its log and its list of profiles both stay empty.
TEST(CCalibrFacet, AbsentCalibrationMakesEveryOperationANoOp)
{
    FakeHost host;
    CCalibrFacet facet(host);
    facet.StepCalibration();
    facet.StartCalibration();
    facet.StartNoiseTest();
    facet.StartPrelimCalibr();
    facet.OnCalibrData(0, 0, 1);
    facet.CreateCalibrFile({});
    facet.RewriteCalibrFile({});
    facet.CopyCalibrProfile(1);
    facet.UpdateMaxChan(4);
    facet.RefreshWindow();
    facet.ApplyGroupOptions();
    EXPECT_EQ(facet.Group(), nullptr);
    EXPECT_EQ(facet.SetCalibrRunMode(1, 2, 3, 4), 0);
    EXPECT_EQ(facet.EditCalibr(), 0);
    EXPECT_TRUE(host.log.calls.empty());
    EXPECT_TRUE(host.profiles.empty());
}

// A new channel count rebuilds the run's table for it; the table's refresh and the location
// filter's options reach the run.
TEST(CCalibrFacet, APresentSchemeTakesNewChannelsRefreshesAndTakesTheFiltersOptions)
{
    FakeHost host;
    CCalibrFacet facet(host);
    ASSERT_EQ(facet.NewCalibr(), 1);
    // NewCalibr makes entries of its own, so the log is emptied to let the exact comparison below
    // see just these three calls. UpdateMaxChan accounts for two of the entries, since the
    // storages are reset after it.
    host.log.calls.clear();
    facet.UpdateMaxChan(4);
    facet.RefreshWindow();
    facet.ApplyGroupOptions();
    EXPECT_EQ(host.log.calls,
              (std::vector<std::string>{"UpdateMaxChan 4", "ResetStorages", "RefreshWindow", "ApplyGroupOptions"}));
}

TEST(CCalibrFacet, NewSchemeIsBuiltAndDrivenOnlyOnOk)
{
    FakeHost host;
    CCalibrFacet facet(host);
    // A cancelled dialog leaves no scheme present, yet it was shown a filled-in one: 16 channels
    // from the host's MaxChannel and the default 2800 at offset 4.
    host.answer = false;
    EXPECT_EQ(facet.NewCalibr(), 0);
    EXPECT_FALSE(facet.Present());
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_EQ(host.shown[0].channels, 16u);
    EXPECT_EQ(ClbWord(host.shown[0].settings, 4), 2800);

    host.answer = true;
    host.edit = [](CalibrConfig& c) {
        c.lists[0] = {1, 2, 3};
        // The panel state starts at byte 716 of the settings, so this 9 is expected back in
        // panel[0].
        c.settings[716] = 9;
        c.testingProfile = "Testing";
    };
    EXPECT_EQ(facet.NewCalibr(), 1);
    EXPECT_TRUE(facet.Present());
    EXPECT_TRUE(facet.ClbName().empty()); // never saved
    EXPECT_EQ(host.last->config.lists[0].size(), 3u);
    EXPECT_EQ(host.values, (std::vector<bool>{true, true, false}));
    EXPECT_EQ(host.panel[0], 9);
    EXPECT_TRUE(host.log.has("OnCalibrTick"));
    EXPECT_TRUE(host.log.has("LoadLocData"));
    ASSERT_FALSE(host.profiles.empty());
    EXPECT_EQ(host.profiles.back().name, "Testing");
    // Building the scheme copies the testing profile without making it current. The switch comes
    // with CopyCalibrProfile(1).
    EXPECT_EQ(host.profiles.back().makeCurrent, 0);
    EXPECT_EQ(facet.SetCalibrRunMode(1, 2, 3, 4), 7);
}

TEST(CCalibrFacet, RebuildingKeepsTheWindowsPlacement)
{
    FakeHost host;
    CCalibrFacet facet(host);
    ASSERT_EQ(facet.NewCalibr(), 1);
    // A new fake starts with eight ones, so fives found in the next process can only have come
    // from the facet, which took the placement over from the process it closed.
    host.last->results = {5, 5, 5, 5, 5, 5, 5, 5};
    facet.CloseCalibr();
    EXPECT_FALSE(facet.Present());
    EXPECT_TRUE(host.log.has("CloseWindows"));
    ASSERT_EQ(facet.NewCalibr(), 1);
    EXPECT_EQ(host.last->placedResults, (std::vector<std::uint8_t>{5, 5, 5, 5, 5, 5, 5, 5}));
    // A file's block of another size keeps the manager's placement.
    CalibrConfig file;
    // Two bytes do not match the eight of the placement already held, so the fives are expected
    // once more.
    file.blocks[0] = {9, 9};
    host.file = file;
    ASSERT_EQ(facet.OpenCalibr("/cfg/a.clb"), 1);
    EXPECT_EQ(host.last->placedResults, (std::vector<std::uint8_t>{5, 5, 5, 5, 5, 5, 5, 5}));
    EXPECT_EQ(facet.ClbName(), "/cfg/a.clb");
    // A named file builds without the dialog; an unreadable one changes nothing.
    const std::size_t shown = host.shown.size();
    host.file.reset();
    EXPECT_EQ(facet.OpenCalibr("/cfg/b.clb"), 0);
    EXPECT_EQ(facet.ClbName(), "/cfg/a.clb");
    EXPECT_EQ(host.shown.size(), shown);
}

TEST(CCalibrFacet, OutputFileFeedAndSyncView)
{
    FakeHost host;
    CCalibrFacet facet(host);
    // The flag set in the dialog reaches the process through Configure, so its WriteFile answers 1
    // by the time the output file is asked for.
    host.edit = [](CalibrConfig& c) { c.writeFile = 1; };
    ASSERT_EQ(facet.NewCalibr(), 1);
    facet.CreateCalibrFile({});
    EXPECT_TRUE(host.log.has("CreateOutputFile"));
    // Equal first arguments, 3 and 3, switch the sync view on, and unequal ones, 2 and 3, switch
    // it off. With the system state at 0 and a last argument of 0, even equal ones leave it off.
    facet.OnCalibrData(3, 3, 1);
    EXPECT_EQ(host.last->syncView, 1);
    facet.OnCalibrData(2, 3, 1);
    EXPECT_EQ(host.last->syncView, 0);
    host.state = 0;
    facet.OnCalibrData(3, 3, 0);
    EXPECT_EQ(host.last->syncView, 0);
    facet.RewriteCalibrFile({});
    EXPECT_TRUE(host.log.has("RewriteOutputHeader"));
}

TEST(CCalibrFacet, TheFirstProfileLeftIsTheOneToComeBackTo)
{
    FakeHost host;
    CCalibrFacet facet(host);
    host.edit = [](CalibrConfig& c) { c.testingProfile = "Testing"; };
    ASSERT_EQ(facet.NewCalibr(), 1);
    host.profiles.clear();
    facet.CopyCalibrProfile(1);
    EXPECT_EQ(facet.SavedProfile(), "Daily");
    EXPECT_FALSE(host.comboEnabled); // running on the testing profile
    facet.CopyCalibrProfile(0);
    EXPECT_EQ(host.current, "Daily");
    EXPECT_TRUE(host.comboEnabled);
    // The saved name is not replaced on a second pass: the facet now leaves Other, but still holds
    // Daily and goes back to that.
    host.current = "Other";
    facet.CopyCalibrProfile(1);
    EXPECT_EQ(facet.SavedProfile(), "Daily");
    facet.CopyCalibrProfile(0);
    EXPECT_EQ(host.current, "Daily");
}

TEST(CCalibrFacet, EditKeepsTheGroupOnCancel)
{
    FakeHost host;
    CCalibrFacet facet(host);
    ASSERT_EQ(facet.NewCalibr(), 1);
    ICalibrProcess* before = facet.Process();
    // Panel byte 2 belongs at settings byte 716 + 2 = 718. The panel is read before the dialog
    // opens, so the 4 is in the configuration shown although the edit is then cancelled and the
    // same process stays in place.
    host.panel[2] = 4;
    host.answer = false;
    EXPECT_EQ(facet.EditCalibr(), 0);
    EXPECT_EQ(facet.Process(), before);
    EXPECT_EQ(host.shown.back().settings[718], 4); // the panel state went into the settings
}
