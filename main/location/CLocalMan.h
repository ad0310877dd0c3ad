#pragma once

#include "main/location/CLocCalc.h"
#include "main/location/CVelocityMeas.h"
#include "main/location/HitTimedBlocks.h"
#include "main/location/IAreaChooser.h"
#include "main/location/ILocConfigEditor.h"

#include "platform/UserPrompt.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CCalibrFacet;
class CLocPicture;

// Owns the location groups and passes the kernel's notifications and the user's location
// commands on to them; builds them from configuration records and rebuilds them when the
// configuration is edited, opened or made anew.
class CLocalMan {
public:
    CLocalMan(ILocKernel& kernel, ILocWindowFactory& windows, ILocHost& host, plat::IUserPrompt& prompt);
    virtual ~CLocalMan();
    CLocalMan(const CLocalMan&) = delete;
    CLocalMan& operator=(const CLocalMan&) = delete;

    // Builds one group; false (and nothing built) for a type above 9 or a record the engine
    // cannot take (LocGroupLimits).
    bool CreateNewGroup(const TAG_LOC_GROUP& record, std::uint32_t index);
    void DeleteGroups();
    void OnCloseLocation();
    // Acquisition started at that second: the run-on intervals count from it.
    void OnStart(std::uint32_t startSeconds);
    // The data about to be read was recorded from that second: the groups' run-on intervals
    // will count from it when they start.
    void SetMeasurementStart(std::uint32_t startSeconds);
    // A location run begins (the kernel's location ready): a measurement's run (live) hands
    // the groups its hits in the intervals of their own times, as a reading of its recording
    // will, whatever the modules' averaged records that end the kernel's blocks; a reading's
    // blocks are handed as they come.
    void BeginBlocks(bool live);
    void OnNewData(std::int32_t syncIndex, std::uint32_t interval, int flush);
    // Locating an interval of many hits can take longer than the operator's windows may wait.
    // With a budget, OnNewData locates for about that long and leaves the rest of the
    // interval to ContinueBlocks, which the caller calls again (each call about as long) until
    // it answers true. The calls that change the groups or read their blocks finish what is
    // pending first, so nothing is lost or seen half done; the last interval (flush) is
    // located at once. Zero, the default: every interval at once.
    void SetBlockBudget(std::chrono::microseconds budget) { blockBudget_ = budget; }
    bool BlocksPending() const { return pendingGroup_ < groups_.size(); }
    bool ContinueBlocks();
    void FinishBlocks();
    void OnLocReady();
    void OnChannelsChanged(std::uint32_t channels);
    // A new configuration only proposed (until its profiles are confirmed): the questions about
    // lost channels are asked as the channel count changes, and what their No removes (the
    // location, the velocity scheme) waits. Confirmed, it goes then; given up, all stays.
    // The calibration keeps its channels and results meanwhile: confirmed, it takes the new
    // channels (and starts its results afresh); given up, it keeps its results unless the
    // channel count did not come back.
    void HoldRemovals();
    void EndHeldRemovals(bool confirmed);
    int LocateRecords(std::int32_t index, std::uint32_t count, TAG_EV_DATA_OUT* records);
    // The filter dialog on one group (past the groups: the calibration's); on OK the group
    // takes the options and the data file is read again. The group's WriteFile (with its
    // output name) when the reading started, else 0.
    int FilterGroup(ILocFilterEditor& editor, std::uint32_t index, std::string* outputName);

    // Located-event output: the host is attached to every group built from now on.
    void SetOutputHost(ILocOutputHost* host) { outputHost_ = host; }
    // Every group that writes a file creates it from a copy of the measurement header; no
    // group's output may be another's.
    void CreateGroupFiles(const TAG_MEAS_HEADER& header);
    void RewriteGroupFiles(const TAG_MEAS_HEADER& header);

    // The calibration group beside the location groups, when the program has one.
    void SetCalibration(CCalibrFacet* facet) { calibration_ = facet; }
    CCalibrFacet* Calibration() const { return calibration_; }

    // Velocity measurement: one at a time, beside the groups.
    void CreateVelGroup(const VelocityScheme& scheme, IVelocitySink* sink);
    // The velocity commands: a new scheme (written to the named file, or edited and run),
    // a scheme file opened (edited first when asked or unnamed), the running one edited, or
    // closed. True when a measurement was built (or the file written).
    bool NewVelScheme(IVelocityEditor& editor, const std::string& name);
    bool OpenVelScheme(IVelocityEditor& editor, const std::string& name, bool interactive);
    bool EditVelScheme(IVelocityEditor& editor);
    void CloseVelScheme();
    const std::string& VelocityFile() const { return velocityFile_; }
    void DeleteVelGroup();
    // The histograms' placement on the current page, kept for the windows made next.
    void SaveVelWindow();
    // The histograms take the pages and the kept placement, and show on the current page.
    void LayoutVelWindows();
    void UpdateVelResult();
    // 0: the interval's hits; 1: the oscilloscope arrivals of the two channels.
    void OnVelData(int flag, const TAG_AETIME& oscA = {}, const TAG_AETIME& oscB = {});
    const CVelocityMeas* Velocity() const { return velocity_.get(); }

    // A group's sensor count, scheme type and channels; for an index past the groups the
    // calibration group's (type 10), or 0, −1 and none.
    std::uint32_t GetSensorCount(std::uint32_t index) const;
    std::int32_t GetGroupType(std::uint32_t index) const;
    std::vector<std::uint32_t> GetChannelList(std::uint32_t index) const;

