#include "main/calibration/CCalibrProcess.h"

#include "main/calibration/CCalibrResults.h"
#include "main/calibration/ICalibrControl.h"
#include "main/calibration/ICalibrKernel.h"
#include "main/calibration/ICalibrView.h"
#include "common/AeTimeCompare.h"
#include "main/location/LocHitFields.h"
#include "platform/Format.h"
#include "platform/StringTable.h"
#include "platform/UserPrompt.h"

#include <algorithm>
#include <new>

namespace {

constexpr std::uint32_t kCaptionBase = 20072;
constexpr std::uint32_t kProgressFormat = 20073;
constexpr std::uint32_t kThresholdsSetup = 20076;
constexpr std::uint32_t kTesting = 20077;
constexpr std::uint32_t kFinishingText = 28334;
constexpr std::uint32_t kNoEmitter = 25300;
constexpr std::uint32_t kNoMemory = 25301;
constexpr std::uint32_t kPartlyRecorded = 25302;

constexpr std::uint32_t kNoiseStarted = 21049, kNoiseAgain = 21050, kNoiseDone = 21051, kNoiseStopped = 21053;
constexpr std::uint32_t kPrelimStarted = 21054, kPrelimAgain = 21055, kPrelimDone = 21056, kPrelimStopped = 21058;
constexpr std::uint32_t kCalibrStarted = 21064, kCalibrDone = 21065, kCalibrStopped = 21067;

// Alarm events of the stages.
enum : std::uint32_t {
    kEvNoiseStarted = 34,
    kEvNoiseDone = 35,
    kEvNoiseStopped = 37,
    kEvPrelimStarted = 38,
    kEvPrelimDone = 39,
    kEvPrelimStopped = 41,
    kEvCalibrStarted = 42,
    kEvCalibrDone = 43,
    kEvCalibrStopped = 45,
};

// Bits of the calibration-state word.
constexpr std::int32_t kNoiseBit = 0x01, kNoiseBits = 0x07;
constexpr std::int32_t kPrelimBit = 0x10, kPrelimBits = 0x30;
constexpr std::int32_t kCalibrBit = 0x80;

constexpr std::uint32_t kSuspended = 0x40;
constexpr std::uint32_t kStartingBit = 0x40000000u;
constexpr std::uint32_t kModeMask = 0x3FFFFFFFu;
constexpr std::uint32_t kKeep = 0xFFFFFFFFu;

bool Passed(int r) { return r == CCalibrJudge::kPassed || r == CCalibrJudge::kPassedFlagged; }
bool Interrupted(int r) { return r == CCalibrJudge::kInterrupted || r == CCalibrJudge::kTooFew; }

} // namespace

CCalibrProcess::CCalibrProcess(const Services& s)
    : CLocCalc(s.hits, s.runOn)
    , calKernel_(s.kernel)
    , control_(s.control)
    , results_(s.results)
    , view_(s.view)
    , host_(s.host)
    , prompt_(s.prompt)
    , strings_(s.strings)
    , judge_(run_, s.view, s.prompt, s.strings)
{
    captionBase_ = Text(kCaptionBase);
    progressFormat_ = Text(kProgressFormat);
    caption_ = captionBase_;
    run_.active = 0;
}

CCalibrProcess::~CCalibrProcess()
{
    // A run closed while its emitter fires leaves no calibrator on.
    if (run_.active != 0)
        StopCalibrators();
    RestoreChannelSettings();
}

std::string CCalibrProcess::Text(std::uint32_t id) const { return strings_.get(id); }

// --- configuration and storages ------------------------------------------------------------

void CCalibrProcess::Configure(const CalibrConfig& config)
{
    config_ = config;
    run_.settings = TAG_CLB_SETTINGS::FromBytes(config.settings);
    TAG_LOC_GROUP group = Settings();
    group.SchemeType = LOC_CALIBR;
    group.Name = captionBase_;
    group.RunOnWindowOn = run_.settings.showPackRunOn != 0 ? 1 : 0;
    // The output options are the dialog's: the scheme's file does not keep them.
    group.WriteFile = std::uint8_t(config.writeFile != 0);
    group.KeepUnlocated = std::uint8_t(config.keepUnlocated != 0);
    group.OutputFile = config.outputFile;
    CLocCalc::Configure(group);
    SetConfigName(config.fileName);
    LoadGroupOptions();
}

// The pack-forming options the group shares with the location groups, which the location
// filter edits.
void CCalibrProcess::LoadGroupOptions()
{
    TAG_LOC_GROUP& group = settings_;
    const TAG_CLB_SETTINGS& s = run_.settings;
    group.AmpCheckOn = s.ampCriterionOn != 0 ? 1 : 0;
    group.AmpCheckDb = s.ampTolerance;
    group.MinGapOn = s.minDeltaTimeOn != 0 ? 1 : 0;
    group.MinGapUs = s.minDeltaTime;
    group.TimeReference = s.timeOnMaximum != 0 ? 1 : 0;
    group.DeadTimeOn = (s.deadTime & 0x80000000u) != 0 ? 1 : 0;
    group.DeadTimeUs = s.deadTime & 0x7FFFFFFFu;
    group.GateOn = std::int16_t(s.paramGateOn != 0);
    group.GateTrend = s.paramGateDir;
    group.GateFrom = s.paramGateFrom;
    group.GateTo = s.paramGateTo;
    group.GateInput = s.paramGateInput;
    group.GateChannel = s.paramGateChannel;
    // A calibration pack spreads over the distance between emitter and receivers.
    group.SpreadCheckOn = 0;
    packParams_ = CCalibrPackDetector::FromSettings(s);
}

