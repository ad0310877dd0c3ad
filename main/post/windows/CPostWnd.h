#pragma once

#include "common/TagEvDataOut.h"
#include "main/graphs/CGraphFrameWnd.h"
#include "main/post/windows/PostValues.h"
#include "main/post/windows/PostWndDesc.h"

#include <cstdint>
#include <optional>

class IPostKernel;

// A user-defined dependence window: one point per hit, the value of one parameter against
// another, one line per channel. The post-processing manager makes it from its descriptor and
// hands it every batch of hits; the kernel's graph messages reach it through its registration.
class CPostWnd : public CGraphFrameWnd {
    Q_OBJECT
public:
    CPostWnd(GraphEnvironment& env, IPostKernel& kernel, QWidget* parent = nullptr);

    // The window and its registration with the kernel; false when either fails.
    bool Create();
    void Init(const TAG_POST_WND_DESC& desc);
    // Empties the lines and sets the axes again; the caller then feeds the data again.
    void Recalc(std::uint32_t startTime, bool first);
    void SetStartTime(std::uint32_t startTime) { m_startTime = startTime; }
    // The points of the batch just announced; located: the batch is of located hits.
    void OnNewData(unsigned locationFlags, bool located = false);

    int XKey() const { return m_xKey; }
    int YKey() const { return m_yKey; }
    bool DrawPending() const { return m_drawPending; }

protected:
    plat::Messenger::LResult OnKernelMessage(std::uint32_t msg, plat::Messenger::WParam wParam,
                                             plat::Messenger::LParam lParam) override;

private:
    struct Range {
        std::int32_t low = 0;
        std::int32_t high = 0;
    };
    // Digits, factor, logarithmic permission and length labels of the key's axis.
    void SetupAxis(int key, CAxisWnd& axis);
    // A value of the key as the axis plots it (divided by its factor where the key wants it).
    double Scaled(int key, double value, const CAxisWnd& axis) const;
    // The range an axis of the key starts with; the located coordinates span the location.
    Range AxisRange(int key, const CAxisWnd& axis, const post_values::LocationRanges& location) const;
    // The feeders: hits, a parametric input against time, two inputs against each other, the
    // noise levels of the averaged records. Each says whether it added a point.
    bool AddHits(unsigned locationFlags);
    bool AddParamVsTime(bool inputOnX);
    bool AddParamVsParam();
    bool AddNoiseLevel(bool noiseOnX);
    // The value of a hit on one axis (scaled as the axis wants); none: the hit gives no point.
    std::optional<double> AxisValue(const TAG_EV_DATA_OUT& hit, int key, std::uint32_t channel, unsigned flags,
                                    const CAxisWnd& axis) const;
    // mark: the hit's identifier, by which selected impulses find the point (0: none).
    bool AddPoint(std::uint32_t line, double x, double y, std::int32_t mark = 0);

    GraphEnvironment& m_env;
    IPostKernel& m_kernel;
    std::int32_t m_module = 0;
    std::uint32_t m_channels = 0;
    std::int32_t m_xKey = 0;
    std::int32_t m_yKey = 0;
    std::uint32_t m_startTime = 0;
    bool m_drawPending = false;
};
