#pragma once

#include "main/graphs/model/IGraphHost.h"

// The program's one cluster legend, which the location maps read (IGraphHost::ClusterSettings)
// and which the set-up dialog's OK and a location file opened by name replace.
class IClusterLegendHost {
public:
    virtual ~IClusterLegendHost() = default;
    virtual ClusterMapSettings ClusterLegend() const = 0;
    virtual void SetClusterLegend(const ClusterMapSettings& legend) = 0;
};
