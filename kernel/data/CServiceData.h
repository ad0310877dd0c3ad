#pragma once

#include "kernel/data/DataRecords.h"

#include <cstddef>
#include <cstdint>
#include <vector>

#pragma pack(push, 1)
// How one service value is shown (a record of the service settings block).
struct TAG_SERV_SETTING {
    std::int32_t shown;
    std::uint32_t colour; // 0x00BBGGRR
    std::int32_t factor;
    std::int32_t offset;
    std::int32_t shownAsText;
    std::uint8_t reserved[20];
};
#pragma pack(pop)
static_assert(sizeof(TAG_SERV_SETTING) == 40);

// The boards' service values: two slots per board (the service record and the board state),
// and the table of how each of the 24 values per board is shown.
class CServiceData {
public:
    static constexpr std::uint32_t kValuesPerBoard = 24;

    // B := boards, V := 24 × B; with reset set and B changed, the settings table is rebuilt
    // with its defaults. 0 when that allocation failed.
    int InitServ(std::int32_t boards, int reset);
    std::uint32_t Boards() const { return boards_; }
    std::uint16_t GetMaxServ() const { return static_cast<std::uint16_t>(boards_ * kValuesPerBoard); }

    // The slots, two per board; rebuilt empty for the current board count.
    bool CreateSlots();
    void ClearSlots();
    const std::vector<TAG_MODULE_STATE_OUT>& Slots() const { return slots_; }
    // Slot k, or null beyond the slots.
    TAG_MODULE_STATE_OUT* Slot(std::uint32_t k) { return k < slots_.size() ? &slots_[k] : nullptr; }

    int H_IsShowedServ(std::uint32_t i) const;
    int H_IsShowedServText(std::uint32_t i) const;
    // White for a value beyond the table.
    std::uint32_t H_GetServColor(std::uint32_t i) const;
    // offset + value × factor of value i; the value itself beyond the table.
    double Calc_Serv(double value, std::uint32_t i) const;
    TAG_SERV_SETTING* D_GetServSettings() { return settings_.empty() ? nullptr : settings_.data(); }

private:
    std::uint32_t boards_ = 0;
    std::vector<TAG_MODULE_STATE_OUT> slots_;
    std::vector<TAG_SERV_SETTING> settings_;
};