void CCalibrProcess::ApplyGroupOptions()
{
    const TAG_LOC_GROUP& group = settings_;
    TAG_CLB_SETTINGS& s = run_.settings;
    s.ampCriterionOn = group.AmpCheckOn != 0 ? 1 : 0;
    s.ampTolerance = group.AmpCheckDb;
    s.minDeltaTimeOn = group.MinGapOn != 0 ? 1 : 0;
    s.minDeltaTime = group.MinGapUs;
    s.timeOnMaximum = group.TimeReference == 1 ? 1 : 0;
    s.deadTime = (group.DeadTimeUs & 0x7FFFFFFFu) | (group.DeadTimeOn != 0 ? 0x80000000u : 0u);
    s.paramGateOn = group.GateOn != 0 ? 1 : 0;
    s.paramGateDir = group.GateTrend;
    s.paramGateFrom = group.GateFrom;
    s.paramGateTo = group.GateTo;
    s.paramGateInput = group.GateInput;
    s.paramGateChannel = group.GateChannel;
    config_.writeFile = group.WriteFile;
    config_.keepUnlocated = group.KeepUnlocated;
    config_.outputFile = group.OutputFile;
    packParams_ = CCalibrPackDetector::FromSettings(s);
}

CalibrConfig CCalibrProcess::CurrentConfig() const
{
    CalibrConfig c = config_;
    c.settings = run_.settings.ToBytes();
    return c;
}

void CCalibrProcess::CalculateAll()
{
    UpdateMaxChan(control_.MaxChannel());
    if (!storagesMissing_) {
        std::vector<std::uint32_t> emitting;
        for (std::uint32_t c : emitters_)
            if (memberIndex_[c] >= 0)
                emitting.push_back(c);
        if (view_.PrepareStorages(channels_, memberIndex_, run_.settings, emitting) == 0)
            storagesMissing_ = true;
    }
    packParams_ = CCalibrPackDetector::FromSettings(run_.settings);
    ready_ = storagesMissing_ ? 0 : 1;
}

int CCalibrProcess::UpdateMaxChan(std::uint32_t channels)
{
    channels_ = channels;
    const int ok = CLocCalc::UpdateMaxChan(channels);
    const bool maps = RebuildChannelMaps();
    avgGain_ = 0;
    avgThreshold_ = 0;
    return ok != 0 && maps ? 1 : 0;
}

bool CCalibrProcess::RebuildChannelMaps()
{
    try {
        memberIndex_.assign(channels_, -1);
        emitterIndex_.assign(channels_, -1);
        fixedIndex_.assign(channels_, -1);
        auto build = [this](const std::vector<std::uint32_t>& list, std::vector<std::uint32_t>& out,
                            std::vector<std::int32_t>& index) {
            out.clear();
            for (std::uint32_t c : list)
                if (c < channels_ && index[c] < 0) {
                    index[c] = std::int32_t(out.size());
                    out.push_back(c);
                }
        };
        build(config_.lists[0], members_, memberIndex_);
        build(config_.lists[1], emitters_, emitterIndex_);
        build(config_.lists[2], fixed_, fixedIndex_);
        run_.members.assign(members_.size(), CalibrMember{});
        for (std::size_t i = 0; i < members_.size(); ++i) {
            run_.members[i].channel = members_[i];
            run_.members[i].emits = emitterIndex_[members_[i]] >= 0;
        }
        storage_.assign(members_.size(), {});
        emits_.assign(members_.size(), false);
        for (std::size_t i = 0; i < members_.size(); ++i)
            emits_[i] = run_.members[i].emits;
    } catch (const std::bad_alloc&) {
        memberIndex_.clear();
        emitterIndex_.clear();
        fixedIndex_.clear();
        members_.clear();
        emitters_.clear();
        fixed_.clear();
        run_.members.clear();
        storage_.clear();
        storagesMissing_ = true;
        prompt_.messageBox(Text(kNoMemory), {}, plat::MB_OK | plat::MB_ICONERROR);
        return false;
    }
    storagesMissing_ = false;
    return true;
}

void CCalibrProcess::ResetStorages(int all)
{
    if (all != 0)
        UpdateMaxChan(control_.MaxChannel());
    std::vector<std::uint32_t> emitting;
    for (std::uint32_t c : emitters_)
        if (memberIndex_[c] >= 0)
            emitting.push_back(c);
    if (storagesMissing_ || view_.PrepareStorages(channels_, memberIndex_, run_.settings, emitting) == 0) {
        storagesMissing_ = true;
        storage_.clear();
        return;
    }
    view_.ResetView();
    ResetCounters(1, 1);
    for (auto& hits : storage_)
        hits.clear();
    run_.seconds = 0;
    cycleTick_ = 0;
    emitter_ = NextEmitter(-1);
    reviewedEmitter_ = -1;
    recordedMarkers_.clear();
    recordedPrelim_ = false;
}

void CCalibrProcess::CloseWindows()
{
    host_.CloseWindows();
    // The run-on window went with them.
    sink_ = nullptr;
}

void CCalibrProcess::RefreshWindow() { view_.FillTable(1); }

std::vector<std::uint8_t> CCalibrProcess::ResultsConfig() const { return host_.ResultsConfig(); }

std::vector<std::uint8_t> CCalibrProcess::RunOnConfig() const { return host_.RunOnConfig(); }

void CCalibrProcess::PlaceWindows(const std::vector<std::uint8_t>& results, const std::vector<std::uint8_t>& runOn,
                                  std::uint32_t pageCount, std::int32_t page)
{
    host_.PlaceResults(results, pageCount, page);
    host_.PlaceRunOn(runOn, pageCount, page);
}

void CCalibrProcess::CreateOutputFile(const TAG_MEAS_HEADER& header)
{
    // No map or model describes the file's location: its head says calibration.
    CLocCalc::CreateOutputFile(header, LocFileGeometry{}, {});
}

std::int32_t CCalibrProcess::NextEmitter(std::int32_t after) const
{
    for (std::size_t i = std::size_t(std::max(after + 1, 0)); i < emitters_.size(); ++i) {
        const std::int32_t m = memberIndex_[emitters_[i]];
        if (m >= 0 && (run_.members[std::size_t(m)].state & kSuspended) == 0)
            return std::int32_t(i);
    }
    return -1;
}

