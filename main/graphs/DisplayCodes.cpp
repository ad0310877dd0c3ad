/*
 * Refreshes the parts of a graph frame that a kernel colour code concerns and reports whether it
 * knew the code.
 */
#include "main/graphs/DisplayCodes.h"

#include "kernel/data/DataManCodes.h"
#include "main/graphs/CAxisWnd.h"
#include "main/graphs/CGraphFrameWnd.h"
#include "main/graphs/CGraphWnd.h"
#include "main/graphs/GraphEnvironment.h"
#include "main/graphs/IGraphViewKernel.h"

bool ApplyDisplayCode(CGraphFrameWnd& frame, std::uintptr_t code)
{
    CGraphWnd* graph = frame.Graph();
    // With no graph there is nothing to refresh, yet the same three codes still count as answered.
    if (!graph)
        return code == COLORTOALL || code == BACKCOLORTOALL || code == COLORCHANNEL;
    switch (code) {
    case COLORTOALL:
        // The axes draw with the colours of the moment: a repaint takes the new ones.
        for (CAxisWnd* axis : {frame.XAxis(), frame.YAxis(), frame.SecondYAxis()})
            if (axis)
                axis->Invalidate();
        return true;
    case BACKCOLORTOALL:
        graph->SetBackColor(graph->Env().viewKernel.GraphBackColor(), true);
        return true;
    case COLORCHANNEL:
        // The code does not say which channel changed, so the whole graph repaints.
        graph->Invalidate();
        return true;
    default:
        return false;
    }
}
