/*
 * Owns the location groups and the velocity measurement, and passes data, channel, page and
 * configuration changes on to them and to the calibration. New data goes from OnNewData to
 * LocateBlock, which either locates a block outright or starts it in the groups and lets
 * ContinueBlocks work through them against a deadline. pendingGroup_ tells how far those steps
 * have come, so methods that replace or reconfigure the groups run FinishBlocks first. A new
 * configuration goes from an editor through ApplyConfiguration, CreateNewGroup and OnLocReady to a
 * reload of the host's data. Between HoldRemovals and EndHeldRemovals a No to a channel question
 * is remembered instead of acted on.
 */
#include "main/location/CLocalMan.h"

#include "main/location/CCalibrFacet.h"
#include "main/location/CLocBottom.h"
#include "main/location/CLocCone.h"
#include "main/location/CLocCylinder.h"
#include "main/location/CLocLinear.h"
#include "main/location/CLocPicture.h"
#include "main/location/CLocPlane.h"
#include "main/location/CLocSphere.h"
#include "main/location/CLocVolume.h"
#include "main/location/CLocOutputFile.h"
#include "main/location/CLocZonal.h"
#include "main/location/LocGroupLimits.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <cstdio>
#include <sstream>
#include <utility>

namespace {

// An area name with the event count in place of its one integer placeholder ("%d", "%i" or
// "%u" with flags and width). Names come from configuration files: any other directive,
// a second placeholder and a lone "%" stay literal text, and "%%" is one "%".
std::string FillAreaCount(const std::string& name, std::uint32_t count)
{
    std::string out;
    bool filled = false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] != '%') {
            out += name[i];
            continue;
        }
        if (i + 1 < name.size() && name[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        // strchr also finds the terminating zero of its list, so a zero byte inside the name has
        // to be excluded by hand or it would pass for a flag.
        while (j < name.size() && std::strchr("-+ 0#", name[j]) != nullptr && name[j] != '\0')
            ++j;
        // The limit counts the "%" and the flags too: without flags at most seven digits are
        // taken, and an eighth, not being a conversion letter, leaves the "%" literal.
        while (j < name.size() && j - i < 8 && std::isdigit(static_cast<unsigned char>(name[j])))
            ++j;
        if (!filled && j < name.size() && (name[j] == 'd' || name[j] == 'i' || name[j] == 'u')) {
            // The format is rebuilt from the scanned flags and digits plus "d" or "u", so no other
            // conversion reaches snprintf. "%03d" with a count of 7 gives "007"; a width beyond
            // the buffer is cut to 63 characters.
            const std::string spec = name.substr(i, j - i) + (name[j] == 'u' ? "u" : "d");
            char buffer[64];
            if (name[j] == 'u')
                std::snprintf(buffer, sizeof buffer, spec.c_str(), unsigned(count));
            else
                std::snprintf(buffer, sizeof buffer, spec.c_str(), int(count));
            out += buffer;
            filled = true;
            i = j;
            continue;
        }
        // Only the "%" is written and i stays on it, so the characters scanned after it are copied
        // by the following rounds as plain text.
        out += '%';
    }
    return out;
}

} // namespace

CLocalMan::CLocalMan(ILocKernel& kernel, ILocWindowFactory& windows, ILocHost& host, plat::IUserPrompt& prompt)
    : kernel_(kernel), windows_(windows), host_(host), prompt_(prompt)
{
}

CLocalMan::~CLocalMan()
{
    // The groups' windows may be gone: an interval still being located is dropped.
    pendingGroup_ = kNoBlock;
    DeleteGroups();
}

// The groups get blocks_ as their kernel, not kernel_, so they read their hits through the block
// being located; blocks_ has to outlive them. An unknown scheme type gives null, which
// CreateNewGroup reports.
std::unique_ptr<CLocCalc> CLocalMan::MakeScheme(const TAG_LOC_GROUP& record, std::uint32_t index)
{
    ILocGroupSink* sink = windows_.GroupSink(int(index), record);
    switch (record.SchemeType) {
    case LOC_LINEAR:
        return std::make_unique<CLocLinear>(blocks_, sink);
    case LOC_PLANE:
    case LOC_RVS_WALL:
        return std::make_unique<CLocPlane>(blocks_, sink, record.SchemeType);
    case LOC_BOTTOM:
        return std::make_unique<CLocBottom>(blocks_, sink);
    case LOC_3DIM:
        return std::make_unique<CLocVolume>(blocks_, sink);
    case LOC_ZONARY:
        return std::make_unique<CLocZonal>(blocks_, sink, windows_.TableSink(int(index), record));
    case LOC_PICTURE:
        return std::make_unique<CLocPicture>(blocks_, sink, record.CellKind);
    case LOC_CYLINDER:
        return std::make_unique<CLocCylinder>(blocks_, sink, record.Orientation);
    case LOC_SPHERE:
        return std::make_unique<CLocSphere>(blocks_, sink, record.Orientation);
    case LOC_CONE:
        return std::make_unique<CLocCone>(blocks_, sink, record.Orientation);
    default:
        return nullptr;
    }
}

