#include "FuzzTargets.h"

#include "FakeAcqHost.h"
#include "kernel/acquisition/CAcqDecoder.h"
#include "kernel/acquisition/ParamRecord.h"

#include <cstring>

namespace fuzz {

// The input is a run of gateway device records: a 4-byte source identifier, a length byte,
// then that many payload bytes (at most what is left). The first byte sets the system state
// and the controller version the decoders depend on.
int RecordDecode(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    FakeAcqHost host(4);
    host.state = data[0] % 4;
    host.contrVersion = (data[0] & 0x10) ? 0x01006202u : 0x01000000u;
    host.usePrefilter = (data[0] & 0x20) != 0;
    CAcqDecoder decoder(host);
    std::size_t at = 1;
    while (size - at >= 5) {
        std::uint32_t source = 0;
        std::memcpy(&source, data + at, sizeof source);
        // Most records name one of the four channels' devices.
        if ((source & 0x80000000u) == 0)
            source = (1u << 16) | (source % 5);
        const std::size_t length = std::min<std::size_t>(data[at + 4], size - at - 5);
        at += 5;
        if (const auto record = ParamRecord::FromGateway(source, data + at, length))
            decoder.Dispatch(*record);
        at += length;
    }
    return 0;
}

} // namespace fuzz
