/*
 * Builds, replaces and drives one calibration process on behalf of the host. The new, open and
 * edit commands each prepare a CalibrConfig, put the current window placement into it, have the
 * host load or edit it and end in Complete, which destroys the old process before building the
 * next. DestroyGroup and CreateCalibrGroup keep present_ and process_ in step, and the forwarding
 * methods test present_ before they touch process_. The placement blocks outlive the process, so a
 * re-created group can put its windows back where they were.
 */
#include "main/location/CCalibrFacet.h"

CCalibrFacet::CCalibrFacet(ICalibrHost& host) : host_(host) {}

CalibrConfig CCalibrFacet::Fresh() const
{
    CalibrConfig c;
    c.channels = host_.MaxChannel();
    return c;
}

void CCalibrFacet::DestroyGroup()
{
    // Cleared before the windows close, so code that asks for the group during CloseWindows
    // already finds none.
    present_ = false;
    if (process_) {
        process_->CloseWindows();
        process_.reset();
    }
}

bool CCalibrFacet::CreateCalibrGroup(const CalibrConfig& config)
{
    DestroyGroup();
    process_ = host_.CreateProcess(ClbWord(config.settings, 20) != 0);
    if (!process_)
        return false;
    process_->Configure(config);
    process_->CalculateAll();
    // Cut to 256 characters, a shorter name staying whole; an empty one makes UpdateCalibrProfile
    // do nothing.
    testingProfile_ = config.testingProfile.substr(0, 256);
    settings_ = config.settings;
    // Set last: until the process is configured and calculated, Process() and Group() still answer
    // null.
    present_ = true;
    return true;
}

void CCalibrFacet::SaveCalibrWindow(CalibrConfig* config)
{
    if (!present_)
        return;
    // An empty answer leaves the block saved earlier in place, so a known placement is not lost.
    const std::vector<std::uint8_t> results = process_->ResultsConfig();
    if (!results.empty())
        resultsBlock_ = results;
    const std::vector<std::uint8_t> runOn = process_->RunOnConfig();
    if (!runOn.empty())
        runOnBlock_ = runOn;
    // Without a results block the config keeps its own blocks, even when a run-on block is stored.
    // A null config, as from CloseCalibr, only refreshes the stored blocks.
    if (config != nullptr && !resultsBlock_.empty()) {
        config->blocks[0] = resultsBlock_;
        config->blocks[1] = runOnBlock_;
        config->blocks[2].clear();
    }
}

void CCalibrFacet::PlaceCalibrWindows(const CalibrConfig* config)
{
    if (!present_)
        return;
    if (config != nullptr) {
        // A block of another size than the window's own is not applied.
        const std::size_t resultsSize = process_->ResultsConfig().size();
        // If the window's block has 40 bytes and the config's 36, the stored one is used below.
        if (resultsSize != 0 && config->blocks[0].size() == resultsSize)
            resultsBlock_ = config->blocks[0];
        const std::size_t runOnSize = process_->RunOnConfig().size();
        if (runOnSize != 0 && config->blocks[1].size() == runOnSize)
            runOnBlock_ = config->blocks[1];
    }
    process_->PlaceWindows(resultsBlock_, runOnBlock_, pageCount_, currentPage_);
}

void CCalibrFacet::UpdateCalibrProfile()
{
    if (!present_ || testingProfile_.empty())
        return;
    host_.CopyProfile(testingProfile_, ClbWord(settings_, 656), 0);
    host_.FillProfileCombo(true);
}

int CCalibrFacet::Complete(const CalibrConfig& config)
{
    DestroyGroup();
    clbName_ = config.fileName;
    if (!CreateCalibrGroup(config))
        return 0;
    PlaceCalibrWindows(&config);
    process_->ResetStorages(1);
    host_.SetCalibrValues(ClbWord(settings_, 116) != 0, ClbWord(settings_, 436) != 0, ClbWord(settings_, 664) != 0);
    // The same place in the settings that EditCalibr has the host fill, so the panel's state
    // survives an edit.
    host_.SetPanelState(settings_.data() + 716);
    host_.OnCalibrTick();
    UpdateCalibrProfile();
    host_.LoadLocData(0);
    return 1;
}

int CCalibrFacet::NewCalibr()
{
    CalibrConfig config = Fresh();
    config.settings = MakeDefaultClbSettings();
    // Must come before Complete, which closes the old windows. If the dialog is then refused, the
    // running group has not been touched.
    SaveCalibrWindow(&config);
    if (!host_.EditScheme(config))
        return 0;
    return Complete(config);
}

