#pragma once

#include "tools/module-emulator/DecodedCommand.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace emu {

// One thing the emulator saw or did. Hits and averages are counted, not journalled.
struct JournalEntry {
    // Sent: once the frame's last byte is written to the socket (what waits in the
    // emulator's own buffer is not sent yet).
    enum class Kind { Accepted, Received, Sent, Closed, Broken };

    Kind kind = Kind::Received;
    std::uint64_t connection = 0; // 1 for the first accepted connection, then 2 …
    std::uint8_t code = 0;
    std::vector<std::uint8_t> payload;
    std::chrono::steady_clock::time_point time{};
    // Set for every command frame received (filled in when the entry is added).
    std::optional<DecodedCommand> command;

    // Code 48 from the driver: the command's sub-header and data.
    bool isCommand() const { return kind == Kind::Received && code == 48 && payload.size() >= 6; }
    std::uint8_t commandType() const { return payload[0]; }
    std::uint8_t commandSub() const { return payload[1]; }
    std::uint16_t commandIndex() const;
    std::uint16_t commandValue() const;
    std::vector<std::uint8_t> commandData() const;

    std::string describe() const;
};

// What the emulator saw, in order; readable from any thread while it runs.
class EmulatorJournal {
public:
    using Predicate = std::function<bool(const JournalEntry&)>;
    using Observer = std::function<void(const JournalEntry&)>;

    void add(JournalEntry entry);
    std::vector<JournalEntry> entries() const;
    std::size_t count(const Predicate& predicate) const;
    // Waits until at least `count` entries satisfy the predicate; false on time-out.
    bool waitFor(const Predicate& predicate, int timeoutMs, std::size_t count = 1) const;
    // Called for every new entry on the emulator's thread (the program prints them).
    void setObserver(Observer observer);
    void clear();

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable added_;
    std::vector<JournalEntry> entries_;
    Observer observer_;
};

} // namespace emu
