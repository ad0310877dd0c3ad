#pragma once

#include "main/view3d/C3DFrameWnd.h"

#include <cstdint>
#include <string>

class IOnlineKernel;
class IPost3DData;

// One AE parameter against two others as a cloud of points in the data box, a line per
// channel: every hit, averaged record or parametric record of the data becomes one point. The
// post-processing manager makes it from a dependence descriptor with a Z parameter, hands it
// every block of new data and empties it when it reads the data again.
class C3DPostWnd final : public C3DFrameWnd {
    Q_OBJECT
public:
    // Where the points come from, by the three codes.
    enum class Source { Events, ParametricX, ParametricY, ParametricZ, AveragedX, AveragedY, AveragedZ, Parametric };

    C3DPostWnd(GraphEnvironment& env, IOnlineKernel& kernel, IPost3DData& data, QWidget* parent = nullptr);

    // The window (the data box) and its place on the kernel's graph list; false when either fails.
    bool Create(const std::string& title);
    // The codes of X, Y and Z and the channel whose parametric inputs are shown; then empty.
    bool Init(std::int32_t xCode, std::int32_t yCode, std::int32_t zCode, std::uint32_t parametricChannel);
    void SetStartTime(std::uint32_t seconds) { m_startTime = seconds; }
    // Empties the window (reset: the axes back to automatic ranges); false, with the operator
    // told, when the lines cannot be made.
    bool Recalc(std::uint32_t startTime, bool resetAxes);
    // The points of the block just announced; bit 2 of the flags: the hits carry location results.
    void OnNewData(unsigned flags);

    Source PointSource() const;
    std::int32_t Code(int axis) const { return m_codes[std::size_t(axis)]; }
    // The refresh the window last handled (DATALOADED, SHOWCHANNEL ...), 0 before any.
    std::uintptr_t LastRefresh() const { return m_lastRefresh; }

    // The largest channel count the window makes lines for: a hit names its channel in 16 bits.
    static constexpr std::uint32_t kMostChannels = 0x10000;

protected:
    plat::Messenger::LResult OnKernelMessage(std::uint32_t msg, plat::Messenger::WParam wParam,
                                             plat::Messenger::LParam lParam) override;

private:
    void SetAxisUnits(int axis);
    double Scaled(int axis, double value) const;
    bool AddPoint(std::uint32_t line, bool& limitChanged);
    void AddParametricRecords(int timeAxis, bool& limitChanged);
    void AddAveragedRecords(int noiseAxis, unsigned flags, bool& limitChanged);
    void AddEvents(unsigned flags, bool& limitChanged);

    IOnlineKernel& m_kernel;
    IPost3DData& m_data;
    std::uint32_t m_parametricChannel = 0;
    std::uint32_t m_channels = 0;
    std::array<double, 3> m_value{};
    std::array<std::int32_t, 3> m_codes{1, 2, 5};
    std::uint32_t m_startTime = 0;
    std::uintptr_t m_lastRefresh = 0;
};
