/*
 * Answers the parameters dialog's questions and carries out its commands by passing them to the
 * graph window, its frame, axes, model or environment. It keeps nothing but the reference, so
 * answers are always current and the graph must outlive this object.
 */
#include "main/graphs/GraphParamOwner.h"

#include "main/graphs/CAxisWnd.h"
#include "main/graphs/CGraphFrameWnd.h"
#include "main/graphs/CGraphWnd.h"
#include "main/graphs/GraphEnvironment.h"
#include "main/graphs/model/IGraphKernel.h"

std::int32_t GraphParamOwner::GraphKind() const
{
    return g_.Model().Kind();
}

bool GraphParamOwner::IsSelectionFrame() const
{
    return g_.Frame() && g_.Frame()->AreaFlag();
}

bool GraphParamOwner::IsTimeWindow() const
{
    return g_.Frame() && g_.Frame()->IsTimeWindow();
}

bool GraphParamOwner::AxisShowsLengths(GraphAxis axis) const
{
    // Z is answered from the Y axis here, unlike in RunAxisSetup, which turns it away first.
    const CAxisWnd* a = axis == GraphAxis::X ? g_.XAxis() : g_.YAxis();
    return a && a->ShowsLengths();
}

bool GraphParamOwner::RunAxisSetup(GraphAxis axis)
{
    if (axis == GraphAxis::Z)
        return false;
    CAxisWnd* a = axis == GraphAxis::X ? g_.XAxis() : g_.YAxis();
    if (!a)
        return false;
    // True means the set-up was run, not that a setting changed.
    a->OnProperties();
    return true;
}

LocationViewState GraphParamOwner::LocationView() const
{
    return g_.Model().Location().View();
}

bool GraphParamOwner::ClearLocationView()
{
    return g_.Model().Location().ClearLocationView();
}

void GraphParamOwner::RestoreClearedView()
{
    g_.Model().Location().RestoreClearedView();
}

bool GraphParamOwner::FitClastMap()
{
    return g_.Model().Location().FitClastMap();
}

void GraphParamOwner::RestoreUnsmoothed()
{
    g_.Model().Location().RestoreUnsmoothed();
}

void GraphParamOwner::SetSmoothingRadius(std::int32_t radius)
{
    g_.Model().Location().SetSmoothingRadius(radius);
}

void GraphParamOwner::Invalidate()
{
    g_.Invalidate();
}

bool GraphParamOwner::IsSystemRunning() const
{
    // Only state 1 counts as running.
    return g_.Env().kernel.GetSystemState() == 1;
}