bool CLocalMan::CreateNewGroup(const TAG_LOC_GROUP& record, std::uint32_t index)
{
    // The cast makes a negative type a huge number, so one comparison refuses both ends of the
    // range.
    if (std::uint32_t(record.SchemeType) > 9 || !LocGroupLimits::Buildable(record))
        return false;
    // A pending block is finished before the list grows: ContinueBlocks runs up to groups_.size()
    // and would otherwise ask the new group to continue a block it was not given.
    FinishBlocks();
    std::unique_ptr<CLocCalc> group = MakeScheme(record, index);
    if (!group) {
        prompt_.messageBox("CreateNewGroup - Error", "", plat::MB_OK | plat::MB_ICONERROR);
        return false;
    }
    TAG_LOC_GROUP copy = record;
    // A linear group has one cell between neighbouring sensors: 4 sensors give 3 cells. Without
    // sensors the count stays 0 instead of going below it.
    if (copy.SchemeType == LOC_LINEAR)
        copy.CellCount = copy.SensorCount > 0 ? copy.SensorCount - 1 : 0;
    group->Configure(copy);
    group->SetConfigName(configName_);
    group->SetOutputHost(outputHost_);
    group->CalculateAll();
    // Group and name are appended together, after everything that can refuse the record, so that
    // one index serves both lists; GetPictureGroups relies on it.
    groups_.push_back(std::move(group));
    groupNames_.push_back(record.Name);
    return true;
}

void CLocalMan::HideImpulses()
{
    FinishBlocks();
    for (const auto& group : groups_)
        group->HideImpulses();
}

void CLocalMan::RedrawAll()
{
    FinishBlocks();
    for (const auto& group : groups_)
        if (ILocGroupSink* sink = group->Sink())
            sink->RedrawAll();
    if (calibration_)
        calibration_->RefreshWindow();
}

void CLocalMan::DeleteGroups()
{
    FinishBlocks();
    pendingGroup_ = kNoBlock;
    // A picture draws areas of other groups: it lets them go before any group goes.
    for (std::uint32_t i = 0; i < groups_.size(); ++i)
        if (CLocPicture* picture = Picture(i))
            picture->RemoveMark(nullptr);
    groups_.clear();
    groupNames_.clear();
    // With the flag down, OnChannelsChanged skips the location question and OpenLocation loads a
    // file even if it has the name of the last configuration.
    locationActive_ = 0;
}

void CLocalMan::OnCloseLocation()
{
    DeleteGroups();
    host_.ClearLocatedSelection();
}

void CLocalMan::OnStart(std::uint32_t startSeconds)
{
    // Hits already taken came before the new start, so they are located before the run-on is
    // restarted.
    FinishBlocks();
    for (auto& g : groups_)
        g->StartRunOn(startSeconds);
    // The calibration's run-on window counts its packs alike.
    if (CLocCalc* calibration = CalibrationGroup())
        calibration->StartRunOn(startSeconds);
}

void CLocalMan::SetMeasurementStart(std::uint32_t startSeconds)
{
    FinishBlocks();
    for (auto& g : groups_)
        g->SetMeasurementStart({startSeconds, 0});
    if (CLocCalc* calibration = CalibrationGroup())
        calibration->SetMeasurementStart({startSeconds, 0});
}

// Null without a calibration, and whatever the calibration returns otherwise, so callers test the
// result before using it.
CLocCalc* CLocalMan::CalibrationGroup() const
{
    return calibration_ != nullptr ? calibration_->Group() : nullptr;
}

void CLocalMan::BeginBlocks(bool live)
{
    FinishBlocks();
    blocks_.Begin(live);
}

void CLocalMan::OnNewData(std::int32_t syncIndex, std::uint32_t interval, int flush)
{
    FinishBlocks();
    // The groups see a flush only in the block for which Cut passes `last`; blocks before it are
    // located as ordinary data.
    blocks_.Cut(flush != 0, [&](bool last) { LocateBlock(syncIndex, interval, last ? 1 : 0); });
}

