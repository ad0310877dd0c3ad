/*
 * Makes acquisition records by merging several sources in time order: random hits per channel,
 * calibrator pulses with their arrivals at other channels, and the ends of averaging periods.
 * generate handles the earliest due event on each pass, and countHit adds each hit to the sums
 * that addAverages later sends and clears. nextDue tells the caller when to come back, and
 * skipHeld moves the sources past a stop. The random values come from one seeded engine, so adding
 * or reordering a draw changes the values after it.
 */
#include "tools/module-emulator/HitGenerator.h"

#include <algorithm>
#include <cmath>

namespace emu {

namespace {

// Upper bound for the amplitudes of both random hits and pulse hits.
constexpr std::uint16_t kMaxAmplitude = 8191;

} // namespace

HitGenerator::HitGenerator(const HitOptions& options, Clock::time_point start)
    : options_(options), start_(start), random_(options.seed) {
    // Zero settings are raised to 1 because the code below divides by them or takes the smallest
    // element of a vector with one entry per channel.
    if (options_.channels == 0)
        options_.channels = 1;
    if (options_.modulesPerBoard == 0)
        options_.modulesPerBoard = 1;
    if (options_.tickUs == 0)
        options_.tickUs = 1;
    nextHit_.assign(options_.channels, start_);
    perChannel_.assign(options_.channels, 0);
    nextPulse_.assign(options_.channels, std::nullopt);
    pulseSpeed_.assign(options_.channels, 0);
    sums_.assign(options_.channels, PeriodSums{});
    if (options_.ratePerChannel > 0) {
        // Exponential gaps make a Poisson stream: a rate of 100 gives 10 ms on average. A gap is
        // drawn for quiet channels too, so making a channel quiet leaves the first hit times of
        // the others as they were.
        std::exponential_distribution<double> gap(options_.ratePerChannel);
        for (auto& t : nextHit_)
            t = start_ + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(gap(random_)));
    }
    // A quiet channel's next hit never falls due.
    for (std::uint32_t c : options_.quietChannels)
        if (c < options_.channels)
            nextHit_[c] = Clock::time_point::max();
}

bool HitGenerator::quiet(std::uint32_t channel) const {
    const auto& list = options_.quietChannels;
    return std::find(list.begin(), list.end(), channel) != list.end();
}

std::optional<std::uint32_t> HitGenerator::nextInTurn() {
    // One full turn at most, so the search ends even when all channels are quiet. roundRobin_
    // keeps its place between calls.
    for (std::uint32_t tried = 0; tried < options_.channels; ++tried) {
        const std::uint32_t channel = roundRobin_++ % options_.channels;
        if (!quiet(channel))
            return channel;
    }
    return std::nullopt;
}

std::uint16_t HitGenerator::groupOf(std::uint32_t channel) const {
    // With four modules per board, channel 5 is on board 5 / 4 + 1 = 2 and is module 5 % 4 + 1 =
    // 2.
    return static_cast<std::uint16_t>(channel / options_.modulesPerBoard + 1);
}

std::uint16_t HitGenerator::moduleOf(std::uint32_t channel) const {
    return static_cast<std::uint16_t>(channel % options_.modulesPerBoard + 1);
}

std::uint32_t HitGenerator::ticksAt(Clock::time_point t) const {
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(t - start_).count();
    // Times before the start give 0. Only the low 32 bits are kept, so at 1 µs per tick the stamp
    // starts again from 0 after about 71.6 minutes.
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(us < 0 ? 0 : us) / options_.tickUs);
}

HitValues HitGenerator::randomHit(std::uint32_t ticks) {
    HitValues hit;
    hit.ticks = ticks;
    // The median is twice the threshold: 33 gives 66. The floor of 1 keeps the logarithm defined
    // for a threshold of 0.
    std::lognormal_distribution<double> amplitude(std::log(std::max<double>(options_.threshold, 1) * 2.0), 0.6);
    hit.amplitude = static_cast<std::uint16_t>(
        std::clamp<double>(amplitude(random_), options_.threshold, kMaxAmplitude));
    hit.duration = static_cast<std::uint16_t>(std::uniform_int_distribution<int>(50, 5000)(random_));
    // The duration just drawn is the upper limit, so the rise never exceeds it; the duration must
    // therefore be drawn first.
    hit.rise = static_cast<std::uint16_t>(std::uniform_int_distribution<int>(1, hit.duration)(random_));
    hit.counts = static_cast<std::uint16_t>(std::max(1, hit.duration / 10));
    // Amplitude 66 and duration 1000 give 66 * 1000 / 4 + 1 = 16501; the added 1 keeps the energy
    // above zero.
    hit.energy = std::uint64_t{hit.amplitude} * hit.duration / 4 + 1;
    hit.flags = 0;
    return hit;
}

