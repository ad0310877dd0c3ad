#pragma once

#include <cstdint>
#include <string>

// The channels a sheet's legend lists, as the kernel reports them.
class IPrintLegend {
public:
    virtual ~IPrintLegend() = default;
    virtual bool IsRMSOff() = 0;
    virtual int MaxChannel() = 0;
    virtual bool IsShowedChannel(int channel) = 0;
    virtual std::string ChannelName(int channel) = 0;
    virtual std::uint32_t ChannelColor(int channel) = 0;  // 0x00BBGGRR
};
