/*
 * Holds one back-end object per mode and switches an atomic pointer between them. select only
 * stores the pointer: it neither closes the back-end it leaves nor initialises the one it picks,
 * so that is up to its callers. Calls already inside the old back-end go on there.
 */
#include "driver/DeviceLayer.h"

#include "driver/AbsentBackEnd.h"
#include "driver/GatewayDevices.h"

namespace pelkor {

namespace {

// The back-ends live as long as the process, so a call that raced a selection still
// reaches a valid object.
GatewayDevices& gatewayBackEnd() {
    static GatewayDevices backEnd;
    return backEnd;
}

AbsentBackEnd& noBackEnd() {
    // Null name: an init with nothing selected is refused without a log line.
    static AbsentBackEnd backEnd(nullptr);
    return backEnd;
}

AbsentBackEnd& localController() {
    static AbsentBackEnd backEnd("local controller");
    return backEnd;
}

AbsentBackEnd& networkBox() {
    static AbsentBackEnd backEnd("network box");
    return backEnd;
}

} // namespace

DeviceLayer& DeviceLayer::instance() {
    static DeviceLayer layer;
    return layer;
}

DeviceLayer::DeviceLayer() : current_(&gatewayBackEnd()) {}

DeviceBackEnd& DeviceLayer::gateway() { return gatewayBackEnd(); }

std::int32_t DeviceLayer::select(std::int32_t mode) {
    switch (mode) {
    case kRelease:
        current_ = &noBackEnd();
        return result::kDone;
    case kLocalController:
        current_ = &localController();
        return result::kDone;
    case kNetworkBox:
        current_ = &networkBox();
        return result::kDone;
    case kGateway:
        current_ = &gatewayBackEnd();
        return result::kDone;
    default:
        return result::kBadArgument;
    }
}

} // namespace pelkor
