#pragma once

#include "main/graphs/IGraphAreaLook.h"
#include "main/location/TagLocArea.h"
#include "main/view3d/model/ModelMark.h"

// A location area lit on a picture group's window. The record stays its own group's, which
// goes on counting in it: the map reads the record at every repaint, and the 3-D model draws
// a copy that Refresh brings up to date before it repaints.
class LocAreaMark final : public IGraphAreaLook {
public:
    explicit LocAreaMark(TAG_LOC_AREA& area);

    const TAG_LOC_AREA* Area() const { return area_; }
    // The low four bits are the marks of a block just counted; the map clears them.
    std::uint8_t& StateByte() override { return area_->hitMark; }
    GraphAreaLook Look() const override;
    // The model's copy with the record's count, levels and name as they are now.
    const ModelMark& Refresh();
    const ModelMark* Mark() const { return &mark_; }

private:
    TAG_LOC_AREA* area_;
    ModelMark mark_;
};
