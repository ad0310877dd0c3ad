#pragma once

#include "kernel/data/CDataFileLoader.h"
#include "kernel/data/CDeferredHitStatistics.h"
#include "kernel/data/CHitStatistics.h"
#include "kernel/data/CReplayPacer.h"
#include "kernel/data/HitRun.h"
#include "kernel/data/LoadedRecord.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class BinaryFile;
class CDataMan;
class IDataHardware;
class IDataKernel;
class CMarkerTexts;
struct TAG_EV_DATA_OUT;
namespace plat {
class IClock;
}

// What every data-file loader of the data manager shares, so that each starts and ends alike:
// the refusal of a loader while another runs
// on the same thread, the data manager's lock held for the whole pass, the read buffer, the
// count of skipped records, one report of a read error, and the hit statistics of the last
// file read.
class CLoadContext {
public:
    // What one loader call works with.
    struct Pass {
        explicit Pass(BinaryFile& f) : file(f), reader(f) {}

        BinaryFile& file;
        CDataFileLoader reader;
        bool location = false;
        bool locationOnly = false; // the hits go to location alone, not to the windows' storages
        bool history = false;
        bool avgClock = false;
        bool averagesSeen = false; // an averaged record was replayed
        std::uint32_t coordFlags = 0;
        CMarkerTexts* markerTexts = nullptr;
        std::unique_ptr<CReplayPacer> pacer;
    };

    // kernel and hardware: the data manager's, asked for every record of a file.
    CLoadContext(CDataMan& dataMan, IDataKernel* kernel, IDataHardware* hardware)
        : dm_(dataMan), kernel_(kernel), hardware_(hardware)
    {
    }

    void SetReplayClock(const plat::IClock* clock, std::function<void(std::chrono::nanoseconds)> sleep);
    IDataKernel& Kernel() const { return *kernel_; }
    IDataHardware& Hardware() const { return *hardware_; }
    // The clock and sleep a replay paces with.
    std::unique_ptr<CReplayPacer> MakePacer() const;

    // Runs body for the file: 0 without a file, memory or a readable file, or while another
    // loader runs.
    int Run(BinaryFile* file, std::uint32_t coordFlags, const std::function<int(Pass&)>& body);
    // Reads the records from where the reader started to the end of the file and leaves the
    // file after the last whole record; false once a read error was reported.
    bool ReadToEnd(Pass& pass, const std::function<void(const CDataFileLoader::Record&)>& each);
    void ReportReadError(const BinaryFile& file, int osError);
    // Positions the file for the main program after a pass; a failure leaves it where it is.
    static void LeaveFileAt(BinaryFile& file, std::uint64_t position);

    // The hit's converted values into the hit statistics and the energy statistics; returns
    // the hit's energy times its channel's energy factor. During a pass the conversions may
    // wait for Settle.
    double AddHitStatistics(const TAG_EV_DATA_OUT& hit, std::uint32_t coordFlags)
    {
        const std::uint64_t recordedEnergy = HitEnergy(hit);
        const double factored = factoredOf(hit.channel, recordedEnergy, hit.duration, hit.counts);
        hitStats_.AddRecorded(hit, coordFlags, Options().coordStatistics);
        if (deferred_.IsActive())
            deferred_.Add(hit, recordedEnergy, factored);
        else
            convertHit(hit, factored);
        return factored;
    }
    // The same for every hit of a run, in turn: the hits' factored energies go into the run.
    void AddHitRun(HitRun& run, std::uint32_t coordFlags);
    // The hit's energy as the hardware model converts it.
    double EnergyValue(const TAG_EV_DATA_OUT& hit) const;
    const CHitStatistics& HitStatistics() const { return hitStats_; }
    void ClearHitStatistics(std::uint32_t channels)
    {
        deferred_.Discard();
        hitStats_.Clear(channels);
    }
    // With the data manager's lock held, before other code may run (the data manager's lock
    // calls it whenever it is released: a send to a window or the kernel, a pause) or the
    // hardware model's settings change: the statistics are brought up to date, and the
    // kernel's options and the channels' energy modes are asked again afterwards.
    void Settle();
    // Counts the Settles: what a loader derived from the data manager's settings stays valid
    // while this stays the same.
    std::uint32_t SettleCount() const { return settles_; }

    // The kernel's options that decide what a replayed hit adds to, as of the last Settle.
    struct KernelOptions {
        bool coordStatistics = false;
        bool hitMax = false;
        bool maxAmp = false;
    };
    const KernelOptions& Options()
    {
        if (optionsStale_)
            refreshOptions();
        return options_;
    }

    bool IsLoading() const { return loading_; }
    void ResetSkipped() { skipped_ = 0; }
    void CountSkipped(std::uint32_t count = 1) { skipped_ += count; }
    std::uint32_t Skipped() const { return skipped_; }
    // How the last pass that read to the end of its file found that end: true when bytes of
    // a record cut off by the end of the file were left unread.
    void NoteEnd(CDataFileLoader::End end) { endedCut_ = end == CDataFileLoader::End::Truncated; }
    bool EndedCut() const { return endedCut_; }

private:
    bool allocateReader(Pass& pass);
    // A hit's energy times its channel's energy factor.
    double factoredOf(std::uint16_t channel, std::uint64_t energy, std::uint32_t duration, std::uint16_t counts)
    {
        return static_cast<double>(energy) * loaded_record::EnergyFactor(energyMode(channel), duration, counts);
    }
    double factoredEnergy(const TAG_EV_DATA_OUT& hit) const;
    // The channel's energy mode, asked of the hardware model once between two Settles.
    int energyMode(std::uint32_t channel)
    {
        if (channel < energyModes_.size() && energyModes_[channel] >= 0)
            return energyModes_[channel];
        return askEnergyMode(channel);
    }
    int askEnergyMode(std::uint32_t channel);
    void refreshOptions();
    // The hit's converted values into both statistics at once.
    void convertHit(const TAG_EV_DATA_OUT& hit, double factoredEnergy);
    void endPass();

    CDataMan& dm_;
    IDataKernel* kernel_;
    IDataHardware* hardware_;
    const plat::IClock* clock_ = nullptr;
    std::function<void(std::chrono::nanoseconds)> sleep_;
    CHitStatistics hitStats_;
    CDeferredHitStatistics deferred_;
    std::vector<std::int8_t> energyModes_;      // −1: not asked yet
    KernelOptions options_;
    bool optionsStale_ = true;
    std::uint32_t settles_ = 0;
    bool passRunning_ = false; // between taking the lock for a pass and its end
    bool loading_ = false; // a loader runs (on the UI thread)
    std::uint32_t skipped_ = 0;
    bool endedCut_ = false;
};
