#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
// A board state or a service record of one board (record kind 9).
struct TAG_MODULE_STATE_OUT {
    std::uint32_t sec;        // 0: start of the averaging interval
    std::uint32_t usec;       // 4
    std::uint16_t board;      // 8: board position from 1
    std::uint8_t subKind;     // 10: MODULE_STATE_BOARD or MODULE_STATE_SERVICE
    std::uint8_t boardName;   // 11: low byte of the board's name
    std::uint32_t value[6];   // 12 … 32
};
#pragma pack(pop)

inline constexpr std::uint8_t MODULE_STATE_BOARD = 6;
inline constexpr std::uint8_t MODULE_STATE_SERVICE = 9;

static_assert(sizeof(TAG_MODULE_STATE_OUT) == 36);
static_assert(offsetof(TAG_MODULE_STATE_OUT, board) == 8);
static_assert(offsetof(TAG_MODULE_STATE_OUT, subKind) == 10);
static_assert(offsetof(TAG_MODULE_STATE_OUT, boardName) == 11);
static_assert(offsetof(TAG_MODULE_STATE_OUT, value) == 12);