std::int32_t CCalibrProcess::EmitterChannel() const
{
    return emitter_ >= 0 && std::size_t(emitter_) < emitters_.size() ? std::int32_t(emitters_[std::size_t(emitter_)])
                                                                      : -1;
}

// --- data --------------------------------------------------------------------------------

// Also while paused: the pulses fired before the pause switched the calibrator off are in the
// recording, and File > Open counts them.
void CCalibrProcess::OnCalibrData(int more)
{
    const std::uint32_t phase = results_.Phase();
    if (phase == 1 || phase == 3)
        ProcessData(0, more == 0 ? 1 : 0, 0);
}

void CCalibrProcess::ProcessData(std::uint32_t interval, int flush, int)
{
    if (storagesMissing_ || storage_.size() != members_.size())
        return;
    // The run's end takes its last hits between the kernel's notifications, while the data
    // thread goes on storing: the members' hits, the gate's values and the interval's lists
    // are copied whole, and worked on once the data thread may go on.
    bool gate = true;
    const bool reviewing = control_.SystemState() == 0;
    TAG_AETIME newest{0, 0};
    kernel_.ReadWhole([&] {
        const std::uint32_t kernelChannels = kernel_.H_GetMaxChannel();
        for (std::size_t m = 0; m < members_.size(); ++m) {
            if (members_[m] >= kernelChannels)
                continue;
            std::uint32_t count = 0;
            const TAG_EV_DATA_OUT* fresh = kernel_.D_GetEvData(members_[m], &count);
            if (fresh != nullptr && count > 0) {
                auto& hits = storage_[m];
                for (std::uint32_t i = 0; i < count; ++i) {
                    TAG_EV_DATA_OUT hit = fresh[i];
                    hit.reserved3 = 0;
                    hits.push_back(hit);
                    if (AeTimeAfter({hit.sec, std::int32_t(hit.usec)}, newest))
                        newest = {hit.sec, std::int32_t(hit.usec)};
                }
            }
        }
        if (reviewing) {
            std::uint32_t markers = 0;
            const std::uint32_t* words = kernel_.D_GetTimeMarkers(&markers);
            KeepRecordedMarkers(words, markers);
        }
        gate = GateResult(interval) != 0;
        HoldIntervalLists(true);
    });
    const bool viewOne = results_.Mode() == 0 && results_.View() == 1;
    CCalibrPackDetector detector(calKernel_, packParams_);
    CCalibrPackDetector::Sink sink;
    sink.addPack = [this, reviewing](TAG_EV_DATA_OUT* hits, std::uint32_t count, int) {
        if (hits != nullptr && count > 0 && reviewing) {
            PassRecordedMarkers({hits[0].sec, std::int32_t(hits[0].usec)}, false);
            RestartOnEmitterOrder(hits[0].channel);
            if (BeyondPrelimPacks(hits[0].channel))
                return 0;
        }
        if (FromAttemptBefore())
            return 0;
        const int taken = view_.AddPack(hits, count, 0);
        if (taken != 0 && hits != nullptr && count > 0 && hits[0].channel < emitterIndex_.size())
            reviewedEmitter_ = emitterIndex_[hits[0].channel];
        return taken;
    };
    sink.packNumber = [this] { return results_.packCounter; };
    sink.stored = [this, flush](const auto& storage, const auto& keepFrom) {
        WriteStoredHits(storage, keepFrom, flush);
    };
    detector.ProcessData(storage_, emits_, flush != 0, gate, viewOne, sink);
    // A call that wrote nothing leaves no copy for the next one.
    HoldIntervalLists(false);
    // No pack opens before the hits held for the next call, which lie within the wait for more
    // of the newest: the markers a second before it (whose texts the reading has met) pass.
    if (reviewing) {
        TAG_AETIME before = newest;
        before.sec = before.sec > 0 ? before.sec - 1 : 0;
        PassRecordedMarkers(before, flush != 0);
    }
}

// A live run goes through its emitters in their order, and a start or restart clears the
// statistics and begins again with the first one; the recording keeps no mark of that start
// unless the markers are on, but the calibrator goes back in the emitters' order with it. So a
// recording's evaluation starts again where a pack comes from an emitter before the one of the
// last pack it took, and ends with the attempt the live run ended with.
void CCalibrProcess::RestartOnEmitterOrder(std::uint32_t channel)
{
    if (channel >= emitterIndex_.size())
        return;
    const std::int32_t place = emitterIndex_[channel];
    if (place < 0 || reviewedEmitter_ < 0 || place >= reviewedEmitter_)
        return;
    results_.ClearStatistics(results_.Mode() == 0 ? 0 : 1);
    results_.packCounter = 0;
    reviewedEmitter_ = -1;
}

// Live, a (re)started attempt switches its first emitter on only once it has started: a pack
// that comes before was fired by the attempt before, and its hits may reach a loaded program
// late. File > Open gives such a pack to the attempt before too.
bool CCalibrProcess::FromAttemptBefore() const
{
    const bool starting = stage_ == kCalibrStarting || stage_ == kPrelimStarting;
    return starting && control_.SystemState() != 0 && control_.SystemType() == 1;
}

// The marker texts the live run inserts as its stages start and end are the recording's only
// mark of them: a marker of the block read waits until the evaluation reaches its time.
void CCalibrProcess::KeepRecordedMarkers(const std::uint32_t* words, std::uint32_t count)
{
    if (words == nullptr)
        return;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t* m = words + std::size_t(i) * 3;
        recordedMarkers_.push_back({{m[0], std::int32_t(m[1])}, m[2]});
    }
}

void CCalibrProcess::PassRecordedMarkers(const TAG_AETIME& upTo, bool all)
{
    while (!recordedMarkers_.empty() && (all || !AeTimeAfter(recordedMarkers_.front().time, upTo))) {
        const std::uint32_t number = recordedMarkers_.front().number;
        recordedMarkers_.pop_front();
        PassRecordedMarker(number);
    }
}

