#pragma once

#include "main/location/ILocKernel.h"

#include "common/TagAeTime.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A velocity (or distance) measurement scheme as its dialog and file keep it.
struct VelocityScheme {
    std::int32_t mode = 0; // 0 velocity from a known distance, 1 distance from a known velocity
    std::int32_t channelA = -1; // the closest channel
    std::int32_t channelB = -1; // the farthest channel
    std::uint32_t d = 0;        // distance in mm (velocity mode) or velocity in m/s
    std::int32_t lowerBound = 1000;
    std::int32_t upperBound = 6000;
    std::int32_t bars = 100;
    std::int32_t attenuationWindowOn = 0;
    std::int32_t timeReference = 0; // 1: the rise time is added to the arrival
    std::int32_t ampCheckOn = 0;
    std::int32_t ampCheckDb = 0;
    std::int32_t deadTimeOn = 0;
    std::int32_t deadTimeUs = 0;
};

// The histogram windows and the oscilloscope readout of a velocity measurement.
class IVelocitySink {
public:
    enum Window { kHistogram = 0, kAttenuation = 1 };
    struct Layout {
        std::int32_t extent;
        std::int32_t offset;
        std::int32_t bars;
        std::int32_t kind; // 0 values, 1 attenuation
        std::int32_t channelA;
        std::int32_t channelB;
    };
    virtual ~IVelocitySink() = default;
    virtual bool SetupHistogram(Window window, const Layout& layout, int reset) = 0;
    // positions: the two hits' file positions (A's, B's), or null during acquisition.
    virtual void AddValue(Window window, std::int32_t value, const std::uint32_t* positions) = 0;
    virtual void Repaint() = 0;
    // The velocity the oscilloscope windows of A and B show (0 for none).
    virtual void ShowOscVelocity(std::uint32_t value) = 0;

    // The windows' pages, as the manager keeps their placement across re-creation. The size of
    // one page's state; 0 without the histogram window.
    virtual std::size_t PageConfigSize() const = 0;
    // The window's state on the page; empty when it has no window or hands out none.
    virtual std::vector<std::uint8_t> PageConfig(Window window, std::int32_t page) = 0;
    virtual void SetPageConfig(Window window, const std::vector<std::uint8_t>& state, std::int32_t page) = 0;
    virtual void SetPageCount(std::uint32_t count) = 0;
    // The window shows on that page only (restored: it just took a saved state, which is
    // applied when the page is shown) and becomes the active window.
    virtual void ShowOnlyOnPage(Window window, std::int32_t page, bool restored) = 0;
    // The oscilloscopes show no velocity and the windows go.
    virtual void CloseWindows() = 0;
};

// The velocity scheme's dialog and file.
class IVelocityEditor {
public:
    virtual ~IVelocityEditor() = default;
    // The dialog on the scheme; true on OK, with the file name it holds.
    virtual bool Edit(VelocityScheme& scheme, std::string& fileName) = 0;
    // Reads a scheme file (the user picks one for an empty name); false leaves all.
    virtual bool Load(const std::string& name, VelocityScheme& scheme, std::string& fileName) = 0;
    // Writes the scheme to a new file.
    virtual bool Save(const std::string& name, const VelocityScheme& scheme) = 0;
};

// Finds the wave velocity between two sensors a known distance apart (or the distance at a
// known velocity) from pairs of hits: the closest channel hears a source first, the
// farthest one within the coincidence window after it. Every value within the bounds goes
// into a histogram.
class CVelocityMeas {
public:
    CVelocityMeas(ILocKernel& kernel, IVelocitySink* sink, const VelocityScheme& scheme);

    static std::string HistogramTitle(int mode);

    // Lays the windows out, derives the window and clears the dead times; 0 when a window
    // cannot be laid out.
    int UpdateResult(int reset);
    void ProcessInterval();
    // The oscilloscope arrivals of A and B as the user set them; zero stamps are unset.
    void UpdateOscVelocity(const TAG_AETIME& a, const TAG_AETIME& b);
    void ResizeChannels();
    // The windows' page bookkeeping, passed on to them; without windows nothing happens.
    std::size_t PageConfigSize() const { return sink_ != nullptr ? sink_->PageConfigSize() : 0; }
    std::vector<std::uint8_t> PageConfig(IVelocitySink::Window window, std::int32_t page) const;
    void SetPageConfig(IVelocitySink::Window window, const std::vector<std::uint8_t>& state, std::int32_t page);
    void SetPageCount(std::uint32_t count);
    void Layout(std::int32_t page, bool restored, IVelocitySink::Window window);
    void CloseWindows();

    const VelocityScheme& Scheme() const { return scheme_; }
    std::int32_t WindowUs() const { return windowUs_; }
    // False for a distance or a lower bound that would divide by zero: nothing is counted.
    bool Usable() const;

private:
    void MatchHits(const TAG_EV_DATA_OUT* first, std::uint32_t firstCount, const TAG_EV_DATA_OUT* second,
                   std::uint32_t secondCount, int order);
    std::int64_t Arrival(const TAG_EV_DATA_OUT& hit) const;

    ILocKernel& kernel_;
    IVelocitySink* sink_;
    VelocityScheme scheme_;
    std::int32_t windowUs_ = 0;
    std::vector<std::int64_t> blockedUntil_;
};
