#pragma once

#include "tools/acquisition-harness/lib/MeasurementReadBack.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// One measurement as the main frame makes it, without a window: a configuration whose
// network-device block lists the modules' address, the kernel over the real driver with a
// headless user-interface thread and scripted answers to its questions, a new measurement,
// the data file and the waveform file created with their heads and handed to the kernel,
// start, a run of the given length, stop, the heads rewritten, the files closed.
class AcquisitionHarness {
public:
    struct Options {
        // Loopback address and port of the modules.
        std::string address = "127.0.0.1";
        std::uint16_t port = 3820;
        double seconds = 10.0;
        // Where the configuration, the data file and the waveform file go.
        std::filesystem::path out;
        // A configuration to start from; none: the kernel's defaults.
        std::filesystem::path config;
        // The averaging interval (one cycle each), microseconds.
        std::uint32_t averagingUs = 1000000;
        // How long the boards and the module configuration may take.
        int bringUpTimeoutMs = 30000;
        // Called once acquisition runs, on the caller's thread.
        std::function<void()> onStarted;
        // Replaces the timed run: returns when the measurement should stop. It may watch
        // how many hits the data manager has decoded and written so far.
        std::function<void(const std::function<std::uint64_t()>& hitsWritten)> runUntilStop;
        // Once the files are closed, read the data file back through the kernel's loader,
        // as the main frame does when a measurement is opened.
        bool loadBack = false;
        // Waveforms to record, as the operator arms them: input 1 of waveformChannel captured
        // and recorded, at most this many written to the waveform file; 0 = none armed.
        std::uint32_t waveforms = 0;
        std::uint32_t waveformChannel = 0;
        // Only the configuration is written (for a program that measures with it): it names
        // the modules, and the kernel is brought up against them once, so that it also holds
        // their channels. No measurement is made.
        bool configOnly = false;
    };

    struct Report {
        bool ok = false;
        std::string error;
        std::filesystem::path configFile;
        std::filesystem::path dataFile;
        std::filesystem::path oscFile;
        // Where the data file's records begin (the length of its head).
        std::uint64_t dataHeadBytes = 0;
        std::uint64_t dataFileBytes = 0;
        std::uint64_t oscFileBytes = 0;
        // Hits the kernel's storages handed over per channel, summed over the cycles.
        std::vector<std::uint64_t> hitsPerChannel;
        // Hits decoded and written by the data manager (read once the data file was let go).
        std::uint64_t hitsWritten = 0;
        // Hits the data manager counted lost on the way to the file (read at the stop).
        std::uint64_t hitsLost = 0;
        // Ended averaging intervals (new-cycle notifications).
        std::uint64_t cycles = 0;
        // The data file read back (loadBack): whether the loader accepted it, the hits the
        // kernel counted per channel, and the hits its storages handed over during the replay.
        bool loaded = false;
        std::vector<std::uint64_t> loadedHitsPerChannel;
        std::vector<std::uint64_t> replayedHitsPerChannel;
        // Records the loader skipped as corrupt.
        std::uint64_t loadSkipped = 0;
        // Waveforms written to the waveform file, and where they begin (the length of its head).
        std::uint64_t waveforms = 0;
        std::uint64_t oscHeadBytes = 0;
        // With loadBack, the first waveform read back through the kernel's browsing: whether
        // the kernel accepted it, and its samples.
        bool waveLoaded = false;
        std::vector<std::int16_t> loadedWaveSamples;
        // Records the driver's data ring refused during the run, and of them the hit records.
        std::uint64_t ringRefusals = 0;
        std::uint64_t hitRefusals = 0;
        // The questions the kernel asked, as they were answered.
        std::vector<std::string> questions;
        // What the closed files hold, read back from them, and the faults of their heads;
        // filesRead says the run got as far as reading them (a run that failed earlier made
        // no files, and its summary says nothing of them).
        MeasurementReadBack files;
        bool filesRead = false;

        // A few lines for the operator: what the files hold, then the run's own counters.
        std::string Summary() const;
    };

    explicit AcquisitionHarness(Options options);

    Report Run();

private:
    Options options_;
};
