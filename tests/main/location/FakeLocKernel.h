/*
 * Provides the two ends a location scheme talks to in tests: a kernel that serves hits from memory
 * and a sink that logs each call it receives. A test fills the kernel per channel with SetBlock,
 * lets the scheme process the block, then reads the public vectors and counters of both. MakeHit
 * and LineGroup build the input, and SchemeRig joins kernel, sink and scheme in the order they
 * need. The logs are not cleared between blocks, so they add up over a test.
 */
#pragma once

#include "main/location/ILocGroupSink.h"
#include "main/location/ILocKernel.h"
#include "main/location/TagLocGroup.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// A kernel whose amplitude conversion reads the amplitude word as decibels, so tests state
// amplitudes in dB directly. Each block's hits are set per channel.
class FakeLocKernel : public ILocKernel {
public:
    explicit FakeLocKernel(std::uint32_t channels) : channels_(channels), hits_(channels), values_(channels) {}

    // Replaces one channel and leaves the others with the hits of the block before; call
    // ClearBlock first when a test sets only some of them. The channel indexes the vectors
    // directly and must be below the constructor's count.
    void SetBlock(std::uint32_t channel, std::vector<TAG_EV_DATA_OUT> hits)
    {
        // Each hit gets a position number that tells where it came from: the fourth hit of channel
        // 2 is 1000 * 3 + 3 = 3003. The numbers stay distinct up to 1000 hits per channel.
        values_[channel].clear();
        for (std::size_t i = 0; i < hits.size(); ++i)
            values_[channel].push_back(1000 * (channel + 1) + std::uint32_t(i));
        // Moved last, since the loop above still needs the size of the list.
        hits_[channel] = std::move(hits);
    }
    void ClearBlock()
    {
        for (auto& h : hits_)
            h.clear();
        for (auto& v : values_)
            v.clear();
    }

    std::uint32_t H_GetMaxChannel() const override { return channels_; }
    // Gives null with a count of 0 for an empty channel as well as for one out of range. The
    // pointer refers to the stored block and holds only until that channel is set or cleared
    // again.
    const TAG_EV_DATA_OUT* D_GetEvData(std::uint32_t channel, std::uint32_t* count) const override
    {
        *count = channel < channels_ ? std::uint32_t(hits_[channel].size()) : 0;
        return *count ? hits_[channel].data() : nullptr;
    }
    const std::uint32_t* D_GetEvPos(std::uint32_t channel, std::uint32_t* count) const override
    {
        *count = channel < channels_ ? std::uint32_t(values_[channel].size()) : 0;
        return *count ? values_[channel].data() : nullptr;
    }
    double Calc_Exact_Amp_dB(double value, std::uint32_t, std::int32_t) const override { return value; }
    const double* D_GetAvgParamet(std::uint32_t row, std::uint32_t input) override
    {
        // Looks up without inserting, so a row and input the test never put into params_ gives
        // null instead of an empty entry.
        auto it = params_.find({row, input});
        return it == params_.end() ? nullptr : it->second.data();
    }
    double Calc_Param(double value, std::uint32_t, std::uint32_t) const override { return value; }
    void D_GetAvgParam(std::uint32_t* cycles, std::uint32_t* mantissa, std::uint32_t* measTime,
                       std::uint32_t* exponent) override
    {
        *cycles = avgCycles;
        *mantissa = avgMantissa;
        *measTime = 0;
        *exponent = avgPower;
    }
    // Spaces are skipped wherever they stand, so "1 2" reads as 12. An empty text gives 0, the
    // same answer as an unreadable one.
    std::uint32_t H_GetChanFromString(const std::string& text) const override
    {
        std::uint32_t n = 0;
        for (char ch : text) {
            if (ch == ' ')
                continue;
            // The limit is tested before the multiplication: from 100000000 one more digit gives
            // at most 1000000009, which fits 32 bits, and the digit after that returns 0.
            if (ch < '0' || ch > '9' || n > 100000000)
                return 0;
            n = n * 10 + std::uint32_t(ch - '0');
        }
        return n;
    }
    int H_AlarmProcessing(const TAG_EV_DATA_OUT* hit, int located) override
    {
        // Copies the channel out of the hit, so the log does not depend on how long the hit lives.
        alarms.push_back({hit->channel, located});
        return 0;
    }
    std::uint32_t GetSystemState() const override { return systemState; }
    int MemFailed(const std::string& label, std::size_t) override
    {
        memFailed.push_back(label);
        return 0;
    }

    std::map<std::pair<std::uint32_t, std::uint32_t>, std::vector<double>> params_;
    std::uint32_t systemState = 1;
    std::uint32_t avgMantissa = 1;
    std::uint32_t avgCycles = 100;
    std::uint32_t avgPower = 0;
    std::vector<std::pair<std::uint32_t, int>> alarms;
    std::vector<std::string> memFailed;

private:
    std::uint32_t channels_;
    std::vector<std::vector<TAG_EV_DATA_OUT>> hits_;
    std::vector<std::vector<std::uint32_t>> values_;
};