// Live, a preliminary calibration starts its statistics and pack numbers anew and takes a set
// number of packs of each emitter; the calibration that it goes on into starts them anew too.
void CCalibrProcess::PassRecordedMarker(std::uint32_t number)
{
    const std::string text = host_.MarkerText(number);
    if (text.empty())
        return;
    const bool prelimStarts = text == Text(kPrelimStarted) || text == Text(kPrelimAgain);
    const bool calibrationStarts = text == Text(kCalibrStarted);
    const bool prelimEnds = text == Text(kPrelimDone) || text == Text(kPrelimStopped);
    if (!prelimStarts && !(recordedPrelim_ && (calibrationStarts || prelimEnds)))
        return;
    if (prelimStarts || calibrationStarts) {
        results_.ClearStatistics(results_.Mode() == 0 ? 0 : 1);
        results_.packCounter = 0;
        reviewedEmitter_ = -1;
    }
    recordedPrelim_ = prelimStarts;
}

bool CCalibrProcess::BeyondPrelimPacks(std::uint32_t channel) const
{
    return recordedPrelim_ && results_.PacksOf(channel) >= AtLeastOne(run_.settings.testPulses);
}

void CCalibrProcess::WriteStoredHits(const std::vector<std::vector<TAG_EV_DATA_OUT>>& storage,
                                     const std::vector<std::size_t>& keepFrom, int last)
{
    if (!settings_.WriteFile && !settings_.RunOnWindowOn && !syncView_)
        return;
    std::fill(hitCounts_.begin(), hitCounts_.end(), 0u);
    for (std::size_t m = 0; m < storage.size() && m < members_.size(); ++m) {
        const std::uint32_t channel = members_[m];
        const std::vector<TAG_EV_DATA_OUT>& hits = storage[m];
        if (channel >= channelCount_ || !EnsureCapacity(channel, std::uint32_t(hits.size()), "CCalibrProcess"))
            continue;
        for (std::size_t i = 0; i < hits.size(); ++i) {
            TAG_EV_DATA_OUT hit = hits[i];
            // Hits that wait for the next call are written with it.
            if (i >= keepFrom[m])
                LocHit::SetMark(hit, std::uint16_t(LocHit::Mark(hit) | LocHit::kMarkHeld));
            hitBuffers_[channel][i] = hit;
        }
        hitCounts_[channel] = std::uint32_t(hits.size());
    }
    WriteLocatedEvents(last);
    // The storage stays the run's own: the buffers lent it for the writing only.
    std::fill(hitCounts_.begin(), hitCounts_.end(), 0u);
}

// --- kernel settings -----------------------------------------------------------------------

bool CCalibrProcess::CanDrive() const
{
    const std::uint16_t type = control_.SystemType();
    return (type == 0 || type == 1) && control_.SystemState() != 0;
}

// Also once the measurement has stopped: a calibrator the run switched on would fire on, and
// the next start would switch it on again.
void CCalibrProcess::StopCalibrators()
{
    const std::uint16_t type = control_.SystemType();
    if (type != 0 && type != 1)
        return;
    for (std::uint32_t c = 0; c < channels_; ++c)
        control_.StopCalibr(c);
    host_.RedrawChannelBox(channels_);
}

void CCalibrProcess::SetGain(std::int32_t gain)
{
    if (!CanDrive() || members_.empty())
        return;
    if (avgGain_ == 0) {
        std::int64_t sum = 0;
        for (std::uint32_t c : members_)
            sum += control_.ChannelGain(c);
        avgGain_ = std::int32_t(sum / std::int64_t(members_.size()));
    }
    setGain_ = gain == -1 ? avgGain_ : gain;
    for (std::uint32_t c : members_)
        control_.SetChannelGain(std::uint32_t(setGain_), c);
    control_.SetUpAllGain();
}

void CCalibrProcess::SetThreshold(float dB)
{
    if (control_.SystemState() == 0 || members_.empty())
        return;
    if (avgThreshold_ == 0) {
        double sum = 0;
        for (std::uint32_t c : members_)
            sum += control_.ChannelThreshold(c);
        avgThreshold_ = float(sum / double(members_.size()));
    }
    setThreshold_ = dB == -1.0f ? avgThreshold_ : dB;
    for (std::uint32_t c : members_)
        control_.SetChannelThreshold(setThreshold_, c);
}

void CCalibrProcess::SetCalibParams(std::int32_t amplitude)
{
    if (!CanDrive())
        return;
    const std::uint32_t a = amplitude == -1 ? run_.settings.emitAmplitude : std::uint32_t(amplitude);
    for (std::uint32_t c : members_)
        control_.SetCalibParams(c, a);
}

// Puts back only what the run saved before changing it: a run that never touched the gains
// or thresholds leaves the operator's per-channel values alone.
void CCalibrProcess::RestoreChannelSettings()
{
    if (!beforeNoiseTest_.empty()) {
        PutBackChannels();
        return;
    }
    if (avgGain_ != 0)
        SetGain(-1);
    if (avgThreshold_ != 0)
        SetThreshold(-1.0f);
    if (athSaved_ && control_.SystemState() != 0) {
        control_.SetAThParams(savedAthParams_);
        athSaved_ = false;
    }
}

void CCalibrProcess::KeepChannelsBeforeNoiseTest()
{
    // A test started again while its run goes on keeps what the first start found.
    if (!beforeNoiseTest_.empty() || control_.SystemState() == 0)
        return;
    for (std::uint32_t c : members_)
        beforeNoiseTest_.push_back(
            {c, control_.ChannelGain(c), control_.ChannelThresholdAdc(c), control_.ChannelThreshold(c)});
    keepFoundThreshold_ = false;
}

