#include "FuzzTargets.h"

#include "FuzzLocation.h"
#include "QuietChecker.h"

#include "main/locsetup/model/VelocityFile.h"

#include <vector>

namespace fuzz {

// The input as a velocity configuration file opened from a project (no dialog): the file
// read, its measurement run by the location manager on a few intervals of hits and on the
// oscilloscope's arrivals.
int VelocityConfig(const std::uint8_t* data, std::size_t size)
{
    const std::vector<std::uint8_t> bytes(data, data + size);
    VelocityScheme scheme;
    if (::VelocityFile::Parse(bytes, QuietMessages(), &scheme) != ::VelocityFile::Result::Ok)
        return 0;
    FuzzLocation location;
    if (!location.OpenVelocity(scheme))
        return 0;
    location.LocateIntervals(FuzzLocation::Seed(data, size));
    location.kernel.ClearBlock();
    location.Manager().OnChannelsChanged(FuzzLocation::kChannels / 2);
    location.Manager().UpdateVelResult();
    return 0;
}

} // namespace fuzz
