#pragma once

#include <cstdint>

#include "kernel/LumbraStrings.h"

// The data manager's texts are the kernel's own (resources/strings/lumbra.tsv).
inline const plat::StringTable& datamanStrings()
{
    return lumbraStrings();
}

namespace dataman_ids {

inline constexpr std::uint32_t DATA_HANDLE_NOT_CREATED = 20107;
inline constexpr std::uint32_t ERROR_RECEIVING_DATA = 20108;
inline constexpr std::uint32_t LOCATION_NOT_AVAILABLE = 20117;
inline constexpr std::uint32_t WRITE_BUFFER_FAILED = 20122;
inline constexpr std::uint32_t CREATE_AVG_STORAGE_FAILED = 20123;
inline constexpr std::uint32_t POST_MESSAGE_FAILED = 20134;
inline constexpr std::uint32_t EVENT_DATA = 20135;
inline constexpr std::uint32_t AVERAGING_NOT_AVAILABLE = 20142;

} // namespace dataman_ids
