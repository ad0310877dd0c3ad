#pragma once

#include "kernel/hardware/FilterBankEntry.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

struct TAG_CHANNEL_CFG;

// The filter banks loaded into the boards' filter memories and, per board position, what a
// channel's choice of bank has asked of the board (bit 8: the board's bank must be reset when
// the measurement starts, bit 16: it was switched while running). Channels and the start-up
// read and change them from different threads, so every access takes the one lock.
class FilterBanks {
public:
    // Result of choosing a bank for a channel's filter settings.
    struct Choice {
        int changed = 0;        // 1 when *slot was changed
        bool notFound = false;  // no bank fits the settings (to be reported)
    };

    void SetTable(std::vector<FilterBankEntry> table);
    std::vector<FilterBankEntry> Table() const;
    // The bank flagged in the image for the board kind, else its 30–500 kHz bank; 0 for none.
    std::uint32_t DefaultBank(std::uint16_t kind) const;
    std::optional<FilterBankEntry> EntryBySlot(std::uint32_t slot) const;

    void SetStates(std::vector<std::uint32_t> states);
    std::vector<std::uint32_t> States() const;
    // Board positions beyond the old count start with `fill`.
    void ResizeStates(std::size_t count, std::uint32_t fill);
    // Clears, then sets bits of one board's state; the new state (0 beyond the boards).
    std::uint32_t ChangeState(std::size_t position, std::uint32_t clear, std::uint32_t set);

    // Chooses the bank of the channel's filter settings into *slot. queryOnly: only look it
    // up. While running, a choice that needs the board's bank reset is not taken.
    Choice Find(std::uint32_t* slot, const TAG_CHANNEL_CFG& record, bool queryOnly,
                const std::vector<std::uint16_t>& boardAddresses, bool running);
    // The driver calls that undo the banks switched for a measurement: (board id, value).
    std::vector<std::pair<std::uint32_t, std::int32_t>> TakeResetCommands();

private:
    void markBoard(const std::vector<std::uint16_t>& boardAddresses, std::uint16_t address, std::uint32_t bits);

    mutable std::mutex m_lock;
    std::vector<FilterBankEntry> m_table;
    std::vector<std::uint32_t> m_states;
};