void CLocalMan::LocateBlock(std::int32_t syncIndex, std::uint32_t interval, int flush)
{
    // The clock is read before the previous block is finished, so that work counts against this
    // block's budget: with 20 ms allowed and 15 ms spent finishing, the new block's first step has
    // about 5 ms left.
    const auto began = std::chrono::steady_clock::now();
    FinishBlocks();
    const bool sync = host_.SyncViewVisible() && kernel_.GetSystemState() == 1;
    // A flush is located whole before the call returns, whatever the budget, as is every block
    // when no budget is set.
    const bool stepped = blockBudget_.count() > 0 && !flush;
    // Every group takes its hits now, while they are the kernel's; locating them may go on
    // after the notification.
    for (std::size_t i = 0; i < groups_.size(); ++i) {
        // At most one group gets the synchronous view; a negative syncIndex matches none and
        // switches it off in all of them.
        groups_[i]->SetSyncView(sync && std::int32_t(i) == syncIndex ? 1 : 0);
        if (stepped)
            groups_[i]->StartBlock(interval, flush);
        else
            groups_[i]->ProcessData(interval, flush, 0);
    }
    if (stepped) {
        // Set only after all groups have started the block, since ContinueBlocks expects each
        // group from this index on to have one in hand.
        pendingGroup_ = 0;
        ContinueBlocks(began + blockBudget_);
    }
}

bool CLocalMan::ContinueBlocks()
{
    // Without a budget there is no deadline, so whatever is pending is completed in this one call.
    if (blockBudget_.count() <= 0)
        return ContinueBlocks(CLocCalc::Deadline::max());
    return ContinueBlocks(std::chrono::steady_clock::now() + blockBudget_);
}

void CLocalMan::FinishBlocks()
{
    ContinueBlocks(CLocCalc::Deadline::max());
}

// Returns true when nothing is left pending. ContinueBlock's true moves on to the next group;
// false means the deadline stopped it, and pendingGroup_ stays there for the next call. With three
// groups and time running out in the second, it stays at 1 and the first is not asked again.
bool CLocalMan::ContinueBlocks(CLocCalc::Deadline deadline)
{
    // Called again from a window the step feeds: the step in hand goes on when it returns.
    if (continuing_ || !BlocksPending())
        return !BlocksPending();
    continuing_ = true;
    while (pendingGroup_ < groups_.size() && groups_[pendingGroup_]->ContinueBlock(deadline))
        ++pendingGroup_;
    continuing_ = false;
    if (pendingGroup_ >= groups_.size())
        pendingGroup_ = kNoBlock;
    return !BlocksPending();
}

void CLocalMan::OnLocReady()
{
    FinishBlocks();
    host_.ClearLocatedSelection();
    for (std::size_t i = 0; i < groups_.size(); ++i) {
        // The flags serve one set-up and are then cleared, so a later call, such as the one in
        // FilterGroup, does not repeat the layout or the reset. The size checks are needed because
        // only ApplyConfiguration sizes these lists, while CreateNewGroup can add groups without
        // it.
        groups_[i]->SetupWindows(LayoutChanged(std::uint32_t(i)), int(AmpWindowReset(std::uint32_t(i))));
        if (i < layoutChanged_.size())
            layoutChanged_[i] = 0;
        if (i < ampWindowReset_.size())
            ampWindowReset_[i] = 0;
    }
}

bool CLocalMan::Ask(const std::string& text)
{
    // Only Yes agrees; any other result of the prompt counts as No.
    return prompt_.messageBox(text, "", plat::MB_YESNO | plat::MB_ICONQUESTION) == plat::IDYES;
}

void CLocalMan::OnChannelsChanged(std::uint32_t channels)
{
    FinishBlocks();
    // Laid out for other channels, the calibration drops its results: while a configuration
    // is only proposed it waits for the decision, as giving the proposal up puts the channels
    // back.
    if (holdRemovals_)
        calibrationChannelsHeld_ = true;
    // A refusal here ends the call before the velocity question. A held refusal has already stored
    // the new count, so a further call with the same count skips this test and goes on to the
    // velocity scheme.
    if (locationActive_ && channels != knownChannels_ && !UpdateGroupChannels(channels))
        return;
    if (velocity_) {
        // A No already held is not asked again while the same configuration is proposed.
        if (channels < velocityChannelBound_ &&
            (velocityRemovalHeld_ ||
             !Ask("Created velocity/distance measurement scheme contains inaccessible channels!\n Do you want to "
                  "continue work with current scheme?"))) {
            // While removals are held the scheme stays open and only the answer is kept;
            // EndHeldRemovals closes it if the configuration is confirmed.
            if (holdRemovals_)
                velocityRemovalHeld_ = true;
            else
                CloseVelScheme();
            return;
        }
        velocity_->ResizeChannels();
    }
    if (calibration_ != nullptr && !holdRemovals_)
        calibration_->UpdateMaxChan(channels);
}

// Starts the period in which a configuration is only proposed. OnChannelsChanged may then run
// several times, and EndHeldRemovals has to follow to carry out or drop what was held. Answers
// left from an earlier proposal are cleared.
void CLocalMan::HoldRemovals()
{
    holdRemovals_ = true;
    locationRemovalHeld_ = false;
    velocityRemovalHeld_ = false;
    calibrationChannelsHeld_ = false;
    // Kept so that EndHeldRemovals can tell whether giving the proposal up really restored the
    // channel count.
    channelsBeforeProposal_ = kernel_.H_GetMaxChannel();
}