    // Pages
    void SetCurrentPage(std::int32_t page, bool relayout);
    void SetPageNames(const std::vector<std::string>& names);

    // Areas shown on picture groups
    bool IsPictureGroup(std::uint32_t index) const;
    // An area of the owner group passed its first level: it is marked on its picture group.
    void LightPictureArea(std::uint32_t ownerGroup, std::uint32_t area);
    int MarkPictureArea(std::uint32_t group, std::int32_t area, std::string* name, std::uint32_t* linked, int mode);
    int GetPictureGroups(std::uint32_t group, IAreaChooser& chooser, std::int32_t* area, std::string* name,
                         std::uint32_t* linked);
    // The defective areas of all groups as a text; the number of them.
    int ReportDefects(std::string* text, bool crlf) const;

    // Replacing the configuration
    bool EditLocalCfg(ILocConfigEditor& editor);
    bool NewLocation(ILocConfigEditor& editor, const std::string& path);
    // `fileRead`, when given, takes the file opened or tried: the path given, or the one the
    // user chose for an empty path (empty when none was chosen).
    bool OpenLocation(ILocConfigEditor& editor, const std::string& path, bool edit, std::string* fileRead = nullptr);

    // Every group's windows drop their impulse marks.
    void HideImpulses();
    // Every group's windows and the calibration's table drawn anew (after the program's
    // settings changed).
    void RedrawAll();

    std::uint32_t GroupCount() const { return std::uint32_t(groups_.size()); }
    CLocCalc* Group(std::uint32_t index) const { return index < groups_.size() ? groups_[index].get() : nullptr; }
    const std::string& GroupName(std::uint32_t index) const { return groupNames_.at(index); }
    const std::string& ConfigName() const { return configName_; }
    int LocationActive() const { return locationActive_; }
    std::int32_t CurrentPage() const { return currentPage_; }
    std::uint32_t PageCount() const { return pageCount_; }
    std::uint32_t KnownChannels() const { return knownChannels_; }
    std::uint8_t LayoutChanged(std::uint32_t i) const { return i < layoutChanged_.size() ? layoutChanged_[i] : 0; }
    std::uint32_t AmpWindowReset(std::uint32_t i) const { return i < ampWindowReset_.size() ? ampWindowReset_[i] : 0; }

protected:
    ILocKernel& kernel_;

private:
    std::unique_ptr<CLocCalc> MakeScheme(const TAG_LOC_GROUP& record, std::uint32_t index);
    CLocPicture* Picture(std::uint32_t index) const;
    // The calibration run as a location group, when there is one.
    CLocCalc* CalibrationGroup() const;
    // The records of the running groups, as the set-up dialog edits them.
    LocConfiguration CurrentConfiguration() const;
    void ApplyConfiguration(const LocConfiguration& config, const std::vector<std::uint32_t>& ampReset, bool takeName);
    bool Ask(const std::string& text);
    // Every group to the new channel count, with the question when channels are lost;
    // false when the groups were deleted.
    bool UpdateGroupChannels(std::uint32_t channels);
    bool ContinueBlocks(CLocCalc::Deadline deadline);
    // Every group locates one block of hits (the last: with the hits the groups hold).
    void LocateBlock(std::int32_t syncIndex, std::uint32_t interval, int flush);

    ILocWindowFactory& windows_;
    ILocHost& host_;
    plat::IUserPrompt& prompt_;
    // The hits the groups read: the kernel's blocks, cut at the hits' intervals while live.
    HitTimedBlocks blocks_{kernel_};
    std::vector<std::unique_ptr<CLocCalc>> groups_;
    std::vector<std::string> groupNames_;
    std::string configName_;
    std::int32_t currentPage_ = 0;
    std::uint32_t pageCount_ = 1;
    std::uint32_t knownChannels_ = 0;
    std::vector<std::uint8_t> layoutChanged_;
    std::vector<std::uint8_t> setupChanged_;
    std::vector<std::uint32_t> ampWindowReset_;
    std::vector<std::string> pageNames_;
    int locationActive_ = 0;
    std::chrono::microseconds blockBudget_{0};
    // The first group whose interval is still being located (past the groups: none).
    static constexpr std::size_t kNoBlock = std::size_t(-1);
    std::size_t pendingGroup_ = kNoBlock;
    bool continuing_ = false;
    bool holdRemovals_ = false;
    bool locationRemovalHeld_ = false;
    bool velocityRemovalHeld_ = false;
    // The channel count when the proposal came, and whether the count changed since.
    std::uint32_t channelsBeforeProposal_ = 0;
    bool calibrationChannelsHeld_ = false;
    ILocOutputHost* outputHost_ = nullptr;
    std::unique_ptr<CVelocityMeas> velocity_;
    CCalibrFacet* calibration_ = nullptr;
    std::uint32_t velocityChannelBound_ = 0;
    std::string velocityFile_;
    // The histogram's and the attenuation window's page state, kept across re-creation.
    std::vector<std::uint8_t> velBlocks_[2];
    void RunVelScheme(const VelocityScheme& scheme, const std::string& fileName, int reset);
    // The running measurement's windows, numbered as IVelocitySink::Window: the histogram, and the
    // attenuation window when the scheme shows it.
    int VelWindowCount() const;
};