int CCalibrFacet::OpenCalibr(const std::string& name)
{
    CalibrConfig config = Fresh();
    SaveCalibrWindow(&config);
    if (!host_.LoadScheme(name, config))
        return 0;
    // Only an empty name takes the loaded scheme through the dialog; a named one is built at once.
    if (name.empty() && !host_.EditScheme(config))
        return 0;
    return Complete(config);
}

int CCalibrFacet::EditCalibr()
{
    if (!present_)
        return 0;
    // Held by value, because Complete destroys the process it came from before building from it.
    CalibrConfig config = process_->CurrentConfig();
    config.channels = host_.MaxChannel();
    config.fileName = clbName_;
    SaveCalibrWindow(&config);
    host_.GetPanelState(config.settings.data() + 716);
    if (!host_.EditScheme(config))
        return 0;
    return Complete(config);
}

void CCalibrFacet::CloseCalibr()
{
    SaveCalibrWindow(nullptr);
    DestroyGroup();
}

void CCalibrFacet::CreateCalibrFile(const TAG_MEAS_HEADER& header)
{
    ResetCalibrRun();
    CreateCalibrOutput(header);
}

void CCalibrFacet::ResetCalibrRun()
{
    if (present_)
        process_->ResetStorages(1);
}

void CCalibrFacet::CreateCalibrOutput(const TAG_MEAS_HEADER& header)
{
    if (present_ && process_->WriteFile())
        process_->CreateOutputFile(header);
}

void CCalibrFacet::RewriteCalibrFile(const TAG_MEAS_HEADER& header)
{
    if (present_)
        process_->RewriteOutputHeader(header);
}

void CCalibrFacet::OnCalibrData(std::int32_t index, std::uint32_t locationGroups, int more)
{
    if (!present_)
        return;
    // Location groups are numbered from 0, so an index equal to their count is the entry after the
    // last: with 3 groups, index 3. The sign is tested first, as -1 cast to unsigned would become
    // 4294967295.
    const bool sync = index >= 0 && std::uint32_t(index) == locationGroups && host_.SyncViewVisible() &&
                      host_.SystemState() == 1;
    process_->SetSyncView(sync ? 1 : 0);
    process_->OnCalibrData(more);
}

void CCalibrFacet::StepCalibration()
{
    if (present_)
        process_->Step();
}

void CCalibrFacet::ApplyGroupOptions()
{
    if (present_)
        process_->ApplyGroupOptions();
}

void CCalibrFacet::RefreshWindow()
{
    if (present_)
        process_->RefreshWindow();
}

void CCalibrFacet::StartCalibration()
{
    if (present_)
        process_->StartCalibration();
}

void CCalibrFacet::StartNoiseTest()
{
    if (present_)
        process_->StartNoiseTest();
}

void CCalibrFacet::StartPrelimCalibr()
{
    if (present_)
        process_->StartPrelimCalibr();
}

int CCalibrFacet::SetCalibrRunMode(int a, int b, int c, int d)
{
    return present_ ? process_->SetRunMode(a, b, c, d) : 0;
}

void CCalibrFacet::EndWithMeasurement()
{
    if (present_)
        process_->EndWithMeasurement();
}

void CCalibrFacet::CopyCalibrProfile(int toTesting)
{
    if (!present_)
        return;
    const std::string name = toTesting == 1 ? testingProfile_ : savedProfile_;
    // If A is returned while switching to testing profile T, A is saved; a repeated switch that
    // returns T leaves A in place.
    const std::string previous = host_.CopyProfile(name, 0, 1);
    // The first profile left for the testing one stays the one to come back to.
    if (toTesting == 1 && savedProfile_.empty() && previous != testingProfile_)
        savedProfile_ = previous;
    host_.FillProfileCombo(host_.SystemState() == 0 || toTesting == 0 || testingProfile_.empty());
}

void CCalibrFacet::UpdateMaxChan(std::uint32_t channels)
{
    if (!present_)
        return;
    process_->UpdateMaxChan(channels);
    // The results window follows the new channel set: a scheme opened before the measurement
    // brought its channels would otherwise list only the channels there were then.
    process_->ResetStorages(0);
}

void CCalibrFacet::SetPages(std::uint32_t pageCount, std::int32_t currentPage)
{
    // Only stored, with or without a group; the next PlaceCalibrWindows hands them on.
    pageCount_ = pageCount;
    currentPage_ = currentPage;
}
