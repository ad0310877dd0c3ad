/*
 * Restarts the graph of a window plotted against measuring time, and shows the out-of-memory
 * message. The Y axis state is read first, as it decides both the scaling and the starting range.
 */
#include "main/graphs/TimeAxisStart.h"

#include "main/graphs/CAxisWnd.h"
#include "main/graphs/CGraphFrameWnd.h"
#include "main/graphs/CGraphWnd.h"
#include "main/graphs/GraphEnvironment.h"
#include "main/graphs/IDiagramKernel.h"
#include "main/graphs/model/IGraphHost.h"
#include "platform/StringTable.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::uint32_t kOutOfMemory = 143;

} // namespace

void StartTimeAxis(CGraphFrameWnd& frame, const AvgParams& params)
{
    CAxisWnd& x = *frame.XAxis();
    const AxisState& ys = frame.YAxis()->State();
    GraphModel& model = frame.Graph()->Model();
    model.SetAutoScale(ys.autoRange, true);
    x.SetAutoRange(true);
    x.SetDecimals(static_cast<int>(params.exponent));
    // An exponent of 3 gives 0.001 seconds per unit; beyond 9 the factor stays at 10^-9.
    x.SetTimeFactor(std::pow(10.0, -static_cast<double>(std::min<std::uint32_t>(params.exponent, 9))));
    // Capped before the cast, so a long time can't turn negative.
    const auto measTime = static_cast<std::int32_t>(std::min<std::uint32_t>(params.measTime, INT32_MAX));
    model.SetAvgParams(params.mantissa, measTime);
    // An automatic Y axis starts at 0 to 10; a fixed one keeps its own limits.
    if (ys.autoRange)
        frame.SetRange(0, 10, measTime, 0, false);
    else
        frame.SetRange(0, ys.maximum, measTime, ys.minimum, false);
}

void ShowOutOfMemory(GraphEnvironment& env)
{
    env.host.ShowMessage(env.strings.get(kOutOfMemory));
}
