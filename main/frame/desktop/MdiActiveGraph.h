#pragma once

#include "main/frame/menu/IActiveGraph.h"

class QMdiArea;

// The active graph window of the multiple-document area, for the cursor-mode commands;
// nothing happens when no graph window is active.
class MdiActiveGraph final : public IActiveGraph {
public:
    explicit MdiActiveGraph(QMdiArea& area) : m_area(area) {}

    // This, when a graph window is active; else null.
    IActiveGraph* Current();

    void ZoomIn(bool x, bool y) override;
    void ZoomOut() override;
    void InitialScale() override;
    void Refresh() override;

private:
    QMdiArea& m_area;
};
