#pragma once

#include "main/calibration/CCalibrJudge.h"
#include "main/calibration/CCalibrPackDetector.h"
#include "main/calibration/CalibrRunState.h"
#include "main/location/CLocCalc.h"
#include "main/location/ICalibrProcess.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

class CCalibrResults;
class ICalibrControl;
class ICalibrKernel;
class ICalibrRunHost;
class ICalibrView;

namespace plat {
class IUserPrompt;
class StringTable;
} // namespace plat

// The calibration run: a location group of its own kind that tests the members' noise, then
// lets each emitter fire its calibrator while the others listen, and judges what it heard.
// It drives the kernel's gains, thresholds, automatic threshold and calibrators, hands the
// packs of the emitted pulses to the results and is stepped once a second by the frame's
// timer. Everything runs on the user-interface thread.
class CCalibrProcess final : public CLocCalc, public ICalibrProcess {
public:
    // Stage word values.
    static constexpr std::int32_t kIdle = 0;
    static constexpr std::int32_t kNoiseStarting = 1;
    static constexpr std::int32_t kPrelimStarting = 0x10;
    static constexpr std::int32_t kCalibrStarting = 0x80;
    static constexpr std::int32_t kFinishing = 0x8000;

    struct Services {
        ILocKernel& hits;
        ICalibrKernel& kernel;
        ICalibrControl& control;
        CCalibrResults& results;
        ICalibrView& view;
        ICalibrRunHost& host;
        plat::IUserPrompt& prompt;
        const plat::StringTable& strings;
        // The pack run-on window, when the scheme shows one.
        ILocGroupSink* runOn = nullptr;
    };

    explicit CCalibrProcess(const Services& services);
    ~CCalibrProcess() override;

    // --- ICalibrProcess ---
    void Configure(const CalibrConfig& config) override;
    CalibrConfig CurrentConfig() const override;
    void CalculateAll() override;
    int UpdateMaxChan(std::uint32_t channels) override;
    void CloseWindows() override;
    void ResetStorages(int all) override;
    void SetSyncView(int on) override { CLocCalc::SetSyncView(on); }
    void OnCalibrData(int more) override;
    void Step() override;
    void RefreshWindow() override;
    void StartCalibration() override;
    void StartNoiseTest() override;
    void StartPrelimCalibr() override;
    int SetRunMode(int phase, int mode, int view, int flag) override;
    void EndWithMeasurement() override;
    // Unlocated calibration hits are not written to a location output file.
    // The packs (and, when kept, the hits no pack took) go to the group's output file.
    int WriteFile() const override { return Settings().WriteFile; }
    void CreateOutputFile(const TAG_MEAS_HEADER& header) override;
    void RewriteOutputHeader(const TAG_MEAS_HEADER& header) override { CLocCalc::RewriteOutputHeader(header); }
    // The windows are the frame's: their page records come and go through the host.
    std::vector<std::uint8_t> ResultsConfig() const override;
    std::vector<std::uint8_t> RunOnConfig() const override;
    void PlaceWindows(const std::vector<std::uint8_t>& results, const std::vector<std::uint8_t>& runOn,
                      std::uint32_t pageCount, std::int32_t page) override;
    CLocCalc* LocGroup() override { return this; }
    void ApplyGroupOptions() override;

    // --- CLocCalc ---
    void ProcessData(std::uint32_t interval, int flush, int relocate) override;
    int LocateRecords(std::uint32_t, TAG_EV_DATA_OUT*) override { return 0; }