// Settings the kernel keeps for the next start are put back even when the measurement has
// stopped; only the modules' gains wait for a running system.
void CCalibrProcess::PutBackChannels()
{
    if (athSaved_) {
        // The test's automatic threshold steps no threshold after its channels are back.
        control_.SetAutoThreshold(0);
        control_.SetAThParams(savedAthParams_);
        athSaved_ = false;
    }
    if (beforeNoiseTest_.empty())
        return;
    // The gain first: a threshold the test found, in dB, is set on the channel's own gain.
    for (const ChannelSetting& c : beforeNoiseTest_)
        control_.SetChannelGain(c.gain, c.channel);
    if (control_.SystemState() != 0)
        control_.SetUpAllGain();
    // The operator's own threshold goes back as it was read, ADC units and dB: converted back
    // from its dB it would lose a unit whenever the dB stands a hair below those units.
    for (const ChannelSetting& c : beforeNoiseTest_) {
        if (keepFoundThreshold_)
            control_.SetChannelThreshold(foundThreshold_, c.channel);
        else
            control_.RestoreChannelThreshold(c.thresholdAdc, c.thresholdDb, c.channel);
    }
    beforeNoiseTest_.clear();
    keepFoundThreshold_ = false;
    avgGain_ = 0;
    avgThreshold_ = 0;
}

void CCalibrProcess::SetFlagBits(std::uint32_t mask, bool clear)
{
    for (CalibrMember& m : run_.members)
        m.state = clear ? (m.state & ~mask) : (m.state | mask);
}

// --- texts, markers and events -------------------------------------------------------------

void CCalibrProcess::Marker(std::uint32_t id, std::uint32_t markersOn)
{
    if (markersOn != 0)
        view_.InsertMarkerText(Text(id));
}

void CCalibrProcess::Event(std::uint32_t code) { control_.CommandProcessing(code); }

void CCalibrProcess::SetStateBits(std::int32_t bits) { control_.SetCalibrFlags(control_.CalibrFlags() | bits); }

void CCalibrProcess::ClearStateBits(std::int32_t bits) { control_.SetCalibrFlags(control_.CalibrFlags() & ~bits); }

void CCalibrProcess::ShowCaption(const std::string& tail)
{
    caption_ = captionBase_ + tail;
    host_.SetCaption(caption_);
}

void CCalibrProcess::SetStartingFlag(std::int32_t view)
{
    view_.SetRunState(kKeep, results_.Mode() | kStartingBit, view < 0 ? kKeep : std::uint32_t(view), kKeep);
}

void CCalibrProcess::ClearStartingFlag() { view_.SetRunState(kKeep, results_.Mode() & kModeMask, kKeep, kKeep); }

// --- stages --------------------------------------------------------------------------------

void CCalibrProcess::StartCalibr()
{
    run_.active = 0;
    lastPhase_ = 0;
    pausedFiring_ = false;
    run_.seconds = 0;
    cycleTick_ = 0;
    emitter_ = NextEmitter(-1);
    notWrittenAtStart_ = control_.HitsNotWritten();
    if (run_.settings.moduleEmission != 0) {
        if (emitter_ < 0) {
            prompt_.messageBox(Text(kNoEmitter), {}, plat::MB_OK | plat::MB_ICONERROR);
            return;
        }
        SetStartingFlag(-1);
    }
    run_.active = 1;
}

void CCalibrProcess::StartNoiseTest()
{
    const TAG_CLB_SETTINGS& s = run_.settings;
    if (s.noiseTestOn == 0)
        return;
    run_.active = 0;
    run_.seconds = 0;
    cycleTick_ = 0;
    emitter_ = NextEmitter(-1);
    results_.packCounter = 0;
    StopCalibrators();
    control_.SetAutoThreshold(0);
    captionSuffix_ = Text(kThresholdsSetup);
    ShowCaption(captionSuffix_);
    view_.SetNoiseLevels(-7, 0, 0, 0);
    SetStateBits(kNoiseBit);
    Marker(kNoiseStarted, s.noiseMarkers);
    Event(kEvNoiseStarted);
    if (s.noiseResetOnStart != 0) {
        SetFlagBits(7, true);
        view_.SetNoiseResult(-1, 0, 0, 0);
        for (std::uint32_t c : members_)
            view_.SetExcluded(c, 0);
    } else {
        view_.SetNoiseResult(-1, -1, 0, 0);
    }
    view_.FillTable(0);
    KeepChannelsBeforeNoiseTest();
    avgGain_ = 0;
    avgThreshold_ = 0;
    SetGain(std::int32_t(s.noiseTestGain));
    SetThreshold(50.0f);
    if (!athSaved_) {
        control_.GetAThParams(savedAthParams_);
        athSaved_ = true;
    }
    const int params[5] = {int(s.noiseAutoExcess), 0, int(s.noiseCountedTime), 1, 100};
    control_.SetAThParams(params);
    control_.SetAutoThreshold(1);
    countdown_ = 2;
    stage_ = kNoiseStarting;
    SetStartingFlag(0);
    run_.active = 1;
}

void CCalibrProcess::StartPrelimCalibr()
{
    const TAG_CLB_SETTINGS& s = run_.settings;
    if (control_.SystemType() != 1 || s.testOn == 0)
        return;
    run_.active = 0;
    run_.seconds = 0;
    cycleTick_ = 0;
    emitter_ = NextEmitter(-1);
    results_.ClearStatistics(0);
    results_.packCounter = 0;
    StopCalibrators();
    control_.SetAutoThreshold(0);
    SetCalibParams(-1);
    captionSuffix_ = Text(kTesting);
    ShowCaption(captionSuffix_);
    SetStateBits(kPrelimBit);
    Marker(kPrelimStarted, s.testMarkers);
    Event(kEvPrelimStarted);
    if (s.testResetOnStart != 0) {
        SetFlagBits(kSuspended, true);
        for (std::uint32_t c : members_)
            view_.SetSuspended(c, 0);
    }
    if (s.testGainMode == 1 || s.testGainMode == 2)
        SetGain(std::int32_t(s.testGain));
    if (s.testThresholdMode == 1)
        SetThreshold(float(s.testThreshold));
    else
        SetThreshold(setThreshold_ != 0 ? setThreshold_ : -1.0f);
    countdown_ = 2;
    stage_ = kPrelimStarting;
    SetStartingFlag(1);
    settle_ = 0;
    StartCalibr();
}