void CLocalMan::EndHeldRemovals(bool confirmed)
{
    // The hold and its flags are cleared before anything is removed, so that calls made during the
    // removal act at once and find no old answer.
    holdRemovals_ = false;
    const bool location = std::exchange(locationRemovalHeld_, false);
    const bool velocity = std::exchange(velocityRemovalHeld_, false);
    if (std::exchange(calibrationChannelsHeld_, false) && calibration_ != nullptr) {
        const std::uint32_t channels = kernel_.H_GetMaxChannel();
        // The calibration loses its results only for a real change. If 8 channels were proposed to
        // become 16 and the proposal is given up with 8 back in place, it is left alone; if the
        // count stays at 16, it is updated even without confirmation.
        if (confirmed || channels != channelsBeforeProposal_)
            calibration_->UpdateMaxChan(channels);
    }
    if (!confirmed)
        return;
    if (location) {
        DeleteGroups();
        host_.ClearLocatedSelection();
    }
    if (velocity)
        CloseVelScheme();
}

// Gives every group the new count and returns true if location goes on. A group's 0 removes all
// groups at once without a question, even while removals are held; -1 reports inaccessible
// channels, which are asked about once after the loop however many groups report them.
bool CLocalMan::UpdateGroupChannels(std::uint32_t channels)
{
    bool inaccessible = false;
    for (auto& g : groups_) {
        const int answer = g->UpdateMaxChan(channels);
        if (answer == 0) {
            // This empties the list being iterated, so the function has to return without going
            // round the loop again.
            DeleteGroups();
            host_.ClearLocatedSelection();
            return false;
        }
        inaccessible = inaccessible || answer == -1;
    }
    // A No already held is not asked again while the same configuration is proposed.
    if (inaccessible && (locationRemovalHeld_ || !Ask("Created location schemes contains inaccessible channels!\n "
                                                      "Do you want to continue work with current location?"))) {
        if (holdRemovals_) {
            // The groups stay, and take the channel count, until the configuration is decided.
            locationRemovalHeld_ = true;
            // Storing the count keeps OnChannelsChanged from running the groups through the same
            // change again during this proposal.
            knownChannels_ = channels;
            return false;
        }
        DeleteGroups();
        host_.ClearLocatedSelection();
        return false;
    }
    knownChannels_ = channels;
    return true;
}

void CLocalMan::CreateVelGroup(const VelocityScheme& scheme, IVelocitySink* sink)
{
    velocity_ = std::make_unique<CVelocityMeas>(kernel_, sink, scheme);
    // The channel count below which the scheme loses a channel.
    velocityChannelBound_ = std::uint32_t(std::max<std::int64_t>(std::max(scheme.channelA, scheme.channelB), -1) + 1);
}

void CLocalMan::DeleteVelGroup()
{
    if (!velocity_)
        return;
    velocity_->CloseWindows();
    velocity_.reset();
}

void CLocalMan::CloseVelScheme()
{
    // The layout is read from the live windows, so it has to be saved before the scheme is
    // deleted.
    SaveVelWindow();
    DeleteVelGroup();
}

void CLocalMan::SaveVelWindow()
{
    // Zero stands for no scheme as well as for a scheme without stored layout; both leave
    // velBlocks_ as it was. The blocks outlive the scheme, which lets LayoutVelWindows give the
    // next scheme the same layout.
    const std::size_t size = velocity_ ? velocity_->PageConfigSize() : 0;
    if (size == 0)
        return;
    const char* labels[2] = {"CLocalMan::GetVelCfgBlock", "CLocalMan::GetVelCfgBlock (Amp)"};
    for (int w = 0; w < VelWindowCount(); ++w) {
        std::vector<std::uint8_t> block = velocity_->PageConfig(IVelocitySink::Window(w), currentPage_);
        if (block.size() != size) {
            // A block of the wrong size is reported and dropped, and the last good one for this
            // window is kept.
            kernel_.MemFailed(labels[w], size);
            continue;
        }
        velBlocks_[w] = std::move(block);
    }
}

void CLocalMan::LayoutVelWindows()
{
    const std::size_t size = velocity_ ? velocity_->PageConfigSize() : 0;
    if (size == 0)
        return;
    velocity_->SetPageCount(pageCount_);
    for (int w = 0; w < VelWindowCount(); ++w) {
        const auto window = IVelocitySink::Window(w);
        // A saved block is used only if its size is the one this scheme expects; otherwise Layout
        // is told that nothing was restored. A usable block was saved from one page but is set on
        // all of them.
        const bool restored = velBlocks_[w].size() == size;
        if (restored)
            for (std::uint32_t page = 0; page < pageCount_; ++page)
                velocity_->SetPageConfig(window, velBlocks_[w], std::int32_t(page));
        velocity_->Layout(currentPage_, restored, window);
    }
}