    // Read access for the windows and tests.
    const CalibrRunState& Run() const { return run_; }
    const TAG_CLB_SETTINGS& ClbSettingsOf() const { return run_.settings; }
    std::int32_t Stage() const { return stage_; }
    std::int32_t Emitter() const { return emitter_; }
    std::int32_t EmitterChannel() const;
    std::int32_t CycleTick() const { return cycleTick_; }
    const std::string& Caption() const { return caption_; }
    bool StoragesMissing() const { return storagesMissing_; }
    const std::vector<std::uint32_t>& Members() const { return members_; }
    const std::vector<std::uint32_t>& Emitters() const { return emitters_; }

private:
    // The group's common location options from the settings, and back.
    void LoadGroupOptions();
    // The members' stored hits, the packs of this call marked, into the group's hit buffers,
    // and out to the file, the run-on window and the synchronous view; the hits kept for the
    // next call go with it.
    // A recording's pack from an emitter before the last one's starts the run's evaluation again.
    void RestartOnEmitterOrder(std::uint32_t channel);
    // Live, a pack that comes while an attempt starts was fired by the attempt before.
    bool FromAttemptBefore() const;
    // A recording's stages as its marker texts name them: the markers of the block read, and
    // those up to a time passed in order.
    void KeepRecordedMarkers(const std::uint32_t* words, std::uint32_t count);
    void PassRecordedMarkers(const TAG_AETIME& upTo, bool all);
    void PassRecordedMarker(std::uint32_t number);
    // Under review, a pack of a preliminary stage beyond the packs of its emitter that the
    // live stage took.
    bool BeyondPrelimPacks(std::uint32_t channel) const;
    void TellPartlyRecorded();
    void WriteStoredHits(const std::vector<std::vector<TAG_EV_DATA_OUT>>& storage,
                         const std::vector<std::size_t>& keepFrom, int last);
    bool RebuildChannelMaps();
    std::int32_t NextEmitter(std::int32_t after) const;
    void StartCalibr();
    void StopCalibrators();
    bool CanDrive() const;
    void SetGain(std::int32_t gain);
    void SetThreshold(float dB);
    void SetCalibParams(std::int32_t amplitude);
    void RestoreChannelSettings();
    // Each member's gain and threshold as the noise test found them, and the kernel's
    // automatic-threshold parameters, are put back when the run that the test began ends,
    // however it ends, so that no later measurement runs on the test's settings.
    void KeepChannelsBeforeNoiseTest();
    void PutBackChannels();
    void SetFlagBits(std::uint32_t mask, bool clear);
    void Finish(bool stopWindow, bool announce);
    void FinishRun(bool stopWindow, bool announce);
    void Deactivate();
    void NoiseTick();
    void EmitterTick();
    void EmitterDone(std::uint32_t phase);
    void AllEmittersDone(std::uint32_t lastChannel);
    void JudgeCalibration();
    void SwitchEmitter();
    void PauseEmitter();

    void Marker(std::uint32_t id, std::uint32_t markersOn);
    void Event(std::uint32_t code);
    void SetStateBits(std::int32_t bits);
    void ClearStateBits(std::int32_t bits);
    void ShowCaption(const std::string& tail);
    std::string Text(std::uint32_t id) const;
    void ClearStartingFlag();
    void SetStartingFlag(std::int32_t view);
    // A count of the settings that is used as a divisor or a limit: 0 counts as 1.
    static std::uint32_t AtLeastOne(std::uint32_t value) { return value == 0 ? 1 : value; }

    ICalibrKernel& calKernel_;
    ICalibrControl& control_;
    CCalibrResults& results_;
    ICalibrView& view_;
    ICalibrRunHost& host_;
    plat::IUserPrompt& prompt_;
    const plat::StringTable& strings_;

    CalibrConfig config_;
    CalibrRunState run_;
    CCalibrJudge judge_;
    CCalibrPackDetector::Params packParams_{};
    std::vector<std::vector<TAG_EV_DATA_OUT>> storage_; // per member, waiting for a pack
    std::vector<bool> emits_;

    std::uint32_t channels_ = 0;
    float avgThreshold_ = 0, setThreshold_ = 0;
    std::int32_t avgGain_ = 0, setGain_ = 0;
    int savedAthParams_[5] = {};
    bool athSaved_ = false;
    struct ChannelSetting {
        std::uint32_t channel = 0;
        std::uint32_t gain = 0;
        std::uint32_t thresholdAdc = 0;
        float thresholdDb = 0;
    };
    std::vector<ChannelSetting> beforeNoiseTest_;
    // A passed test that ended its run leaves the threshold it set, when the settings ask
    // for one, on the members' own gains.
    bool keepFoundThreshold_ = false;
    float foundThreshold_ = 0;
    std::vector<std::uint32_t> members_, emitters_, fixed_;
    std::vector<std::int32_t> memberIndex_, emitterIndex_, fixedIndex_;
    std::int32_t emitter_ = -1;
    // The place in the emitters' order of the last pack the evaluation of a recording took.
    std::int32_t reviewedEmitter_ = -1;
    // A recording's time markers not yet passed by its evaluation, oldest first, and whether
    // the last stage marker passed started a preliminary calibration.
    struct RecordedMarker {
        TAG_AETIME time;
        std::uint32_t number;
    };
    std::deque<RecordedMarker> recordedMarkers_;
    bool recordedPrelim_ = false;
    // The data file's hits not written when the stage started.
    std::uint64_t notWrittenAtStart_ = 0;
    std::int32_t stage_ = kIdle;
    std::int32_t countdown_ = 0;
    std::int32_t settle_ = 0;
    std::int32_t cycleTick_ = 0;
    std::uint32_t lastPhase_ = 0;
    // The pause switched off the emitter's calibrator, which the continue switches on again.
    bool pausedFiring_ = false;
    bool storagesMissing_ = true;
    float lastMeanAsl_ = 0;
    std::string captionBase_, captionSuffix_, progressFormat_, caption_;
};