void CCalibrProcess::StartCalibration()
{
    StopCalibrators();
    results_.ClearStatistics(1);
    control_.SetAutoThreshold(0);
    SetCalibParams(-1);
    results_.packCounter = 0;
    SetStateBits(kCalibrBit);
    Event(kEvCalibrStarted);
    countdown_ = 2;
    stage_ = kCalibrStarting;
    StartCalibr();
}

void CCalibrProcess::Finish(bool stopWindow, bool announce)
{
    if (stage_ == kFinishing && announce) {
        Deactivate();
        return;
    }
    FinishRun(stopWindow, announce);
}

void CCalibrProcess::FinishRun(bool stopWindow, bool announce)
{
    control_.SetAutoThreshold(0);
    PutBackChannels();
    StopCalibrators();
    control_.UpdateViewBar();
    control_.StopLoc();
    if (stopWindow) {
        view_.SetRunState(0, kKeep, kKeep, kKeep);
        host_.SetPanelState(0, -1, -1, -1);
    }
    host_.RestoreProfile();
    if (!announce) {
        Deactivate();
        return;
    }
    stage_ = kFinishing;
    countdown_ = 2;
    ShowCaption(": " + Text(kFinishingText));
}

void CCalibrProcess::Deactivate()
{
    run_.active = 0;
    stage_ = kIdle;
    ClearStartingFlag();
    captionSuffix_.clear();
    ShowCaption({});
}

int CCalibrProcess::SetRunMode(int phase, int mode, int view, int flag)
{
    const std::uint32_t windowPhase = results_.Phase();
    const bool starting = windowPhase == 0 && phase == 1;
    const bool stopping = windowPhase == 1 && phase == 0;
    const std::int32_t bits = control_.CalibrFlags();
    const TAG_CLB_SETTINGS& s = run_.settings;
    const std::uint32_t windowMode = results_.Mode();
    if (control_.SystemState() == 1) {
        const std::uint32_t shownView = view == 0 || view == 1 ? std::uint32_t(view) : results_.View();
        if (windowMode == 0 && shownView == 0) {
            if (starting)
                Marker(kNoiseStarted, s.noiseMarkers);
            if (stopping) {
                if ((bits & kNoiseBits) != 0)
                    Event(kEvNoiseStopped);
                Marker(kNoiseStopped, s.noiseMarkers);
            }
        } else if (windowMode == 0) {
            if (starting)
                Marker(kPrelimStarted, s.testMarkers);
            if (stopping) {
                if ((bits & kPrelimBit) != 0)
                    Event(kEvPrelimStopped);
                Marker(kPrelimStopped, s.testMarkers);
            }
        } else {
            if (starting)
                Marker(kCalibrStarted, s.calibMarkers);
            if (stopping) {
                if ((bits & kCalibrBit) != 0)
                    Event(kEvCalibrStopped);
                Marker(kCalibrStopped, s.calibMarkers);
            }
        }
    } else if (stopping && windowMode == 1 && (bits & kCalibrBit) != 0) {
        Event(kEvCalibrStopped);
    }
    view_.SetRunState(std::uint32_t(phase), std::uint32_t(mode), std::uint32_t(view), std::uint32_t(flag));
    if (flag == 0 || flag == 1)
        run_.settings.compareStatistics = std::uint32_t(flag);
    if (phase == 0)
        ShowCaption({});
    return 1;
}

// At the operator's stop this comes before the modules stop, so that they hear the stop of the
// calibrator that fires, on the profile it was switched on in. Under a judgement's box the run
// ends as the step ends it there.
void CCalibrProcess::EndWithMeasurement()
{
    if (run_.asking) {
        if (!run_.endedWhileAsking) {
            run_.endedWhileAsking = true;
            Finish(true, false);
        }
        return;
    }
    if (run_.active != 0)
        Finish(false, false);
}

// --- the one-second step -------------------------------------------------------------------

void CCalibrProcess::Step()
{
    if (run_.active == 0) {
        // Under a judgement's box only the measurement's end reaches the run: it ends the run
        // there and then, panel and all, for the answer can no longer go on with it.
        if (run_.asking && !run_.endedWhileAsking && control_.SystemState() == 0) {
            run_.endedWhileAsking = true;
            Finish(true, false);
        }
        return;
    }
    const std::uint32_t state = control_.SystemState();
    if (state == 3)
        return;
    // The measurement ended the run; the panel is the frame's, which keeps a noise test armed
    // for the next measurement.
    if (state == 0) {
        Finish(false, false);
        return;
    }
    const std::uint32_t phase = results_.Phase();
    if (phase == 0) {
        if (stage_ == kFinishing)
            Deactivate();
        else
            Finish(true, true);
        return;
    }
    if (control_.FileViewBusy())
        return;
    if (phase == 3) {
        PauseEmitter();
        lastPhase_ = 3;
        return;
    }
    if (results_.Starting()) {
        if (countdown_ > 0) {
            const int dots = countdown_ > 2 ? 0 : 2 - countdown_;
            ShowCaption(captionSuffix_ + std::string(std::size_t(dots), '.'));
            --countdown_;
            return;
        }
        ShowCaption(captionSuffix_ + "..");
        if (stage_ == kFinishing) {
            FinishRun(true, true);
            return;
        }
        if ((stage_ == kPrelimStarting || stage_ == kCalibrStarting) && control_.SystemType() == 1 && emitter_ >= 0) {
            SwitchEmitter();
            if (run_.settings.emitCycle > 1)
                cycleTick_ = 1;
            settle_ = 2;
            lastPhase_ = 1;
        }
        stage_ = kIdle;
        ClearStartingFlag();
        return;
    }
    const std::uint32_t mode = results_.Mode();
    const std::uint32_t view = results_.View();
    if (mode == 0 && view == 0)
        NoiseTick();
    else if ((mode == 0 && view == 1 && control_.SystemType() == 1) || mode != 0)
        EmitterTick();
}

