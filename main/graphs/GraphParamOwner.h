#pragma once

#include "main/graphs/IGraphParamOwner.h"

class CGraphWnd;

// A 2-D graph window as its parameters dialog sees it: the kind, the frame's flags, the axis
// set-up dialogs and the location view, all acting on the graph at once.
class GraphParamOwner final : public IGraphParamOwner {
public:
    explicit GraphParamOwner(CGraphWnd& graph) : g_(graph) {}

    std::int32_t GraphKind() const override;
    bool IsSelectionFrame() const override;
    bool IsTimeWindow() const override;
    bool AxisShowsLengths(GraphAxis axis) const override;
    bool RunAxisSetup(GraphAxis axis) override;
    LocationViewState LocationView() const override;
    bool ClearLocationView() override;
    void RestoreClearedView() override;
    bool FitClastMap() override;
    void RestoreUnsmoothed() override;
    void SetSmoothingRadius(std::int32_t radius) override;
    void Invalidate() override;
    bool IsSystemRunning() const override;

private:
    CGraphWnd& g_;
};