int CLocalMan::VelWindowCount() const
{
    // Needs an open scheme. Both callers reach it only after finding a non-zero layout size, which
    // proves there is one.
    return velocity_->Scheme().attenuationWindowOn ? 2 : 1;
}

void CLocalMan::RunVelScheme(const VelocityScheme& scheme, const std::string& fileName, int reset)
{
    // This closes the old windows, so callers save their layout first. They also pass their own
    // copies of the scheme and file name, which stay valid while the old scheme goes and
    // velocityFile_ is overwritten.
    DeleteVelGroup();
    velocityFile_ = fileName;
    CreateVelGroup(scheme, windows_.VelocitySink(scheme));
    LayoutVelWindows();
    velocity_->UpdateResult(reset);
    host_.LoadLocData(0);
}

bool CLocalMan::NewVelScheme(IVelocityEditor& editor, const std::string& name)
{
    VelocityScheme scheme;
    // With a name given, a default scheme is only written to that file; the scheme in use is not
    // touched.
    if (!name.empty())
        return editor.Save(name, scheme);
    std::string file;
    if (!editor.Edit(scheme, file))
        return false;
    SaveVelWindow();
    RunVelScheme(scheme, file, 1);
    return true;
}

bool CLocalMan::OpenVelScheme(IVelocityEditor& editor, const std::string& name, bool interactive)
{
    // Opening the file already in use for editing changes the running scheme, with its present
    // settings, instead of reading the file again.
    if (interactive && velocity_ && name == velocityFile_)
        return EditVelScheme(editor);
    VelocityScheme scheme;
    std::string file;
    if (!editor.Load(name, scheme, file))
        return false;
    // An empty name always goes through the editor. Cancelling returns before anything is saved or
    // replaced, so the present scheme goes on.
    if ((name.empty() || interactive) && !editor.Edit(scheme, file))
        return false;
    SaveVelWindow();
    RunVelScheme(scheme, file, 1);
    return true;
}

bool CLocalMan::EditVelScheme(IVelocityEditor& editor)
{
    SaveVelWindow();
    VelocityScheme scheme = velocity_ ? velocity_->Scheme() : VelocityScheme{};
    std::string file = velocityFile_;
    if (!editor.Edit(scheme, file))
        return false;
    // Passes 0 for the reset where a new or opened scheme passes 1.
    RunVelScheme(scheme, file, 0);
    return true;
}

void CLocalMan::UpdateVelResult()
{
    if (velocity_)
        velocity_->UpdateResult(0);
}

void CLocalMan::OnVelData(int flag, const TAG_AETIME& oscA, const TAG_AETIME& oscB)
{
    if (!velocity_)
        return;
    // The two times matter only for a non-zero flag; with 0 the interval is processed and they are
    // ignored.
    if (flag == 0)
        velocity_->ProcessInterval();
    else
        velocity_->UpdateOscVelocity(oscA, oscB);
}

int CLocalMan::LocateRecords(std::int32_t index, std::uint32_t count, TAG_EV_DATA_OUT* records)
{
    if (index < 0 || std::uint32_t(index) >= groups_.size())
        return 0;
    // The block in hand is completed first, so the caller's records do not meet a group that is
    // halfway through its own hits.
    FinishBlocks();
    return groups_[std::size_t(index)]->LocateRecords(count, records);
}

int CLocalMan::FilterGroup(ILocFilterEditor& editor, std::uint32_t index, std::string* outputName)
{
    // Past the location groups, the calibration's: it writes its packs like a group.
    CLocCalc* filtered = index < groups_.size() ? groups_[index].get() : CalibrationGroup();
    if (filtered == nullptr)
        return 0;
    FinishBlocks();
    CLocCalc& group = *filtered;
    LocFilterOptions options = group.FilterOptions();
    LocSelection sel{};
    // The host numbers the groups' selections from 1, so group 0 asks for selection 1. A selection
    // replaces the group's stored limits as the editor's starting values, with bottom as the lower
    // y limit.
    if (host_.Selection(int(index) + 1, &sel)) {
        options.xMin = sel.left;
        options.xMax = sel.right;
        options.yMin = sel.bottom;
        options.yMax = sel.top;
    }
    if (!editor.Edit(options))
        return 0;
    group.ApplyFilterOptions(options);
    // The calibration's group has an owner that keeps options too, so the change is handed on to
    // it before the windows are set up again.
    if (index >= groups_.size())
        calibration_->ApplyGroupOptions();
    OnLocReady();
    locationActive_ = 1;
    // A failed load returns 0 and leaves outputName unset; otherwise the result is the group's
    // WriteFile setting, and 0 there means no file is written.
    if (host_.LoadLocData(group.Settings().GateOn) == 0)
        return 0;
    if (outputName != nullptr)
        *outputName = group.Settings().OutputFile;
    return group.Settings().WriteFile;
}