// A pause switches off the emitter's calibrator only when it fires, and the continue switches
// on only what the pause switched off: between two emissions of a cycle, or before the start
// display has switched it on, a toggle would leave it firing through the pause and off after.
void CCalibrProcess::PauseEmitter()
{
    const std::int32_t channel = EmitterChannel();
    if (lastPhase_ != 1 || pausedFiring_ || channel < 0 || !control_.CalibratorOn(std::uint32_t(channel)))
        return;
    control_.StopCalibr(std::uint32_t(channel));
    host_.RedrawChannelBox(std::uint32_t(channel));
    pausedFiring_ = true;
    settle_ = 2;
}

void CCalibrProcess::SwitchEmitter()
{
    const std::int32_t channel = EmitterChannel();
    if (channel >= 0) {
        control_.SwitchCalibr(std::uint32_t(channel));
        host_.RedrawChannelBox(std::uint32_t(channel));
    }
}

void CCalibrProcess::NoiseTick()
{
    const TAG_CLB_SETTINGS& s = run_.settings;
    if (run_.seconds > 0) {
        const CCalibrJudge::NoiseSummary sum = judge_.CollectNoiseStatistics(calKernel_, s.noiseCountedTime);
        lastMeanAsl_ = sum.meanAsl;
        view_.SetNoiseLevels(-1, sum.meanAsl, sum.meanStd, 0);
        view_.SetNoiseLevels(-2, sum.zAsl, sum.zStd, 0);
    } else {
        view_.SetNoiseLevels(-3, 0, 0, 0);
    }
    const std::uint32_t duration = AtLeastOne(s.noiseDuration);
    const std::uint32_t before = std::uint32_t(run_.seconds);
    ++run_.seconds;
    if (before <= duration) {
        judge_.UpdateNoiseQuality(false);
        const unsigned percent = unsigned(std::uint64_t(before) * 100 / duration);
        ShowCaption(captionSuffix_ + plat::format(": [%3u%%]", percent));
        return;
    }

    control_.SetAutoThreshold(0);
    int r = CCalibrJudge::kPassed;
    if (s.aslCheckOn != 0)
        do
            r = judge_.EvalNoiseTest(true);
        while (r >= 0 && run_.active != 0);
    if (r == CCalibrJudge::kPassed && s.stdCheckOn != 0 && run_.active != 0)
        do
            r = judge_.EvalNoiseTest(false);
        while (r >= 0 && run_.active != 0);
    // The measurement ended under a question, and the run with it.
    if (run_.active == 0)
        return;

    if (Interrupted(r)) {
        SetFlagBits(7, false);
        judge_.UpdateNoiseQuality(true);
        SetStateBits(kNoiseBit);
        Marker(kNoiseStopped, s.noiseMarkers);
        Event(kEvNoiseStopped);
        if (stage_ == kFinishing)
            Deactivate();
        else
            Finish(true, true);
        return;
    }
    if (r == CCalibrJudge::kRepeat) {
        run_.seconds = 0;
        SetStateBits(kNoiseBit);
        Marker(kNoiseAgain, s.noiseMarkers);
        Event(kEvNoiseStarted);
        if (s.noiseResetOnRepeat != 0) {
            SetFlagBits(7, true);
            for (std::uint32_t c : members_)
                view_.SetExcluded(c, 0);
        }
        control_.SetAutoThreshold(1);
        judge_.UpdateNoiseQuality(true);
        return;
    }

    judge_.UpdateNoiseQuality(true);
    Event(kEvNoiseDone);
    Marker(kNoiseDone, s.noiseMarkers);
    ClearStateBits(kNoiseBits);
    if (s.thresholdAfterTest == 1) {
        SetThreshold(float(s.thresholdExcess) + lastMeanAsl_);
    } else if (s.thresholdAfterTest == 2) {
        SetThreshold(float(s.thresholdAbsolute));
    } else {
        SetThreshold(-1.0f);
        avgThreshold_ = 0;
    }
    if (control_.SystemType() == 1 && s.autoStartTest != 0 && s.testOn != 0) {
        StartPrelimCalibr();
        host_.SetPanelState(-1, -1, 1, -1);
        return;
    }
    if (s.thresholdAfterTest != 0) {
        avgThreshold_ = setThreshold_;
        keepFoundThreshold_ = setThreshold_ != 0;
        foundThreshold_ = setThreshold_;
    }
    if (stage_ == kFinishing)
        Deactivate();
    else
        Finish(true, true);
}

void CCalibrProcess::EmitterTick()
{
    const std::uint32_t phase = results_.Phase();
    const TAG_CLB_SETTINGS& s = run_.settings;
    if (lastPhase_ == 3 && pausedFiring_) {
        pausedFiring_ = false;
        SwitchEmitter();
        settle_ = 2;
    }
    const bool last = NextEmitter(emitter_) < 0;
    const std::uint32_t mode = results_.Mode();
    const std::uint32_t n = AtLeastOne(mode == 0 ? s.testPulses : s.emitCount);
    const bool done = std::int64_t(n) < std::int64_t(run_.seconds) + (last ? 0 : 2);

    if (s.emitCycle > 1) {
        if (cycleTick_ == 0) {
            SwitchEmitter();
            cycleTick_ = 1;
            lastPhase_ = phase;
            return;
        }
        ++cycleTick_;
        if (cycleTick_ == 2 && EmitterChannel() >= 0)
            control_.StopCalibr(std::uint32_t(EmitterChannel()));
        if (std::uint32_t(cycleTick_) + 1 <= s.emitCycle) {
            lastPhase_ = phase;
            return;
        }
        cycleTick_ = 0;
    } else if (done && EmitterChannel() >= 0) {
        control_.StopCalibr(std::uint32_t(EmitterChannel()));
    }

    if (emitter_ >= 0) {
        const std::uint32_t count = std::uint32_t(std::max<std::size_t>(emitters_.size(), 1));
        const std::uint64_t progress =
            (std::uint64_t(emitter_) * n + std::uint64_t(run_.seconds) + 1) * 100 / (std::uint64_t(n) * count);
        if (!(last && std::uint32_t(run_.seconds) + 1 > n))
            ShowCaption(captionSuffix_ +
                        plat::format(progressFormat_, view_.ChannelName(std::uint32_t(EmitterChannel())),
                                     unsigned(run_.seconds + 1), unsigned(progress)));
    }
    if (!done) {
        ++run_.seconds;
        lastPhase_ = phase;
        return;
    }
    EmitterDone(phase);
}