DeviceRecord HitGenerator::hitRecord(std::uint16_t group, std::uint16_t module, const HitValues& hit) {
    return DeviceRecord::of(group, module, acqenc::EncodeHit(hit));
}

HitValues HitGenerator::decodeHit(const std::uint8_t* data) {
    return acqenc::DecodeHit(acqenc::Payload::Read(data));
}

void HitGenerator::addAverages(std::uint64_t periodIndex, std::vector<DeviceRecord>& out) {
    // Periods count from 1 and are stamped with their end: period 3 of 1000 ms is at 3,000,000 µs,
    // whenever the record is actually made.
    const std::uint64_t us = periodIndex * options_.averagePeriodMs * 1000ull;
    const auto ticks = static_cast<std::uint32_t>(us / options_.tickUs);
    for (std::uint32_t c = 0; c < options_.channels; ++c) {
        PeriodSums& s = sums_[c];
        acqenc::AvgAe avg;
        avg.ticks = ticks;
        avg.noiseSamples = 100;
        // The spread is the standard deviation in dB, and a draw of +6 dB about doubles the level.
        // With a spread of 0 nothing is drawn, so the random sequence stays untouched.
        double level = c < options_.noiseLevels.size() ? options_.noiseLevels[c] : 20;
        if (options_.noiseSpreadDb > 0)
            level *= std::pow(10.0, std::normal_distribution<double>(0, options_.noiseSpreadDb)(random_) / 20);
        avg.noiseLevel = static_cast<std::uint16_t>(std::clamp(std::lround(level), 1l, 0xFFFFl));
        // The sum is wider than the record's field, so a larger count is sent as 65535 instead of
        // wrapping.
        avg.events = static_cast<std::uint16_t>(std::min<std::uint32_t>(s.events, 0xFFFF));
        avg.energy = s.energy;
        out.push_back(DeviceRecord::of(groupOf(c), moduleOf(c), acqenc::EncodeAvgAe(avg)));

        acqenc::AvgAux aux;
        aux.ticks = ticks;
        aux.durationSum = s.duration;
        aux.amplitudeSum = s.amplitude;
        aux.riseTimeSum = s.rise;
        aux.tigSum = s.duration; // the Tig sum follows the durations
        aux.maxAmplitude = s.maxAmplitude;
        out.push_back(DeviceRecord::of(groupOf(c), moduleOf(c), acqenc::EncodeAvgAux(aux)));
        // Cleared only after both records have read the sums, so the next period starts from
        // nothing.
        s = PeriodSums{};
    }
}

void HitGenerator::skipHeld(Clock::time_point from, Clock::time_point to) {
    if (to <= from)
        return;
    if (options_.ratePerChannel > 0) {
        // Hits come as a Poisson stream, which has no memory: one due within the held time
        // is replaced by the stream taken up again at its end.
        std::exponential_distribution<double> gap(options_.ratePerChannel);
        // Quiet channels stand at the largest time point, which is not before the end of the stop,
        // so they stay silent.
        for (auto& t : nextHit_)
            if (t < to)
                t = to + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(gap(random_)));
    }
    // Calibrators fire nothing while held, and their pulses in flight are lost.
    for (std::uint32_t c = 0; c < options_.channels; ++c)
        if (nextPulse_[c] && *nextPulse_[c] < to) {
            // Moves on by whole periods, so the pulses keep their rhythm: due at 2.0 s with a
            // period of 1 s and a stop ending at 4.5 s, the next comes at 2.0 + 3 = 5.0 s.
            const auto period = pulsePeriod(c);
            *nextPulse_[c] += period * ((to - *nextPulse_[c]) / period + 1);
        }
    while (!scheduled_.empty() && scheduled_.top().when < to)
        scheduled_.pop();
    if (options_.averagePeriodMs) {
        const auto period = std::chrono::milliseconds(options_.averagePeriodMs);
        // With periods of 1 s, two of them done and a stop ending at 5.4 s, five boundaries have
        // passed: period 3 is kept as interrupted, periodsDone_ becomes 5 and the next boundary is
        // at 6 s. A stop ending before 3 s changes neither.
        const auto boundariesPassed = static_cast<std::uint64_t>((to - start_) / period);
        if (boundariesPassed > periodsDone_) {
            // The period the stop interrupted ended while the module was stopped: its record
            // counts what the module detected in it, under its own time, and goes out first.
            // Carried into the next period's record, those hits would count in a period that
            // holds none of them. The periods wholly within the stop have no record.
            interrupted_ = periodsDone_ + 1;
            periodsDone_ = boundariesPassed;
        }
    }
}

