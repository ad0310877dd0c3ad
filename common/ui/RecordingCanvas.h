#pragma once

#include "common/ui/GdiCanvas.h"

#include <vector>

// Keeps every primitive with its logical points and drawing state, so that tests check drawn
// geometry exactly, whatever fonts and rasterisation would make of it.
class RecordingCanvas final : public GdiCanvas {
public:
    const std::vector<Primitive>& primitives() const { return primitives_; }
    std::vector<Primitive> primitives(Shape shape) const;
    void clear() { primitives_.clear(); }

protected:
    void draw(const Primitive& primitive) override { primitives_.push_back(primitive); }

private:
    std::vector<Primitive> primitives_;
};
