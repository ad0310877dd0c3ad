/*
 * Keeps the display settings of the boards' service values and the slots that hold the boards'
 * records. InitServ sets the board count and sizes the settings table; CreateSlots takes its size
 * from that count, so it has to follow InitServ. The lookups by value index fall back to a default
 * beyond the table, so they also work while it is empty.
 */
#include "kernel/data/CServiceData.h"

#include <new>

namespace {

// The colours of the twelve values of each slot, in order.
constexpr std::uint32_t kSlotColours[12] = {0x96C8FF, 0x00A0FF, 0x0000FF, 0x0000C0,
                                            0xFFFF00, 0xC0D000, 0x809000, 0x506000,
                                            0xFFB0FF, 0xD000D0, 0xA000A0, 0x700080};

} // namespace

int CServiceData::InitServ(std::int32_t boards, int reset)
{
    const std::uint32_t count = boards > 0 ? static_cast<std::uint32_t>(boards) : 0;
    const std::size_t size = std::size_t(count) * kValuesPerBoard;
    // The size is compared too, so that a call with the same count tries again after a failed
    // allocation left the table empty.
    const bool changed = count != boards_ || settings_.size() != size;
    boards_ = count;
    if (!changed)
        return 1;
    if (!reset) {
        // Sized for the new count, keeping what was there: a loaded settings block is copied
        // in right after this, and a table left empty would be saved back as zeros.
        try {
            settings_.resize(size, TAG_SERV_SETTING{});
        } catch (const std::bad_alloc&) {
            settings_.clear();
            return 0;
        }
        return 1;
    }
    try {
        settings_.assign(size, TAG_SERV_SETTING{});
    } catch (const std::bad_alloc&) {
        settings_.clear();
        return 0;
    }
    for (std::size_t i = 0; i < settings_.size(); ++i) {
        TAG_SERV_SETTING& s = settings_[i];
        s.shown = 1;
        // The 24 values of a board go through the colours twice: value 30, the second board's
        // value 6, gets entry 6, 0x809000.
        s.colour = kSlotColours[i % 12];
        s.factor = 1;
        s.offset = 0;
        s.shownAsText = 0;
    }
    return 1;
}

bool CServiceData::CreateSlots()
{
    try {
        // Pointers taken from Slot earlier are invalid after this; ClearSlots empties the slots in
        // place and keeps them valid.
        slots_.assign(std::size_t(boards_) * 2, TAG_MODULE_STATE_OUT{});
    } catch (const std::bad_alloc&) {
        slots_.clear();
        return false;
    }
    return true;
}

void CServiceData::ClearSlots()
{
    for (auto& slot : slots_)
        slot = TAG_MODULE_STATE_OUT{};
}

int CServiceData::H_IsShowedServ(std::uint32_t i) const
{
    return i < settings_.size() ? settings_[i].shown : 0;
}

int CServiceData::H_IsShowedServText(std::uint32_t i) const
{
    return i < settings_.size() && settings_[i].shown && settings_[i].shownAsText ? 1 : 0;
}

std::uint32_t CServiceData::H_GetServColor(std::uint32_t i) const
{
    return i < settings_.size() ? settings_[i].colour : 0xFFFFFF;
}

double CServiceData::Calc_Serv(double value, std::uint32_t i) const
{
    if (i >= settings_.size())
        return value;
    // With offset 5 and factor 2, a value of 10 becomes 25.
    return settings_[i].offset + value * settings_[i].factor;
}
