#include "main/post/windows/CPostWnd.h"

#include "common/RoundToInt.h"
#include "kernel/data/DataManCodes.h"
#include "main/graphs/CAxisWnd.h"
#include "main/graphs/CGraphWnd.h"
#include "main/graphs/DisplayCodes.h"
#include "main/graphs/GraphEnvironment.h"
#include "main/graphs/TimeAxisStart.h"
#include "main/post/windows/IPostKernel.h"
#include "main/post/windows/PostValues.h"

#include <QMetaObject>
#include <QPointer>

#include <cmath>

namespace {

// The measurement time the axes of time-like keys start from, in seconds.
constexpr double kMeasurementTime = 60;
constexpr std::uint32_t kLinePoints = 1000;

} // namespace

CPostWnd::CPostWnd(GraphEnvironment& env, IPostKernel& kernel, QWidget* parent)
    : CGraphFrameWnd(env, parent), m_env(env), m_kernel(kernel)
{
}

bool CPostWnd::Create()
{
    // Window type 0: the frame's per-type blocks and the on-line lists never see it.
    return CGraphFrameWnd::Create(" ", 0) && RegisterHandler(HLIST_GRAPH, WM_QUERYDATA);
}

void CPostWnd::Init(const TAG_POST_WND_DESC& desc)
{
    m_xKey = desc.xKey;
    m_yKey = desc.yKey;
    m_module = desc.module;
    // A region drawn here is later tested against file hits by these keys.
    Graph()->SetParamCodes(m_xKey, m_yKey);
    RemoveSecondYAxis();
    Graph()->Model().SetGraphType(graph_kind::SCATTER, 0);
    // Single points, never joined.
    Graph()->SetPlotStyle(0, false);
    Recalc(m_startTime, true);
}

void CPostWnd::SetupAxis(int key, CAxisWnd& axis)
{
    if (const auto digits = post_values::Digits(key))
        axis.SetDecimals(*digits);
    axis.SetValueFactor(std::pow(10.0, -axis.Decimals()));
    axis.AllowLogScale(post_values::LogAllowed(key));
}

std::int32_t CPostWnd::AxisHigh(int key, const CAxisWnd& axis) const
{
    switch (key) {
    case 1: case 5: case 8: case 11: case 29:
        return RoundToInt(kMeasurementTime / axis.ValueFactor());
    default:
        return RoundToInt(10 / axis.ValueFactor());
    }
}

void CPostWnd::Recalc(std::uint32_t startTime, bool first)
{
    m_startTime = startTime;
    SetupAxis(m_xKey, *XAxis());
    SetupAxis(m_yKey, *YAxis());
    GraphModel& model = Graph()->Model();
    if (first) {
        model.SetAutoScale(1, true);
        model.SetAutoScaleX(true, false);
    }
    m_channels = m_kernel.Channels();
    if (m_channels != 0 && !model.CreateLinesDiff(m_channels, kLinePoints, 0, true)) {
        ShowOutOfMemory(m_env);
        m_channels = 0;
    }
    SetRange(0, AxisHigh(m_yKey, *YAxis()), AxisHigh(m_xKey, *XAxis()), 0, false);
}

void CPostWnd::OnNewData(unsigned locationFlags)
{
    GraphModel& model = Graph()->Model();
    const std::uint32_t lines = std::min<std::uint32_t>(m_channels, static_cast<std::uint32_t>(model.Series().size()));
    const double fx = XAxis()->ValueFactor();
    const double fy = YAxis()->ValueFactor();
    bool added = false;
    for (std::uint32_t channel = 0; channel < lines; ++channel) {
        std::uint32_t count = 0;
        const TAG_EV_DATA_OUT* hits = m_kernel.CycleHits(channel, &count);
        for (std::uint32_t i = 0; hits != nullptr && i < count; ++i) {
            auto x = post_values::Value(m_kernel, hits[i], m_xKey, channel, locationFlags, m_startTime);
            auto y = post_values::Value(m_kernel, hits[i], m_yKey, channel, locationFlags, m_startTime);
            if (!x || !y)
                continue;
            model.AddPointXY(channel, post_values::Scaled(m_xKey) ? *x / fx : *x,
                             post_values::Scaled(m_yKey) ? *y / fy : *y, 0);
            added = true;
        }
    }
    // Batches that come faster than the window paints wait for one drawing.
    if (added && !m_drawPending) {
        m_drawPending = true;
        QMetaObject::invokeMethod(
            this, [self = QPointer<CPostWnd>(this)] {
                if (self)
                    self->OnKernelMessage(WM_QUERYDATA, DATALOADED, 0);
            },
            Qt::QueuedConnection);
    }
}

plat::Messenger::LResult CPostWnd::OnKernelMessage(std::uint32_t msg, plat::Messenger::WParam wParam,
                                                   plat::Messenger::LParam lParam)
{
    if (msg != WM_QUERYDATA)
        return CGraphFrameWnd::OnKernelMessage(msg, wParam, lParam);
    if (wParam == DATALOADED) {
        m_drawPending = false;
        Graph()->DrawNewPoints();
        Graph()->Invalidate();
    } else if (wParam == SHOWCHANNEL) {
        Graph()->Model().Refit(false, false);
    } else if (wParam != QUERYSTART) {
        ApplyDisplayCode(*this, wParam);
    }
    return 1;
}