void CLocalMan::CreateGroupFiles(const TAG_MEAS_HEADER& header)
{
    FinishBlocks();
    std::vector<std::filesystem::path> created;
    for (auto& g : groups_) {
        if (!g->Settings().WriteFile)
            continue;
        g->CreateOutputFile(header, LocFileGeometry{}, created);
        // Only files really opened for writing join the list, which is handed to CreateOutputFile
        // for each later group.
        if (g->Output() != nullptr && g->Output()->Writing())
            created.push_back(g->Output()->Path());
    }
}

void CLocalMan::RewriteGroupFiles(const TAG_MEAS_HEADER& header)
{
    FinishBlocks();
    for (auto& g : groups_)
        g->RewriteOutputHeader(header);
}

std::uint32_t CLocalMan::GetSensorCount(std::uint32_t index) const
{
    // Group indices come first; any index past them is taken as the calibration's, here and in the
    // two lookups below.
    if (index < groups_.size())
        return groups_[index]->Settings().SensorCount;
    if (calibration_ && calibration_->Process())
        return std::uint32_t(calibration_->Process()->CurrentConfig().lists[0].size());
    return 0;
}

std::int32_t CLocalMan::GetGroupType(std::uint32_t index) const
{
    if (index < groups_.size())
        return groups_[index]->Settings().SchemeType;
    return calibration_ && calibration_->Process() ? LOC_CALIBR : -1;
}

std::vector<std::uint32_t> CLocalMan::GetChannelList(std::uint32_t index) const
{
    std::vector<std::uint32_t> channels;
    if (index < groups_.size()) {
        const TAG_LOC_GROUP& s = groups_[index]->Settings();
        // Spatial schemes keep their sensors in a separate array. Both loops stop at the array's
        // size as well, so a stored count larger than the array reads nothing beyond it.
        if (s.UsesSpatialSensors())
            for (std::uint32_t i = 0; i < s.SensorCount && i < s.Sensors3D.size(); ++i)
                channels.push_back(std::uint32_t(s.Sensors3D[i].channel));
        else
            for (std::uint32_t i = 0; i < s.SensorCount && i < s.Sensors.size(); ++i)
                channels.push_back(std::uint32_t(s.Sensors[i].channel));
    } else if (calibration_ && calibration_->Process()) {
        channels = calibration_->Process()->CurrentConfig().lists[0];
    }
    return channels;
}

void CLocalMan::SetCurrentPage(std::int32_t page, bool relayout)
{
    FinishBlocks();
    currentPage_ = page;
    if (calibration_)
        calibration_->SetPages(pageCount_, currentPage_);
    if (!relayout)
        return;
    // Groups on a page that no longer exists move to the last one: with 3 pages, a group on page 5
    // goes to page 2. With no pages the index is 0. This uses pageCount_, so new page names have
    // to be set before this call.
    for (auto& g : groups_)
        if (g->Settings().Page >= pageCount_)
            g->SetPage(std::uint16_t(pageCount_ > 0 ? pageCount_ - 1 : 0));
}

void CLocalMan::SetPageNames(const std::vector<std::string>& names)
{
    pageCount_ = std::uint32_t(names.size());
    pageNames_.clear();
    for (const std::string& n : names)
        pageNames_.push_back(n.substr(0, 255));
}

// ---- picture groups and areas -----------------------------------------------------------

bool CLocalMan::IsPictureGroup(std::uint32_t index) const
{
    return index < groups_.size() && groups_[index]->Settings().SchemeType == LOC_PICTURE;
}

CLocPicture* CLocalMan::Picture(std::uint32_t index) const
{
    // The type check is what makes the static_cast valid: MakeScheme builds a CLocPicture for this
    // type and no other. Other groups and indices out of range give null.
    return IsPictureGroup(index) ? static_cast<CLocPicture*>(groups_[index].get()) : nullptr;
}

void CLocalMan::LightPictureArea(std::uint32_t ownerGroup, std::uint32_t area)
{
    if (ownerGroup >= groups_.size())
        return;
    auto& areas = groups_[ownerGroup]->MutableAreas();
    if (area >= areas.size())
        return;
    // A negative visualGroup becomes a huge index, which Picture answers with null, so an area
    // without a picture is skipped.
    if (CLocPicture* picture = Picture(std::uint32_t(areas[area].visualGroup)))
        picture->AddMark(&areas[area]);
}

