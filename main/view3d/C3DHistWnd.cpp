#include "main/view3d/C3DHistWnd.h"

#include "common/RoundToInt.h"
#include "common/TagEvDataOut.h"
#include "kernel/data/DataManCodes.h"
#include "main/graphs/GraphEnvironment.h"
#include "main/graphs/HistogramDescription.h"
#include "main/graphs/IOnlineKernel.h"
#include "main/graphs/TimeAxisStart.h"
#include "main/view3d/C3DAxis.h"
#include "main/view3d/C3DGraphWnd.h"
#include "main/view3d/C3DPostWnd.h"
#include "main/view3d/model/IPost3DData.h"

#include <bit>
#include <new>

namespace {

// The set-up dialog of the count axis offers normalisation.
constexpr int kCountValueKind = 3;

} // namespace

C3DHistWnd::Description C3DHistWnd::FromDescriptor(const HistogramDescription& d)
{
    Description out;
    out.xCode = d.parameter;
    out.yCode = d.reserved1;
    out.binX = d.binWidth;
    // The word holds the bit pattern of a float, so it is reinterpreted and not converted:
    // 0x3F800000 gives a width of 1.0, where a conversion would give 1065353216.
    out.binY = std::bit_cast<float>(d.reserved2);
    out.cumulative = d.subKind != 0;
    out.oneLine = d.oneLine != 0;
    return out;
}

C3DHistWnd::C3DHistWnd(GraphEnvironment& env, IOnlineKernel& kernel, IPost3DData& data, QWidget* parent)
    : C3DFrameWnd(env, parent), m_kernel(kernel), m_data(data)
{
    setObjectName("C3DHistWnd");
}

bool C3DHistWnd::Create(const std::string& title)
{
    return CreateDataWindow(title);
}

// Values counted in thousandths get an axis of one decimal; a bin is at least one unit wide,
// as a value's bin is found by dividing by the width.
std::uint32_t C3DHistWnd::BinOf(int axis, int code, float width)
{
    std::int32_t bin = 0;
    if (post3d::InThousandths(code)) {
        Axis(axis)->SetDecimals(1);
        Axis(axis)->SetLabelFactor(0.001);
        // The width comes in the parameter's unit, the values in thousandths of it: 0.5 becomes
        // 500. A width of 0.0004 rounds to 0 and is raised to 1 below.
        bin = RoundToInt(width / 0.001);
    } else {
        bin = RoundToInt(width);
    }
    return bin > 0 ? std::uint32_t(bin) : 1;
}

bool C3DHistWnd::Init(const Description& d)
{
    if (Graph() == nullptr)
        return false;
    m_desc = d;
    Axis(0)->AllowLogScale(false);
    Axis(1)->AllowLogScale(false);
    Axis(2)->AllowLogScale(true);
    Axis(2)->SetValueKind(kCountValueKind);
    m_binX = BinOf(0, d.xCode, d.binX);
    m_binY = BinOf(1, d.yCode, d.binY);
    // Comes last because Recalc hands the description and both bin widths to the graph. The result
    // of Init tells only that there is a graph; Recalc reports refused memory itself.
    Recalc(true);
    return true;
}

bool C3DHistWnd::Recalc(bool resetAxes)
{
    if (Graph() == nullptr)
        return false;
    if (resetAxes)
        ResetAxes();
    m_channels = m_kernel.H_GetMaxChannel();
    Graph()->ResetLocatedPoints(1);
    m_previous.clear();
    if (m_channels != 0) {
        // The channel limit is tested first, so a count above it never reaches the allocation.
        bool made = m_channels <= C3DPostWnd::kMostChannels &&
                    Graph()->CreateFullLines(m_desc.oneLine ? 1 : m_channels, std::int32_t(m_binX),
                                             std::int32_t(m_binY), m_desc.cumulative, m_desc.oneLine);
        if (made) {
            try {
                m_previous.assign(m_channels, post3d::HitTime{});
            } catch (const std::bad_alloc&) {
                made = false;
            }
        }
        if (!made) {
            // Zero channels make OnNewData return at once, so no hit is counted into lines or
            // previous hits that were not made.
            m_channels = 0;
            ShowOutOfMemory(m_env);
            return false;
        }
    }
    std::int32_t minima[3] = {0, 0, 0};
    const std::int32_t maxima[3] = {10, 10, 10};
    ApplyAutoRanges(minima, maxima);
    return true;
}

void C3DHistWnd::OnNewData(unsigned flags)
{
    if (Graph() == nullptr || m_channels == 0)
        return;
    const post3d::Sources s{m_kernel, m_data, 0, flags};
    const std::size_t lines = Graph()->Lines().Lines().size();
    for (std::uint32_t c = 0; c < m_channels && c < m_previous.size(); ++c) {
        std::uint32_t count = 0;
        const TAG_EV_DATA_OUT* hits = m_kernel.D_GetEvData(c, &count);
        const std::uint32_t line = m_desc.oneLine ? 0 : c;
        if (hits == nullptr || line >= lines)
            continue;
        for (std::uint32_t i = 0; i < count; ++i) {
            // Both values stay in axis units until they are binned. With m_binX 500, an x of 1300
            // gives 2.6, rounds to bin 3 and is counted at 1500.
            const double x = post3d::HistogramValue(s, m_desc.xCode, hits[i], c, m_previous[c]);
            const double y = post3d::HistogramValue(s, m_desc.yCode, hits[i], c, m_previous[c]);
            // The bin whose centre is nearest.
            Graph()->AddHistogramValue(line, double(RoundToInt(x / m_binX)) * m_binX,
                                       double(RoundToInt(y / m_binY)) * m_binY);
        }
    }
    if (!m_data.RefreshSuppressed())
        PostRefresh(SHOWCHANNEL);
}

plat::Messenger::LResult C3DHistWnd::OnKernelMessage(std::uint32_t msg, plat::Messenger::WParam wParam,
                                                     plat::Messenger::LParam)
{
    if (msg != WM_QUERYDATA)
        return 1;
    m_lastRefresh = wParam;
    // The bars are drawn whole: a block's refresh is SHOWCHANNEL.
    ApplyDisplayCode(wParam);
    return 1;
}
