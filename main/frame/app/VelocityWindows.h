#pragma once

#include "main/graphs/CLocMapWnd.h"
#include "main/location/CVelocityMeas.h"

#include <QPointer>

#include <cstdint>
#include <functional>

class QMdiArea;
class QWidget;
struct GraphEnvironment;

// A velocity measurement's windows in the main window: the histogram of the measured values
// and, when the scheme asks for it, the histogram of the amplitude attenuation, made in the
// frame's multiple-document area with the measurement, in the frame's window list (pages,
// printing, broadcasts), and closed with it.
class VelocityWindows final : public IVelocitySink {
public:
    // channelColour gives a sensor mark its channel's colour; showOscVelocity hands the
    // velocity measured on the oscilloscopes to them (0 takes it away); adopt takes each
    // window into the frame's window list once it is made.
    VelocityWindows(GraphEnvironment& env, QMdiArea& area, const VelocityScheme& scheme,
                    std::function<COLORREF(std::int32_t channel)> channelColour,
                    std::function<void(std::uint32_t)> showOscVelocity, std::function<void(CMyWnd&)> adopt);
    ~VelocityWindows() override;
    VelocityWindows(const VelocityWindows&) = delete;
    VelocityWindows& operator=(const VelocityWindows&) = delete;

    static std::string AttenuationTitle() { return "Amplitude Attenuation Histogram N/Attenuation, dB/m"; }

    CLocMapWnd* Histogram() const { return histogram_; }
    CLocMapWnd* Attenuation() const { return attenuation_; }
    // True when the widget is one of the windows or lies inside one.
    bool OwnsWindow(const QWidget* widget) const;
    // A display action of the location windows' notification (see CLocMapWnd::ApplySetting).
    void ApplySetting(int kind);

    bool SetupHistogram(Window window, const Layout& layout, int reset) override;
    void AddValue(Window window, std::int32_t value, const std::uint32_t* positions) override;
    void Repaint() override;
    void ShowOscVelocity(std::uint32_t value) override;
    std::size_t PageConfigSize() const override;
    std::vector<std::uint8_t> PageConfig(Window window, std::int32_t page) override;
    void SetPageConfig(Window window, const std::vector<std::uint8_t>& state, std::int32_t page) override;
    void SetPageCount(std::uint32_t count) override;
    void ShowOnlyOnPage(Window window, std::int32_t page, bool restored) override;
    void CloseWindows() override;

private:
    CLocMapWnd* Make(const std::string& title, std::int32_t divisorA, int offset);
    CLocMapWnd* WindowOf(Window window) const;

    QMdiArea& area_;
    GraphEnvironment& env_;
    std::function<COLORREF(std::int32_t)> channelColour_;
    std::function<void(std::uint32_t)> showOscVelocity_;
    std::function<void(CMyWnd&)> adopt_;
    // The windows belong to the area, which may close them first.
    QPointer<CLocMapWnd> histogram_;
    QPointer<CLocMapWnd> attenuation_;
    // Each window's largest value, its range's upper bound.
    std::int32_t top_[2] = {};
};
