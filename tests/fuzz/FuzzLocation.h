#pragma once

#include "tests/main/location/FakeLocKernel.h"

#include "main/location/CLocalMan.h"
#include "main/location/CZoneTable.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace fuzz {

// The histograms of a velocity measurement as their windows take them: the layout and the
// values given.
class RecordedVelocity final : public IVelocitySink {
public:
    bool SetupHistogram(Window, const Layout& layout, int) override
    {
        layouts.push_back(layout);
        return true;
    }
    void AddValue(Window, std::int32_t value, const std::uint32_t*) override { values.push_back(value); }
    void Repaint() override {}
    void ShowOscVelocity(std::uint32_t value) override { oscValues.push_back(value); }
    // A fuzzed run shows no pages: its histograms keep no placement.
    std::size_t PageConfigSize() const override { return 0; }
    std::vector<std::uint8_t> PageConfig(Window, std::int32_t) override { return {}; }
    void SetPageConfig(Window, const std::vector<std::uint8_t>&, std::int32_t) override {}
    void SetPageCount(std::uint32_t) override {}
    void ShowOnlyOnPage(Window, std::int32_t, bool) override {}
    void CloseWindows() override {}

    std::vector<Layout> layouts;
    std::vector<std::int32_t> values;
    std::vector<std::uint32_t> oscValues;
};

// The location manager as the program runs it, on a kernel of a few channels whose hits the
// target sets: each group's windows recorded, a zonal group's counts kept by the real tables,
// the main window's selection empty, configurations handed over as read.
class FuzzLocation final : public ILocWindowFactory, public ILocHost, public ILocConfigEditor, public IVelocityEditor {
public:
    static constexpr std::uint32_t kChannels = 16;

    FuzzLocation();

    FakeLocKernel kernel{kChannels};
    CLocalMan& Manager() { return *manager_; }

    // Builds the groups as Location > Open location does with a file read whole.
    bool Open(const std::vector<TAG_LOC_GROUP>& groups);
    // Runs a velocity measurement of the scheme as opening it from a project does.
    bool OpenVelocity(const VelocityScheme& scheme);
    // A seed for the hits from the input's bytes.
    static std::uint32_t Seed(const std::uint8_t* data, std::size_t size);
    // A few intervals of hits on every channel, spaced by `seed`'s bits, each handed to the
    // groups (and the velocity measurement) as the kernel's notification does; the last one
    // flushes. Then every group re-locates a copy of the last interval's hits.
    void LocateIntervals(std::uint32_t seed, int intervals = 3);

    // ILocWindowFactory
    ILocGroupSink* GroupSink(int index, const TAG_LOC_GROUP& group) override;
    ILocTableSink* TableSink(int index, const TAG_LOC_GROUP& group) override;
    IVelocitySink* VelocitySink(const VelocityScheme&) override { return &velocity; }
    // ILocHost
    void ClearLocatedSelection() override {}
    int LoadLocData(int) override { return 1; }
    bool Selection(int, LocSelection*) const override { return false; }
    bool SyncViewVisible() const override { return false; }
    // ILocConfigEditor: the configuration read, never a dialog.
    bool Edit(LocConfiguration&) override { return false; }
    bool Load(const std::string& path, LocConfiguration& config) override;
    bool WriteNew(const std::string&, const LocConfiguration&) override { return false; }
    // IVelocityEditor: the scheme read, never a dialog.
    bool Edit(VelocityScheme&, std::string&) override { return false; }
    bool Load(const std::string& name, VelocityScheme& scheme, std::string& fileName) override;
    bool Save(const std::string&, const VelocityScheme&) override { return false; }

    RecordedVelocity velocity;

private:
    std::vector<TAG_LOC_GROUP> opened_;
    VelocityScheme velocityScheme_;
    std::deque<RecordingSink> sinks_;
    std::deque<CZoneTable> tables_;
    std::unique_ptr<CLocalMan> manager_;
};

} // namespace fuzz
