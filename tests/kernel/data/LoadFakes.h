#pragma once

// Test doubles of what the data-file loaders reach through their interfaces, and a builder
// of record streams.

#include "DataFakes.h"

#include "kernel/data/DataRecords.h"

#include <atomic>
#include <cstring>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace datatest {

// A kernel whose location notifications can be watched as they happen.
class LoadKernel : public FakeKernel {
public:
    void N_ReadyNew(unsigned value) override
    {
        FakeKernel::N_ReadyNew(value);
        if (onReadyNew)
            onReadyNew(value);
    }
    std::function<void(unsigned)> onReadyNew;
};



// A record stream as a data file holds it after its head.
class StreamBuilder {
public:
    template <class T>
    StreamBuilder& Add(std::uint16_t kind, const T& body)
    {
        return Raw(std::uint32_t(kind) | std::uint32_t(sizeof(T)) << 16, &body, sizeof body);
    }
    // A tag and body bytes as given, true or not.
    StreamBuilder& Raw(std::uint32_t tag, const void* body, std::size_t size)
    {
        positions.push_back(bytes.size());
        const auto* t = reinterpret_cast<const std::uint8_t*>(&tag);
        bytes.insert(bytes.end(), t, t + 4);
        const auto* b = static_cast<const std::uint8_t*>(body);
        bytes.insert(bytes.end(), b, b + size);
        return *this;
    }
    StreamBuilder& Hit(const TAG_EV_DATA_OUT& hit) { return Add(KIND_EV_DATA, hit); }
    // The first 44 bytes of the hit as an old hit record.
    StreamBuilder& OldHit(const TAG_EV_DATA_OUT& hit)
    {
        return Raw(std::uint32_t(KIND_EV_DATA_OLD) | 44u << 16, &hit, 44);
    }

    std::vector<std::uint8_t> bytes;
    std::vector<std::size_t> positions; // of every record's tag
};

inline TAG_EV_DATA_OUT TimedHit(std::uint16_t channel, std::uint32_t sec, std::uint32_t usec = 0,
                                std::uint16_t amplitude = 100)
{
    TAG_EV_DATA_OUT hit = MakeHit(channel, amplitude, sec, 3);
    hit.usec = usec;
    hit.riseTime = 4;
    hit.energy[0] = 50;
    return hit;
}

} // namespace datatest