HitGenerator::Clock::time_point HitGenerator::nextDue() const {
    Clock::time_point due = Clock::time_point::max();
    // The start time has already passed for a running generator, so returning it means "due now".
    // The unlimited rate below uses it the same way.
    if (interrupted_)
        return start_;
    if (!finished()) {
        if (options_.ratePerChannel <= 0)
            return start_;
        due = *std::min_element(nextHit_.begin(), nextHit_.end());
    }
    for (std::size_t c = 0; calibratorsOn_ != 0 && c < nextPulse_.size(); ++c)
        if (nextPulse_[c])
            due = std::min(due, *nextPulse_[c]);
    if (!scheduled_.empty())
        due = std::min(due, scheduled_.top().when);
    if (options_.averagePeriodMs)
        due = std::min(due, start_ + std::chrono::milliseconds(options_.averagePeriodMs * (periodsDone_ + 1)));
    return due;
}

std::size_t HitGenerator::generate(Clock::time_point now, std::size_t limit, std::vector<DeviceRecord>& out) {
    const std::size_t before = out.size();
    // Must come before the loop: new hits would otherwise be added to the interrupted period's
    // sums.
    if (interrupted_) {
        addAverages(*interrupted_, out);
        interrupted_.reset();
    }
    // The distribution needs a positive rate; the 1.0 only satisfies that and is never drawn from
    // at the unlimited rate.
    std::exponential_distribution<double> gap(options_.ratePerChannel > 0 ? options_.ratePerChannel : 1.0);
    while (out.size() - before < limit) {
        // The earliest due event: a period boundary (after that period's hits) or a hit. Once
        // the hits are all sent, the modules still close their periods, so that the averaged
        // records account for every hit.
        std::uint32_t channel = 0;
        Clock::time_point when;
        if (finished()) {
            when = Clock::time_point::max();
        } else if (options_.ratePerChannel > 0) {
            channel = static_cast<std::uint32_t>(std::min_element(nextHit_.begin(), nextHit_.end()) - nextHit_.begin());
            when = nextHit_[channel];
        } else if (const auto next = nextInTurn()) {
            channel = *next;
            // Due now and no earlier, so the boundaries and pulses already due go first and the
            // unlimited rate cannot hold them back.
            when = now;
        } else {
            when = Clock::time_point::max();
        }
        // The calibrators' next event: a pulse, or a pulse's hit reaching another channel.
        std::optional<std::uint32_t> emitter;
        Clock::time_point pulseWhen = Clock::time_point::max();
        for (std::uint32_t c = 0; calibratorsOn_ != 0 && c < options_.channels; ++c)
            if (nextPulse_[c] && *nextPulse_[c] < pulseWhen) {
                pulseWhen = *nextPulse_[c];
                emitter = c;
            }
        const Clock::time_point arrival = scheduled_.empty() ? Clock::time_point::max() : scheduled_.top().when;
        const Clock::time_point calibrWhen = std::min(pulseWhen, arrival);
        if (options_.averagePeriodMs) {
            const auto boundary = start_ + std::chrono::milliseconds(options_.averagePeriodMs * (periodsDone_ + 1));
            // On a tie the boundary wins, so a hit exactly on it belongs to the next period: with
            // a boundary at 1.000 s, a hit at 0.998 s is in the record and one at 1.000 s is not.
            if (boundary <= now && boundary <= when && boundary <= calibrWhen) {
                addAverages(++periodsDone_, out);
                continue;
            }
        }
        if (calibrWhen <= now && calibrWhen <= when) {
            // Arrivals go before a new pulse due at the same moment. In the other branch a pulse
            // was found, so emitter is set.
            if (arrival <= pulseWhen) {
                const Scheduled s = scheduled_.top();
                scheduled_.pop();
                HitValues hit = s.hit;
                hit.ticks = ticksAt(s.when);
                out.push_back(hitRecord(groupOf(s.channel), moduleOf(s.channel), hit));
                countHit(s.channel, hit);
            } else {
                // Firing sends nothing itself: it queues the hits, which later passes take out
                // when they fall due. The emitter's own hit is queued for this same moment.
                firePulse(*emitter, pulseWhen);
                *nextPulse_[*emitter] += pulsePeriod(*emitter);
            }
            continue;
        }
        // The earliest event of all sources still lies ahead, so nothing more is due.
        if (when > now)
            break;
        const HitValues hit = randomHit(ticksAt(when));
        out.push_back(hitRecord(groupOf(channel), moduleOf(channel), hit));
        countHit(channel, hit);
        // Counted from the hit's own due time, not from now, so a late call catches up on the
        // missed hits and the mean rate holds.
        if (options_.ratePerChannel > 0)
            nextHit_[channel] += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(gap(random_)));
    }
    return out.size() - before;
}

