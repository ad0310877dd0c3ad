/*
 * Passes the dialog's requests straight on to the 3-D view and keeps no state of its own. Axis
 * requests first go through AxisOf, and the running check asks the kernel instead of the view.
 */
#include "main/view3d/Graph3DParamOwner.h"

#include "main/graphs/GraphEnvironment.h"
#include "main/graphs/model/IGraphKernel.h"
#include "main/view3d/C3DAxis.h"
#include "main/view3d/C3DGraphWnd.h"

std::int32_t Graph3DParamOwner::GraphKind() const
{
    return view_.View().Kind();
}

C3DAxis* Graph3DParamOwner::AxisOf(GraphAxis axis) const
{
    switch (axis) {
    case GraphAxis::X:
        return view_.Axis(0);
    case GraphAxis::Y:
        return view_.Axis(1);
    case GraphAxis::Z:
        return view_.Axis(2);
    default:
        // An axis other than X, Y or Z has no counterpart here; the null makes AxisShowsLengths
        // and RunAxisSetup answer false.
        return nullptr;
    }
}

bool Graph3DParamOwner::AxisShowsLengths(GraphAxis axis) const
{
    const C3DAxis* a = AxisOf(axis);
    return a && a->ShowsLengths();
}

bool Graph3DParamOwner::RunAxisSetup(GraphAxis axis)
{
    C3DAxis* a = AxisOf(axis);
    if (!a)
        return false;
    a->RunSetupDlg();
    // True says only that the axis exists, whatever the operator did in the dialog.
    return true;
}

LocationViewState Graph3DParamOwner::LocationView() const
{
    LocationViewState state;
    state.cleared = view_.Cleared() ? 1 : 0;
    return state;
}

bool Graph3DParamOwner::ClearLocationView()
{
    return view_.ClearPoints();
}

void Graph3DParamOwner::RestoreClearedView()
{
    view_.RestorePoints();
}

void Graph3DParamOwner::Invalidate()
{
    view_.RepaintView();
}

bool Graph3DParamOwner::IsSystemRunning() const
{
    return env_.kernel.GetSystemState() != 0;
}