void CCalibrProcess::EmitterDone(std::uint32_t phase)
{
    const TAG_CLB_SETTINGS& s = run_.settings;
    const bool prelim = results_.Mode() == 0;
    if (prelim && emitter_ >= 0) {
        if (settle_ > 0) {
            --settle_;
            lastPhase_ = phase;
            return;
        }
        const std::uint32_t channel = std::uint32_t(EmitterChannel());
        const int r = judge_.EvalPrelimCalibr(memberIndex_[channel], results_.GetChannelPackState(channel));
        // The measurement ended under the question, and the run with it.
        if (run_.active == 0)
            return;
        if (Interrupted(r)) {
            SetStateBits(kPrelimBit);
            Marker(kPrelimStopped, s.testMarkers);
            Event(kEvPrelimStopped);
            if (stage_ == kFinishing)
                Deactivate();
            else
                Finish(true, true);
            lastPhase_ = phase;
            return;
        }
        if (r == CCalibrJudge::kRepeat) {
            SetStateBits(kPrelimBit);
            Marker(kPrelimAgain, s.testMarkers);
            Event(kEvPrelimStarted);
            if (s.testResetOnRepeat != 0)
                SetFlagBits(kSuspended, true);
            StartPrelimCalibr();
            lastPhase_ = phase;
            return;
        }
        if (!Passed(r)) {
            view_.FillTable(0);
            host_.ShowChannelInfo(channel);
        }
    }

    const std::int32_t lastChannel = EmitterChannel();
    run_.seconds = 0;
    emitter_ = NextEmitter(emitter_);
    if (emitter_ >= 0) {
        if (s.emitCycle == 1) {
            SwitchEmitter();
            settle_ = 2;
        }
        lastPhase_ = phase;
        return;
    }
    if (lastChannel >= 0)
        control_.StopCalibr(std::uint32_t(lastChannel));
    if (prelim)
        AllEmittersDone(std::uint32_t(std::max(lastChannel, 0)));
    else
        JudgeCalibration();
    lastPhase_ = phase;
}

void CCalibrProcess::AllEmittersDone(std::uint32_t)
{
    const TAG_CLB_SETTINGS& s = run_.settings;
    Event(kEvPrelimDone);
    ClearStateBits(kPrelimBits);
    Marker(kPrelimDone, s.testMarkers);
    control_.SetAutoThreshold(0);
    StopCalibrators();
    control_.UpdateViewBar();
    control_.StopLoc();
    if (s.autoStartCalibration != 0) {
        countdown_ = 2;
        stage_ = kCalibrStarting;
        host_.SetPanelState(-1, 1, -1, -1);
        host_.StartCalibrationCommand();
        return;
    }
    PutBackChannels();
    view_.SetRunState(0, kKeep, kKeep, kKeep);
    host_.SetPanelState(0, -1, -1, -1);
    host_.RestoreProfile();
    stage_ = kFinishing;
    countdown_ = 2;
    ShowCaption(": " + Text(kFinishingText));
}

void CCalibrProcess::JudgeCalibration()
{
    const TAG_CLB_SETTINGS& s = run_.settings;
    results_.ComputeQualities();
    CCalibrJudge::QualityTables tables(members_.size());
    for (std::size_t i = 0; i < members_.size(); ++i) {
        for (int k = 0; k < 7; ++k)
            tables[i][std::size_t(k)] = results_.ParamQuality(k, members_[i]);
        tables[i][7] = results_.TotalQuality(members_[i]);
    }
    int r = CCalibrJudge::kPassed;
    bool excluded = false;
    while ((r = judge_.EvalCalibration(tables)) >= 0 && run_.active != 0)
        excluded = true;
    // The measurement ended under the question, and the run with it.
    if (run_.active == 0)
        return;
    // Statistics gathered with a channel that has since been excluded are judged again.
    if (Passed(r) && excluded)
        r = CCalibrJudge::kRepeat;

    if (Interrupted(r)) {
        SetStateBits(kCalibrBit);
        Event(kEvCalibrStopped);
        Marker(kCalibrStopped, s.calibMarkers);
        countdown_ = 2;
        stage_ = kCalibrStarting;
        Finish(true, true);
        return;
    }
    if (r == CCalibrJudge::kRepeat) {
        SetStateBits(kCalibrBit);
        Marker(kCalibrStarted, s.calibMarkers);
        control_.UpdateViewBar();
        StartCalibration(); // announces the calibration's start again
        return;
    }
    Event(kEvCalibrDone);
    Marker(kCalibrDone, s.calibMarkers);
    TellPartlyRecorded();
    ClearStateBits(kPrelimBit | kCalibrBit);
    countdown_ = 2;
    stage_ = kPrelimStarting;
    // Without the restore the operator keeps what the calibration ran on.
    if (s.restoreGainThreshold == 0)
        beforeNoiseTest_.clear();
    Finish(true, true);
    if (s.restoreGainThreshold != 0)
        RestoreChannelSettings();
}

// A calibration whose hits the data file could not all take is accomplished live, but its
// recording cannot give the same result on review: the result files and the operator are told
// so once, at the accomplishment.
void CCalibrProcess::TellPartlyRecorded()
{
    if (control_.HitsNotWritten() <= notWrittenAtStart_)
        return;
    Marker(kPartlyRecorded, run_.settings.calibMarkers);
    prompt_.messageBox(Text(kPartlyRecorded), {}, plat::MB_OK | plat::MB_ICONWARNING);
}
