#pragma once

#include "main/frame/alarms/IAlarmKernel.h"

#include <cstring>
#include <new>
#include <string>
#include <vector>

// Replaces `records` with the whole records of a configuration block (a remainder of less
// than one record is not a record). False after the allocation failure was reported under
// `label`; `records` is then empty. A missing or short block gives no records.
template <typename Record>
bool ReadBlockRecords(IAlarmKernel& kernel, std::uint32_t id, const char* label, std::vector<Record>& records)
{
    records.clear();
    std::uint32_t length = 0;
    const std::uint8_t* block = kernel.GetBlockPtr_T(id, &length);
    if (block == nullptr || length < sizeof(Record))
        return true;
    try {
        records.resize(length / sizeof(Record));
    } catch (const std::bad_alloc&) {
        kernel.MemFailed(label, length);
        return false;
    }
    std::memcpy(records.data(), block, records.size() * sizeof(Record));
    return true;
}
