#pragma once

#include "main/location/CLocCellScheme.h"

#include <string>

// A flat rectangle covered by sensor cells (type 1), or the unrolled wall of a vertical
// vessel, perimeter by height (type 9). A located point counts for a cell when it lies in
// it or within 1 mm of it.
class CLocPlane : public CLocCellScheme {
public:
    CLocPlane(ILocKernel& kernel, ILocGroupSink* sink, std::int32_t type);

    static std::string MapTitle(int number, const std::string& name, std::int32_t type);
    static std::string AmplitudeTitle(int number, const std::string& name, std::int32_t type);

protected:
    LocMapLayout MapLayout() const override;
    bool AcceptPoint(PlanePoint& point, int cell) override;

private:
    std::int32_t type_;
};
