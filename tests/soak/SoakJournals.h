#pragma once

#include <compare>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

// What the modules of a soak run sent, read from the emulators' journals: each hit and each
// waveform with its acquisition and its place in the sending order, and each acquisition's
// start and end on the steady clock that the programs' logs count in too. The check marks
// here each hit and waveform it finds in a file.
class SoakJournals {
public:
    struct AcquisitionId {
        std::size_t journal = 0;
        std::uint32_t number = 0;
        auto operator<=>(const AcquisitionId&) const = default;
    };
    struct Acquisition {
        std::int64_t startMs = std::numeric_limits<std::int64_t>::min();
        std::int64_t stopMs = std::numeric_limits<std::int64_t>::max(); // none: until the journal ends
    };
    // What a file's hit record keeps of the hit the modules sent.
    struct HitKey {
        std::uint32_t channel = 0, amplitude = 0, duration = 0, rise = 0, counts = 0;
        std::uint64_t energy = 0;
        auto operator<=>(const HitKey&) const = default;
    };
    struct Hit {
        AcquisitionId acquisition;
        std::uint64_t order = 0; // the line's place in its journal: the sending order
        std::uint32_t ticks = 0;
        std::uint32_t channel = 0;
        bool taken = false;  // a file holds it
        bool unsent = false; // taken back: the link went before the host had it
    };
    struct Wave {
        AcquisitionId acquisition;
        std::uint64_t order = 0;
        std::uint32_t ticks = 0, channel = 0, input = 0;
        std::optional<std::size_t> hit; // the hit it follows
        bool taken = false;
        bool unsent = false;
    };

    void Read(const std::vector<std::filesystem::path>& journals);

    // The hits of this key that no file has taken yet.
    const std::vector<std::size_t>& Untaken(const HitKey& key) const;
    // Takes one of them.
    void TakeHit(const HitKey& key, std::size_t hit);
    // A waveform of the hit not taken yet, now taken.
    std::optional<std::size_t> TakeWaveOf(std::size_t hit);
    // The waveform the acquisition sent on the channel at the modules' time `ticks`, not
    // taken yet, now taken.
    std::optional<std::size_t> TakeWaveAt(const AcquisitionId& acquisition, std::uint32_t channel, std::uint32_t ticks);

    const std::vector<Hit>& Hits() const { return hits_; }
    const std::vector<Wave>& Waves() const { return waves_; }
    const std::map<AcquisitionId, Acquisition>& Acquisitions() const { return acquisitions_; }

private:
    void ReadOne(std::size_t journal, const std::filesystem::path& path);

    std::vector<Hit> hits_;
    std::vector<Wave> waves_;
    std::map<AcquisitionId, Acquisition> acquisitions_;
    std::map<HitKey, std::vector<std::size_t>> untakenByKey_;
    // The waveforms of each hit: journal, acquisition, channel, ticks.
    using HitPlace = std::tuple<std::size_t, std::uint32_t, std::uint32_t, std::uint32_t>;
    std::map<HitPlace, std::vector<std::size_t>> wavesAt_;
    std::map<HitPlace, std::size_t> hitAt_;
};
