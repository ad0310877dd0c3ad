#pragma once

#include "main/calibration/TagClbSettings.h"

#include "common/TagEvDataOut.h"

#include <array>
#include <cstdint>
#include <vector>

class ICalibrKernel;

// What the calibration results window stores and computes, without the window: the noise
// results per member, the emitter-receiver statistics of the packs (counts, and the running
// mean, median and deviation of six hit parameters) in two sets (0 the calibration test,
// 1 the calibration), the raw values they come from, and the qualities derived from them.
// Raw blocks exist for the emitting members only; every count, index and pack number is
// bounded by the storages, so that no pack can write outside them.
class CCalibrResults {
public:
    static constexpr int kParams = 7;     // N, ATI, A, E, Dur, Count, RT
    static constexpr int kSets = 3;       // the third only for mode 2, which takes no pack
    static constexpr int kPlanes = 4;     // mean, median, deviation, mean of squares
    static constexpr int kRawRows = 7;    // parameters 1 to 6, then the flags
    static constexpr float kNearZero = 0.001f;
    static constexpr std::uint32_t kMinCount = 3;
    static constexpr std::uint32_t kValid = 8;
    static constexpr std::uint32_t kMaxPacks = 200; // the most emissions the options allow

    enum Statistic { Mean = 0, Median = 1, Variation = 2 };

    struct PairQuality {
        bool computed = false; // a pair was taken
        bool silent = false;   // every pair taken was silent (text "...")
        float value = 0;
    };

    explicit CCalibrResults(const ICalibrKernel& kernel);

    // channelMap: one entry per channel of the system, -1 for a channel that is no member.
    // emitting: the channels selected for calibration (the run's emitters).
    bool PrepareStorages(std::uint32_t channels, const std::vector<std::int32_t>& channelMap,
                         const TAG_CLB_SETTINGS& settings, const std::vector<std::uint32_t>& emitting);
    void ResetView();
    // Out-of-range arguments leave their item unchanged; returns the comparison flag given.
    std::uint32_t SetRunState(std::uint32_t phase, std::uint32_t modeWord, std::uint32_t view, std::uint32_t compare);
    // Files one pack (the emitter's hit first); 1 taken, 0 refused. The caller's records get
    // the time changes and the amplitude-overflow flag.
    int AddPack(TAG_EV_DATA_OUT* hits, std::uint32_t count, int set);
    // The packs of the emitter on `channel` in the set that packs go to now (0 for a channel
    // that emits for no set).
    std::uint32_t PacksOf(std::uint32_t channel) const;
    void ClearStatistics(int set);
    void RefineStatistics(int set);
    void ComputeQualities();

    void SetExcluded(std::uint32_t channel, std::uint32_t value);
    void SetSuspended(std::uint32_t channel, int on);
    void SetNoiseLevels(std::int32_t target, float asl, float std);
    void SetNoiseResult(std::int32_t channel, std::int32_t status, float aslQuality, float stdQuality);
    std::uint32_t GetChannelPackState(std::uint32_t channel) const;

    PairQuality PairQualityOf(std::uint32_t b, int p, int s) const;

    // Read access for the table and the run.
    std::uint32_t MemberCount() const { return n_; }
    std::uint32_t ChannelCount() const { return channels_; }
    std::int32_t MemberOf(std::uint32_t channel) const;
    std::uint32_t ChannelOf(std::uint32_t member) const { return memberChannels_[member]; }
    std::uint32_t Mode() const { return modeWord_ & 0x3FFFFFFFu; }
    std::uint32_t ModeWord() const { return modeWord_; }
    const TAG_CLB_SETTINGS& Settings() const { return settings_; }
    // A stage's start display runs (bit 30 of the mode word).
    bool Starting() const { return (modeWord_ & 0x40000000u) != 0; }
    std::uint32_t View() const { return view_; }
    std::uint32_t Phase() const { return phase_; }
    std::uint32_t Compare() const { return compare_; }
    std::uint32_t PackLimit() const { return k_; }
    bool HasSet(int set) const;
    std::uint32_t Count(int set, std::uint32_t e, std::uint32_t r) const;
    float Value(int set, int p, int plane, std::uint32_t e, std::uint32_t r) const;
    // The raw entry of pack m; 0 for an emitter without a raw block.
    float Raw(int set, std::uint32_t e, std::uint32_t r, int row, std::uint32_t m) const;
    float Asl(std::uint32_t member) const { return asl_[member]; }
    float Std(std::uint32_t member) const { return std_[member]; }
    std::uint32_t NoiseStatus(std::uint32_t member) const { return noiseStatus_[member]; }
    float AslQuality(std::uint32_t member) const { return aslQuality_[member]; }
    float StdQuality(std::uint32_t member) const { return stdQuality_[member]; }
    const std::array<float, 2>& MeansRow() const { return means_; }
    const std::array<float, 2>& SigmaRow() const { return sigmas_; }
    float ParamQuality(int p, std::uint32_t channel) const { return paramQuality_[p][channel]; }
    float TotalQuality(std::uint32_t channel) const { return total_[channel]; }
    float ParamMean(int p) const { return paramMeans_[p]; }
    std::uint32_t SelectionState(std::uint32_t channel) const { return selection_[channel]; }
    std::uint32_t Excluded(std::uint32_t channel) const { return excluded_[channel]; }
    std::uint32_t packCounter = 0;

    // The bytes the storages hold, for the memory goal.
    std::size_t StorageBytes() const;
    // The bytes the last PrepareStorages asked for (what a failure reports).
    std::size_t RequestedBytes() const { return requested_; }

private:
    struct Set {
        std::vector<std::uint32_t> counts;             // n x n
        std::vector<float> planes[kParams];            // [1..6]: 4 planes of n x n
        std::vector<std::vector<float>> raw;           // per member: n x 7 x K, empty for non-emitters
    };
    // The set that the run state files packs in; -1 none.
    int PackSet() const;
    float& Plane(int set, int p, int plane, std::uint32_t e, std::uint32_t r);
    float* RawRow(int set, std::uint32_t e, std::uint32_t r, int row);
    void FreeStorages();
    double ValueOf(const TAG_EV_DATA_OUT& hit, const TAG_EV_DATA_OUT& first, int p, double ampDb, bool isFirst) const;
    void UpdateEntry(int set, std::uint32_t e, std::uint32_t r, int p, float v, std::uint32_t m);
    static float MedianOf(std::vector<float>& values);

    const ICalibrKernel& kernel_;
    TAG_CLB_SETTINGS settings_{};
    std::uint32_t channels_ = 0, n_ = 0, k_ = 0;
    std::vector<std::uint32_t> memberChannels_;
    std::vector<std::int32_t> channelMembers_;
    Set sets_[kSets];
    std::vector<float> scratch_;
    std::vector<float> asl_, std_, aslQuality_, stdQuality_;
    std::vector<std::uint32_t> noiseStatus_;
    std::array<float, 2> means_{}, sigmas_{};
    std::vector<float> paramQuality_[kParams];
    std::vector<float> total_;
    std::array<float, kParams> paramMeans_{}, weights_{};
    std::vector<std::uint32_t> excluded_, selection_;
    std::uint32_t modeWord_ = 0, view_ = 0, phase_ = 0, compare_ = 0;
    std::size_t requested_ = 0;
};
