#pragma once

#include "common/TagMeasHeader.h"
#include "common/TagSdoHdr.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// What a measurement's closed data file and waveform file hold, read back from the files
// alone, and whether their heads say what a measurement's heads must: both heads accepted,
// a start time and a stop time not before it, no hit stamped before the start, the pulses
// sum equal to the hit records, both full names, the waveform count of the oscilloscope
// block equal to the waveforms, the measurement header (block 25) and the build information
// (block 27) in both images, every waveform's hit marked, its duration the time its samples
// take and its time within the measurement.
class MeasurementReadBack {
public:
    // Reads both files; a file that cannot be read gives a fault, never an exception.
    static MeasurementReadBack Read(const std::filesystem::path& dataFile, const std::filesystem::path& oscFile);
    // Reads a measurement without a waveform file (its data head says it saved none): the data
    // file, its head checked as Read checks it.
    static MeasurementReadBack ReadDataOnly(const std::filesystem::path& dataFile);

    std::vector<std::uint64_t> hitsPerChannel;
    // The largest amplitude (in the converter's units) and the largest counts of any hit on
    // each channel.
    std::vector<std::uint32_t> maxAmplitudePerChannel;
    std::vector<std::uint32_t> maxCountsPerChannel;
    std::uint64_t hitRecords = 0;
    // Hit records stamped before the data file's start time: a hit never precedes the
    // measurement that recorded it.
    std::uint64_t hitsBeforeStart = 0;
    std::uint64_t averagedRecords = 0;
    std::uint64_t waveforms = 0;
    // Waveforms by the channel their descriptor names.
    std::vector<std::uint64_t> waveformsPerChannel;
    // Waveforms whose hit (same channel and time) is in the data file and marked.
    std::uint64_t waveformsWithMarkedHit = 0;
    // Marked hits of the data file whose waveform the waveform file does not hold (a
    // recording that ended, or a waveform that went elsewhere).
    std::uint64_t markedHitsWithoutWaveform = 0;
    // Waveforms whose descriptor's duration is not the time their samples take at its rate.
    std::uint64_t waveformsWithWrongDuration = 0;
    // Waveforms whose time lies before the waveform file's start time or after its stop time.
    std::uint64_t waveformsOutsideRun = 0;
    TAG_MEAS_HEADER dataHeader{};
    TAG_MEAS_HEADER oscHeader{};
    TAG_SDO_HDR sdoHeader{};
    // What the heads got wrong, one line each; empty when they are right.
    std::vector<std::string> faults;
    // A waveform's (or hit's) channel and time, as the files stamp it.
    struct Stamp {
        std::uint32_t channel, sec, usec;
        bool operator<(const Stamp& o) const;
    };
    // The waveform file's waveforms, by channel and time.
    const std::vector<Stamp>& WaveStamps() const { return waveKeys_; }

    // The measurement was started and never stopped (its program ended before Stop), and no
    // measurement records into the data file now: its heads hold no stop time and no counts,
    // and its counts are what the files hold. Told once among the faults, instead of
    // the times and counts its heads could not have.
    bool notClosed = false;

private:
    void readData(const std::filesystem::path& path);
    void readOsc(const std::filesystem::path& path);
    void checkHeads(const std::filesystem::path& dataFile, const std::filesystem::path& oscFile);
    std::string notClosedLine() const;

    std::vector<Stamp> markedHits_;
    std::vector<Stamp> waveKeys_;
    bool dataRead_ = false;
    bool oscRead_ = false;
    bool oscExpected_ = true;
};
