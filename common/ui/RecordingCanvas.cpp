/*
 * Picks the recorded primitives of one shape, copied out in the order drawn.
 */
#include "common/ui/RecordingCanvas.h"

std::vector<GdiCanvas::Primitive> RecordingCanvas::primitives(Shape shape) const
{
    std::vector<Primitive> found;
    for (const Primitive& p : primitives_)
        if (p.shape == shape)
            found.push_back(p);
    return found;
}
