#pragma once

#include "main/graphs/IGraphParamOwner.h"

class C3DGraphWnd;
struct GraphEnvironment;

// A 3-D view as the graph parameters dialog acts on it at once: the axes' set-up dialogs and
// the clearing and restoring of its shown events or data.
class Graph3DParamOwner final : public IGraphParamOwner {
public:
    Graph3DParamOwner(C3DGraphWnd& view, GraphEnvironment& env) : view_(view), env_(env) {}

    std::int32_t GraphKind() const override;
    // A 3-D view is neither a selection frame nor a time window.
    bool IsSelectionFrame() const override { return false; }
    bool IsTimeWindow() const override { return false; }
    bool AxisShowsLengths(GraphAxis axis) const override;
    bool RunAxisSetup(GraphAxis axis) override;
    LocationViewState LocationView() const override;
    bool ClearLocationView() override;
    void RestoreClearedView() override;
    // Fitting and smoothing belong to the cluster maps: a 3-D view has none.
    bool FitClastMap() override { return false; }
    void RestoreUnsmoothed() override {}
    void SetSmoothingRadius(std::int32_t) override {}
    void Invalidate() override;
    bool IsSystemRunning() const override;

private:
    class C3DAxis* AxisOf(GraphAxis axis) const;

    C3DGraphWnd& view_;
    GraphEnvironment& env_;
};
