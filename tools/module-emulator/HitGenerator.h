#pragma once

#include "tools/module-emulator/AcqRecordEncoder.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <queue>
#include <random>
#include <vector>

namespace emu {

// Settings of the synthetic acquisition.
struct HitOptions {
    std::uint32_t channels = 4;
    // Channel c is module (c % modulesPerBoard) + 1 of board (c / modulesPerBoard) + 1.
    std::uint32_t modulesPerBoard = 4;
    // Mean hits per second and channel (Poisson); 0 = as fast as the connection takes them.
    double ratePerChannel = 100.0;
    // Stop after this many hits in all (the averaged records go on); 0 = no limit.
    std::uint64_t maxHits = 0;
    // Microseconds per hardware tick of the time stamps.
    std::uint32_t tickUs = 1;
    // Smallest amplitude sent (ADC units).
    std::uint16_t threshold = 33;
    // Averaged records (codes 0xAF31 and 0xAF51) for every channel at this period; 0 = none.
    std::uint32_t averagePeriodMs = 0;
    std::uint64_t seed = 1;
    // Each Start of acquisition draws its hits from seed + the number of Starts before it, so
    // that the acquisitions of one run never repeat each other's hits. Off: each Start draws
    // the same hits from the seed.
    bool reseedEachStart = false;
    // Send nothing until the driver's Start of acquisition arrives, and hold again at its
    // first Stop, as a module does: what a measurement receives is then exactly what was sent
    // while it ran. Off: hits flow from the handshake on, whatever the driver commands.
    bool holdUntilStart = true;
    // An oscillogram (device data kind 31) after every this many hits of a module, for each
    // of its inputs the driver started capture on (OStartEx, until OStopEx); 0 = none.
    std::uint32_t waveformEveryHits = 0;
    // Samples per oscillogram.
    std::uint32_t waveformSamples = 1000;
    // Noise in the averaged records: each channel's level (ADC units; a channel without an
    // entry has 20), varied from record to record by a spread in dB (0: steady).
    std::vector<std::uint16_t> noiseLevels;
    double noiseSpreadDb = 0;
    // The modules' calibrators. The sensors lie on a line, channel c at c x sensorSpacingMm; a
    // pulse is a hit of amplitude 0 on the emitting channel and, after distance / velocity,
    // a hit on every other channel whose amplitude falls from pulseAmplitude by
    // attenuationDbPerM.
    double sensorSpacingMm = 500;
    double velocityMs = 5000;
    std::uint16_t pulseAmplitude = 4000;
    double attenuationDbPerM = 6;
    // Channels that hear no pulse, and calibrators that fire none.
    std::vector<std::uint32_t> deafChannels;
    std::vector<std::uint32_t> silentCalibrators;
    // Channels whose sensors pick up nothing of their own: no random hit, only the pulses
    // that reach them (none when they are deaf too). A deaf channel's random hit can fall
    // where a pulse would have come and be taken for it.
    std::vector<std::uint32_t> quietChannels;
};

// One acquisition record for the wire: addressed by board (group) and module, 30 bytes of
// big-endian 16-bit words led by the record code.
struct DeviceRecord {
    static constexpr std::size_t kSize = 30;
    std::uint16_t group = 0;
    std::uint16_t module = 0;
    std::array<std::uint8_t, kSize> data{};

    static DeviceRecord of(std::uint16_t group, std::uint16_t module, const acqenc::Payload& payload)
    {
        DeviceRecord r;
        r.group = group;
        r.module = module;
        const std::vector<std::uint8_t> bytes = payload.bytes();
        std::copy_n(bytes.begin(), kSize, r.data.begin());
        return r;
    }
};

// The values of one hit, as a test may want to check them after decoding.
using HitValues = acqenc::Hit;

// Makes synthetic hits (and averaged records) on a number of channels with seeded random
// values, so runs can be repeated.
class HitGenerator {
public:
    using Clock = std::chrono::steady_clock;

    HitGenerator(const HitOptions& options, Clock::time_point start);

    // Appends the records due by `now`, at most `limit`, in time order per channel.
    std::size_t generate(Clock::time_point now, std::size_t limit, std::vector<DeviceRecord>& out);
    // When the next record falls due (now for the unlimited rate; never once the hits are
    // all made and no averaged records are asked for).
    Clock::time_point nextDue() const;
    bool finished() const { return options_.maxHits != 0 && hits_ >= options_.maxHits; }
    // The modules were stopped from `from` to `to` (a pause): they detected nothing meanwhile
    // and sent no averaged records, while their clock ran on. What fell due in that time is
    // dropped unsent. The period in progress at the stop keeps its sums when the stop ends
    // within it; when it ended meanwhile, its record is the first the modules send again.
    void skipHeld(Clock::time_point from, Clock::time_point to);
    std::uint64_t hits() const { return hits_; }
    const std::vector<std::uint64_t>& hitsPerChannel() const { return perChannel_; }

    // A channel's calibrator on (its first pulse at `now`) or off, and its speed value: a
    // pulse every speed / 5 s (one a second until a speed arrives; 0 keeps one a second).
    void setCalibrator(std::uint32_t channel, bool on, Clock::time_point now);
    void setCalibratorSpeed(std::uint32_t channel, std::uint32_t speed);
    std::uint64_t pulses() const { return pulses_; }

    static DeviceRecord hitRecord(std::uint16_t group, std::uint16_t module, const HitValues& hit);
    static HitValues decodeHit(const std::uint8_t* data);

private:
    HitValues randomHit(std::uint32_t ticks);
    void addAverages(std::uint64_t periodIndex, std::vector<DeviceRecord>& out);
    std::uint32_t ticksAt(Clock::time_point t) const;
    std::uint16_t groupOf(std::uint32_t channel) const;
    std::uint16_t moduleOf(std::uint32_t channel) const;
    void firePulse(std::uint32_t emitter, Clock::time_point when);
    void countHit(std::uint32_t channel, const HitValues& hit);
    Clock::duration pulsePeriod(std::uint32_t channel) const;
    bool quiet(std::uint32_t channel) const;
    // The next channel in turn that sends hits of its own, at the unlimited rate.
    std::optional<std::uint32_t> nextInTurn();

    HitOptions options_;
    Clock::time_point start_;
    std::mt19937_64 random_;
    std::vector<Clock::time_point> nextHit_;
    std::vector<std::uint64_t> perChannel_;
    // Per channel, the period's sums for the averaged records.
    struct PeriodSums {
        std::uint32_t events = 0;
        std::uint32_t duration = 0, amplitude = 0, rise = 0;
        std::uint16_t maxAmplitude = 0;
        std::uint64_t energy = 0;
    };
    std::vector<PeriodSums> sums_;
    std::uint64_t periodsDone_ = 0;
    // The period a stop interrupted and outlasted, whose record is still to go out.
    std::optional<std::uint64_t> interrupted_;
    std::uint64_t hits_ = 0;
    std::uint32_t roundRobin_ = 0;
    // Calibrators that are on: when each fires next, and each channel's speed value.
    std::vector<std::optional<Clock::time_point>> nextPulse_;
    std::vector<std::uint32_t> pulseSpeed_;
    std::size_t calibratorsOn_ = 0; // spares the scan of every channel when none is on
    // Hits of pulses on their way to the other channels, earliest first.
    struct Scheduled {
        Clock::time_point when;
        std::uint32_t channel;
        HitValues hit;
        bool operator>(const Scheduled& o) const { return when > o.when; }
    };
    std::priority_queue<Scheduled, std::vector<Scheduled>, std::greater<>> scheduled_;
    std::uint64_t pulses_ = 0;
};

} // namespace emu
