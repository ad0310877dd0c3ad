/*
 * Runs a CLocalMan on the fake kernel while this object plays its window factory, host and
 * editors. Open and OpenVelocity keep the given groups or scheme in a member before they call the
 * manager, and the Load overrides hand that kept value over, whatever name is passed.
 * LocateIntervals then fills the kernel's blocks with hits derived from a seed and notifies the
 * manager after each interval.
 */
#include "FuzzLocation.h"

#include "QuietChecker.h"

namespace fuzz {

FuzzLocation::FuzzLocation()
    : manager_(std::make_unique<CLocalMan>(kernel, *this, *this, SharedQuietPrompt()))
{
}

bool FuzzLocation::Open(const std::vector<TAG_LOC_GROUP>& groups)
{
    opened_ = groups;
    return manager_->OpenLocation(*this, "fuzz.lfg", false);
}

bool FuzzLocation::Load(const std::string& path, LocConfiguration& config)
{
    config.fileName = path;
    for (const TAG_LOC_GROUP& g : opened_)
        config.records.push_back({g, 1, 1});
    return true;
}

bool FuzzLocation::OpenVelocity(const VelocityScheme& scheme)
{
    velocityScheme_ = scheme;
    return manager_->OpenVelScheme(*this, "fuzz.vfg", false);
}

bool FuzzLocation::Load(const std::string& name, VelocityScheme& scheme, std::string& fileName)
{
    scheme = velocityScheme_;
    fileName = name;
    return true;
}

ILocGroupSink* FuzzLocation::GroupSink(int, const TAG_LOC_GROUP&)
{
    // The deque leaves earlier elements in place when it grows, so pointers handed out before stay
    // valid.
    return &sinks_.emplace_back();
}

ILocTableSink* FuzzLocation::TableSink(int, const TAG_LOC_GROUP&)
{
    return &tables_.emplace_back();
}

std::uint32_t FuzzLocation::Seed(const std::uint8_t* data, std::size_t size)
{
    // An empty input never touches data and gives this starting value as the seed.
    std::uint32_t hash = 2166136261u;
    for (std::size_t i = 0; i < size; ++i)
        hash = (hash ^ data[i]) * 16777619u;
    return hash;
}

void FuzzLocation::LocateIntervals(std::uint32_t seed, int intervals)
{
    std::vector<TAG_EV_DATA_OUT> last;
    for (int k = 0; k < intervals; ++k) {
        kernel.ClearBlock();
        last.clear();
        for (std::uint32_t c = 0; c < kChannels; ++c) {
            std::vector<TAG_EV_DATA_OUT> hits;
            // Three bursts a quarter of a second apart; within a burst the channels arrive in an
            // order and with gaps the seed chooses, so that packs of every size form.
            for (std::uint32_t j = 0; j < 3; ++j) {
                // The shift stays at 28 or less, within 32 bits. With spread at most 2047, the
                // latest hit is at 2 * 250000 + 2047 * 4 = 508188 microseconds, so no time runs
                // over into the next second.
                const std::uint32_t spread = (seed >> ((c + j) % 29)) & 0x7FF;
                const std::uint32_t usec = j * 250000 + spread * (c % 4 + 1);
                const std::uint16_t amplitude = std::uint16_t(40 + (seed >> (c % 27)) % 50);
                hits.push_back(MakeHit(std::uint16_t(c), 100 + std::uint32_t(k), usec, amplitude, spread % 40));
            }
            last.insert(last.end(), hits.begin(), hits.end());
            // The hits are moved away here, so their copy into last has to come first.
            kernel.SetBlock(c, std::move(hits));
        }
        kernel.systemState = std::uint32_t(k % 2);
        manager_->OnNewData(-1, std::uint32_t(k), k + 1 == intervals ? 1 : 0);
        manager_->OnVelData(0);
        manager_->OnVelData(1, {100, std::int32_t(seed % 1000)}, {100, std::int32_t(seed % 1000) + 1});
    }
    for (std::uint32_t g = 0; g < manager_->GroupCount(); ++g) {
        std::vector<TAG_EV_DATA_OUT> records = last;
        manager_->LocateRecords(std::int32_t(g), std::uint32_t(records.size()), records.data());
    }
    kernel.ClearBlock();
}

} // namespace fuzz
