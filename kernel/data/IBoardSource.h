#pragma once

#include <cstdint>

// A board back-end as the polling data thread uses it (the Pelkor_GetData export): fills the
// buffer with fixed-stride parameter records.
class IBoardSource {
public:
    virtual ~IBoardSource() = default;

    // 0 with *count records in buffer (0 when none are waiting); any other result is a
    // failure.
    virtual std::int32_t GetData(void* buffer, std::uint32_t size, std::uint32_t* count) = 0;
};