// Called for random hits and pulse hits alike, so pulse hits also use up maxHits and appear in the
// averaged records.
void HitGenerator::countHit(std::uint32_t channel, const HitValues& hit) {
    PeriodSums& s = sums_[channel];
    ++s.events;
    s.duration += hit.duration;
    s.amplitude += hit.amplitude;
    s.rise += hit.rise;
    s.energy += hit.energy;
    s.maxAmplitude = std::max(s.maxAmplitude, hit.amplitude);
    ++perChannel_[channel];
    ++hits_;
}

HitGenerator::Clock::duration HitGenerator::pulsePeriod(std::uint32_t channel) const {
    // f = 5 / speed pulses a second.
    const std::uint32_t speed = pulseSpeed_[channel] == 0 ? 5 : pulseSpeed_[channel];
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(speed / 5.0));
}

void HitGenerator::setCalibrator(std::uint32_t channel, bool on, Clock::time_point now) {
    if (channel >= options_.channels)
        return;
    const auto& silent = options_.silentCalibrators;
    // Taken off first and added again below, so calibratorsOn_ equals the number of channels with
    // a next pulse even when a calibrator is switched on twice. The second switch restarts its
    // pulses at now.
    if (nextPulse_[channel])
        --calibratorsOn_;
    if (on && std::find(silent.begin(), silent.end(), channel) == silent.end()) {
        nextPulse_[channel] = std::max(now, start_);
        ++calibratorsOn_;
    } else {
        nextPulse_[channel].reset();
    }
}

void HitGenerator::setCalibratorSpeed(std::uint32_t channel, std::uint32_t speed) {
    if (channel < options_.channels)
        pulseSpeed_[channel] = speed;
}

void HitGenerator::firePulse(std::uint32_t emitter, Clock::time_point when) {
    ++pulses_;
    // The module's own record of its emission carries no amplitude.
    Scheduled own{when, emitter, {}};
    own.hit.duration = 100;
    own.hit.rise = 10;
    own.hit.counts = 1;
    own.hit.energy = 1;
    scheduled_.push(own);
    const auto& deaf = options_.deafChannels;
    // A velocity of zero or less becomes 1 m/s, which keeps the division below defined.
    const double velocity = options_.velocityMs > 0 ? options_.velocityMs : 1.0;
    for (std::uint32_t c = 0; c < options_.channels; ++c) {
        if (c == emitter || std::find(deaf.begin(), deaf.end(), c) != deaf.end())
            continue;
        // Channels 1 and 3 at 500 mm spacing are 1 m apart: at 5000 m/s the hit arrives 0.2 ms
        // later, and 6 dB/m turns an amplitude of 4000 into about 2005.
        const double metres = std::abs(double(c) - double(emitter)) * options_.sensorSpacingMm / 1000.0;
        Scheduled heard{when + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(metres / velocity)),
                        c,
                        {}};
        const double amplitude = options_.pulseAmplitude * std::pow(10.0, -options_.attenuationDbPerM * metres / 20.0);
        // At least 1, however far the channel, so a heard pulse stays distinct from the emitter's
        // own hit with amplitude 0.
        heard.hit.amplitude = static_cast<std::uint16_t>(std::clamp(std::lround(amplitude), 1l, long(kMaxAmplitude)));
        heard.hit.duration = 800;
        heard.hit.rise = 40;
        heard.hit.counts = 30;
        heard.hit.energy = std::uint64_t{heard.hit.amplitude} * heard.hit.duration / 4 + 1;
        scheduled_.push(heard);
    }
}

} // namespace emu
