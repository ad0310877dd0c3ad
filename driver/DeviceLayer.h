#pragma once

#include "driver/DeviceBackEnd.h"

#include <atomic>
#include <cstdint>

namespace pelkor {

// Chooses the back-end that the device functions go to. The gateway back-end of this
// library is the one in use from load on; the kernel's probe selects the board back-ends
// first, which cannot initialise without board drivers, then the gateway.
class DeviceLayer {
public:
    enum Mode : std::int32_t {
        kRelease = 0,
        kLocalController = 2,
        kNetworkBox = 3,
        kGateway = 4,
    };

    static DeviceLayer& instance();

    // 0 selected (or released); 2 an unknown mode, which leaves the selection as it was.
    std::int32_t select(std::int32_t mode);
    // The selected back-end; with none selected, one that answers "not initialised".
    DeviceBackEnd& current() { return *current_.load(); }
    DeviceBackEnd& gateway();

private:
    DeviceLayer();

    std::atomic<DeviceBackEnd*> current_;
};

} // namespace pelkor