// Records what the engine shows on a group's windows.
class RecordingSink : public ILocGroupSink {
public:
    struct Point {
        Window window;
        std::int32_t x, y;
        int amplitude;
        // Tells only whether a detail came with the point; its content is not kept.
        bool detail;
    };
    bool SetupMap(Window window, const LocMapLayout& layout, int, int) override
    {
        layouts.push_back({window, layout});
        return true;
    }
    bool SetupModel(const LocModelLayout& layout) override
    {
        models.push_back(layout);
        return true;
    }
    bool RestartRunOn() override
    {
        ++runOnRestarts;
        return true;
    }
    void AddLocatedPoint(Window window, std::int32_t x, std::int32_t y, int amplitude,
                         const LocPointDetail* detail) override
    {
        points.push_back({window, x, y, amplitude, detail != nullptr});
    }
    void RunOnValues(const std::vector<std::uint32_t>& counts) override { runOn.push_back(counts); }
    void AddModelPoint(double, double, double, int) override { ++modelPoints; }
    void RedrawMaps() override { ++redraws; }
    void LightPictureArea(std::int32_t group, std::uint32_t area) override { lit.push_back({group, area}); }
    // Stores the pointer without owning the area, so the area must outlive any test code that
    // reads through marks.
    void AddAreaMark(TAG_LOC_AREA* area) override { marks.push_back(area); }
    void RemoveAreaMark(const TAG_LOC_AREA* area) override
    {
        // A null area removes every mark; otherwise each entry with that same address goes,
        // duplicates included.
        std::erase_if(marks, [area](const TAG_LOC_AREA* m) { return area == nullptr || m == area; });
    }
    void RedrawAll() override { ++redrawsAll; }
    void WriteLocatedEvents(int flush) override
    {
        // Logged before the callback runs, so onWrite already finds its own flush value at the end
        // of writes.
        writes.push_back(flush);
        if (onWrite)
            onWrite();
    }

    std::vector<std::pair<Window, LocMapLayout>> layouts;
    std::vector<Point> points;
    int modelPoints = 0;
    std::vector<LocModelLayout> models;
    int runOnRestarts = 0;
    std::vector<std::vector<std::uint32_t>> runOn;
    int redraws = 0;
    std::vector<std::pair<std::int32_t, std::uint32_t>> lit;
    std::vector<TAG_LOC_AREA*> marks;
    int redrawsAll = 0;
    std::vector<int> writes;
    std::function<void()> onWrite;
};

inline TAG_EV_DATA_OUT MakeHit(std::uint16_t channel, std::uint32_t sec, std::uint32_t usec,
                               std::uint16_t amplitudeDb = 60, std::uint32_t rise = 0)
{
    // Fields not set below stay zero. The caller splits the time, with usec as the part below one
    // second: 1000250 µs is sec 1, usec 250.
    TAG_EV_DATA_OUT h{};
    h.channel = channel;
    h.sec = sec;
    h.usec = usec;
    h.amplitude = amplitudeDb;
    h.duration = 100;
    h.riseTime = rise;
    return h;
}

// A linear group of sensors on channels 0, 1, … at the given X positions.
inline TAG_LOC_GROUP LineGroup(std::vector<std::int32_t> xs, std::int32_t velocityMs = 2000)
{
    TAG_LOC_GROUP g;
    g.SchemeType = LOC_LINEAR;
    // The position in xs becomes the channel number, so the order of the list decides which
    // channel sits where. At the default 2000 m/s, sensors 1000 mm apart are 500 µs apart.
    for (std::size_t i = 0; i < xs.size(); ++i)
        g.Sensors.push_back({std::int32_t(i), 0, xs[i], 0, 0});
    g.SensorCount = std::uint32_t(xs.size());
    g.VelocityMs = velocityMs;
    return g;
}

// A scheme wired to a fake kernel and a recording sink, configured and made ready.
template <class Scheme>
struct SchemeRig {
    // Declared before the scheme, so kernel and sink are built first and destroyed after it. Four
    // channels mean that a group's sensors on channel 4 and above get no hits.
    FakeLocKernel kernel{4};
    RecordingSink sink;
    std::unique_ptr<Scheme> scheme;

    template <class... Args>
    explicit SchemeRig(const TAG_LOC_GROUP& g, Args... args)
    {
        // Further arguments follow the kernel and sink, for schemes whose constructor takes more,
        // such as the scheme type CLocPlane expects.
        scheme = std::make_unique<Scheme>(kernel, &sink, args...);
        scheme->Configure(g);
        scheme->CalculateAll();
    }
};
