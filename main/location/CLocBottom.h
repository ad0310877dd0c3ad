#pragma once

#include "main/location/CLocCellScheme.h"

#include <cstdint>
#include <string>

// The flat circular bottom of a vertical tank with a ring of width H around it, the origin at
// its centre. Any cell's point counts when it lies on the disc of radius D/2 + H.
class CLocBottom : public CLocCellScheme {
public:
    CLocBottom(ILocKernel& kernel, ILocGroupSink* sink);

    void CalculateAll() override;
    bool InBottomDisc(PlanePoint point) const;

    static std::string MapTitle(int number, const std::string& name);
    static std::string ModelTitle(int number, const std::string& name);

protected:
    LocMapLayout MapLayout() const override;
    bool SetupMapWindow(ILocGroupSink::Window window, int reset, int isAmplitude, int value) override;
    bool Setup3DWindow() override;
    bool AcceptPoint(PlanePoint& point, int cell) override;

private:
    std::int64_t AcceptanceRadiusSq() const;

    std::int32_t bottomRadius_ = 0;
    std::int64_t radiusSq_ = 0;
};