// Mode 0 reads an area's information, 1 marks the area on its picture and -1 takes the mark off.
// In the marking modes an area of -2 clears all marks of the group itself, if it is a picture.
// Only mode 0 can return anything but 0.
int CLocalMan::MarkPictureArea(std::uint32_t group, std::int32_t area, std::string* name, std::uint32_t* linked,
                               int mode)
{
    if (group >= groups_.size())
        return 0;
    if (mode == 0)
        return area < 0 ? 0 : groups_[group]->GetAreaInfo(std::uint32_t(area), name, linked);
    if (area == -2) {
        if (CLocPicture* picture = Picture(group))
            picture->RemoveMark(nullptr);
        return 0;
    }
    auto& areas = groups_[group]->MutableAreas();
    if (area < 0 || std::size_t(area) >= areas.size())
        return 0;
    TAG_LOC_AREA& a = areas[std::size_t(area)];
    CLocPicture* picture = Picture(std::uint32_t(a.visualGroup));
    if (picture == nullptr)
        return 0;
    // hitMark doubles as the record of being marked: below 16 is unmarked, 16 and above marked.
    // Setting it to 255 or 0 makes a repeated request do nothing, so an area is not added or
    // removed twice in a row.
    if (a.hitMark < 16 && mode == 1) {
        a.hitMark = 255;
        picture->AddMark(&a);
    } else if (a.hitMark >= 16 && mode == -1) {
        a.hitMark = 0;
        picture->RemoveMark(&a);
    }
    return 0;
}

int CLocalMan::GetPictureGroups(std::uint32_t group, IAreaChooser& chooser, std::int32_t* area, std::string* name,
                                std::uint32_t* linked)
{
    if (group >= groups_.size())
        return 0;
    std::vector<std::string> names;
    // The two lists run in parallel, so a position among the names leads back to a group: if
    // groups 1 and 3 of four are pictures, the second name belongs to group 3.
    std::vector<std::uint32_t> indices;
    for (std::uint32_t i = 0; i < groups_.size(); ++i)
        if (IsPictureGroup(i)) {
            names.push_back(groupNames_[i]);
            indices.push_back(i);
        }
    return groups_[group]->ChooseArea(chooser, area, name, linked, names, indices);
}

int CLocalMan::ReportDefects(std::string* text, bool crlf) const
{
    const std::string eol = crlf ? "\r\n" : "\n";
    int counter = 0;
    bool noLeak = true;
    std::string lines;
    for (const auto& g : groups_)
        for (const TAG_LOC_AREA& area : g->Areas()) {
            int level = -1;
            // The highest enabled level alone decides. With levels 0 and 2 on at thresholds 5 and
            // 20, a value of 12 is compared with 20 and not reported; 20 itself is not reported
            // either, as the value has to exceed the threshold.
            for (int l = 2; l >= 0 && level < 0; --l)
                if (area.integralOn[l])
                    level = l;
            if (level < 0 || area.integralValue <= area.integralThreshold[level])
                continue;
            ++counter;
            // The name is cut to 100 characters before the count goes in, so the cut cannot
            // shorten the number.
            const std::string name = FillAreaCount(AreaDisplayName(area).substr(0, 100), area.integralValue);
            if (noLeak) {
                // "Leak" has to stand as a whole word between blanks, in this case: "Leak 3"
                // counts, "Leakage" and "Leak," do not.
                std::istringstream words(name);
                for (std::string w; words >> w;)
                    if (w == "Leak")
                        noLeak = false;
            }
            lines += std::to_string(counter) + ". " + name + ";" + eol;
        }
    if (counter == 0) {
        *text = "Defects and leaks were not found.";
        return 0;
    }
    // The sentence about the leak appears only when there are defects and none of them is a leak;
    // with no defects the text above already covers both.
    const std::string prefix = noLeak ? "The leak is not detected." + eol : std::string();
    *text = prefix + "Defective areas identified: " + std::to_string(counter) + eol + lines;
    return counter;
}

// ---- replacing the configuration ------------------------------------------------------

LocConfiguration CLocalMan::CurrentConfiguration() const
{
    LocConfiguration config;
    config.fileName = configName_;
    config.channels = knownChannels_;
    config.pageCount = pageCount_;
    config.currentPage = currentPage_;
    config.pageNames = pageNames_;
    for (std::size_t i = 0; i < groups_.size(); ++i) {
        const CLocCalc& g = *groups_[i];
        LocConfigRecord r;
        r.group = g.Settings();
        // The sink writes its windows into the copied record, so the running group's settings stay
        // as they are.
        if (ILocGroupSink* sink = g.Sink())
            sink->SaveWindows(r.group);
        r.group.Valid = 1;
        r.group.VelocityMs = g.GetVelocityMs();
        if (r.group.Page >= pageCount_)
            r.group.Page = std::uint16_t(currentPage_);
        // The cell count of a linear group is derived from its sensors in CreateNewGroup, so the
        // record carries 0 in its place.
        if (r.group.SchemeType == LOC_LINEAR)
            r.group.CellCount = 0;
        LocSelection sel{};
        if (host_.Selection(int(i) + 1, &sel)) {
            r.group.FilterXMin = sel.left;
            r.group.FilterXMax = sel.right;
            r.group.FilterYMin = sel.bottom;
            r.group.FilterYMax = sel.top;
        }
        config.records.push_back(std::move(r));
    }
    return config;
}

