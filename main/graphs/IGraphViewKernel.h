#pragma once

#include "common/GdiTypes.h"

#include <cstdint>
#include <string>

// The kernel calls the graph windows make besides those of the graph model.
class IGraphViewKernel {
public:
    virtual ~IGraphViewKernel() = default;

    // The channel's name as the kernel prints it; empty for a channel the system has not.
    virtual std::string ChannelName(int channel) const = 0;
    virtual void UpdateOSCThres(std::int32_t channel, std::int32_t input, std::int32_t threshold) = 0;
    virtual int LineThickness() const = 0;
    virtual bool IsRMSOff() const = 0;
    virtual bool IsOffline() const = 0;
    virtual bool IsWaveFileView() const = 0;
    virtual bool IsReadingData() const = 0;
    virtual bool IsDataFileView() const = 0;
    // Scrolling one time axis scrolls every graph.
    virtual bool IsSyncScrolling() const = 0;
    virtual bool IsShowedServText(std::uint32_t type) const = 0;
    virtual COLORREF ServColor(std::uint32_t type) const = 0;
    virtual COLORREF GraphBackColor() const = 0;
    virtual COLORREF AxisBackColor() const = 0;
    virtual COLORREF AxisTextColor() const = 0;
};
