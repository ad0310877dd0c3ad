/*
 * An in-memory legend host for tests: what was last set is read back, and the public fields let a
 * test seed or inspect it directly.
 */
#pragma once

#include "tests/main/locsetup/LocSetupFakes.h"

#include "main/locsetup/model/IClusterLegendHost.h"

// The program's legend; each replacement is counted.
class FakeLegend : public IClusterLegendHost {
public:
    ClusterMapSettings ClusterLegend() const override { return legend; }
    void SetClusterLegend(const ClusterMapSettings& l) override
    {
        legend = l;
        ++replaced;
    }
    ClusterMapSettings legend;
    int replaced = 0;
};