void CLocalMan::ApplyConfiguration(const LocConfiguration& config, const std::vector<std::uint32_t>& ampReset,
                                   bool takeName)
{
    DeleteGroups();
    if (takeName)
        configName_ = config.fileName;
    const std::size_t n = config.records.size();
    // One slot per record, the most that can be built. The old flags go with the old groups.
    layoutChanged_.assign(n, 0);
    setupChanged_.assign(n, 0);
    ampWindowReset_.assign(n, 0);
    std::uint32_t built = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // The flags are stored at the index the group will get, not at the record's. If record 1
        // of three is refused, record 2 becomes group 1 and overwrites the flags left in slot 1,
        // so OnLocReady finds the right ones.
        layoutChanged_[built] = config.records[i].layoutChanged;
        setupChanged_[built] = config.records[i].setupChanged;
        ampWindowReset_[built] = i < ampReset.size() ? ampReset[i] : 0;
        if (CreateNewGroup(config.records[i].group, built))
            ++built;
    }
    // The windows are set up after all groups exist and before the data are loaded, so that the
    // reload finds them ready.
    OnLocReady();
    locationActive_ = 1;
    int gate = 0;
    // One group with its gate on is enough to load the data gated for all of them.
    for (const auto& g : groups_)
        gate = gate || g->Settings().GateOn;
    host_.LoadLocData(gate);
}

bool CLocalMan::EditLocalCfg(ILocConfigEditor& editor)
{
    if (groups_.empty())
        return false;
    LocConfiguration config = CurrentConfiguration();
    // Noted before the editor runs, because afterwards only the edited copy is at hand. Cancelling
    // leaves the running groups untouched.
    std::vector<int> ampWasOn;
    for (const auto& g : groups_)
        ampWasOn.push_back(g->Settings().AmpWindowOn);
    if (!editor.Edit(config))
        return false;
    std::vector<std::uint32_t> reset;
    // Only amplitude windows newly switched on are reset, compared by position: on, off before and
    // on, on, on after gives 0, 1, 1.
    for (std::size_t i = 0; i < config.records.size(); ++i)
        reset.push_back(config.records[i].group.AmpWindowOn && (i >= ampWasOn.size() || !ampWasOn[i]) ? 1u : 0u);
    ApplyConfiguration(config, reset, true);
    return true;
}

bool CLocalMan::NewLocation(ILocConfigEditor& editor, const std::string& path)
{
    LocConfiguration config;
    config.pageCount = pageCount_;
    config.currentPage = currentPage_;
    config.pageNames = pageNames_;
    const std::uint32_t channels = kernel_.H_GetMaxChannel();
    config.channels = channels;
    // With a path, a configuration without records is only written to that file and the present
    // location goes on.
    if (!path.empty())
        return editor.WriteNew(path, config);
    if (!editor.Edit(config))
        return false;
    std::vector<std::uint32_t> reset;
    // Nothing carries over from the previous groups, so every amplitude window that is on starts
    // reset.
    for (const auto& r : config.records)
        reset.push_back(r.group.AmpWindowOn ? 1u : 0u);
    ApplyConfiguration(config, reset, true);
    // Tells OnChannelsChanged which count these groups were set up for, so it asks the groups
    // again only when the count differs.
    knownChannels_ = channels;
    return true;
}

bool CLocalMan::OpenLocation(ILocConfigEditor& editor, const std::string& path, bool edit, std::string* fileRead)
{
    if (fileRead != nullptr)
        *fileRead = path;
    // The configuration already in use is edited as it stands, with its present windows and
    // selections, instead of being read from the file again.
    if (edit && locationActive_ && path == configName_)
        return EditLocalCfg(editor);
    const std::uint32_t channels = kernel_.H_GetMaxChannel();
    LocConfiguration config;
    config.pageCount = pageCount_;
    config.currentPage = currentPage_;
    config.pageNames = pageNames_;
    config.channels = channels;
    const bool loaded = editor.Load(path, config);
    // The file as read, before the set-up may save the configuration under another name.
    if (fileRead != nullptr && !config.fileName.empty())
        *fileRead = config.fileName;
    if (!loaded)
        return false;
    if ((path.empty() || edit) && !editor.Edit(config))
        return false;
    std::vector<std::uint32_t> reset;
    for (const auto& r : config.records)
        reset.push_back(r.group.AmpWindowOn ? 1u : 0u);
    // A file without records still replaces the present groups, but configName_ keeps its earlier
    // value.
    ApplyConfiguration(config, reset, !config.records.empty());
    knownChannels_ = channels;
    return true;
}
