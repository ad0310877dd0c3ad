/*
 * Keeps the emulator's events in one list, guarded by one mutex and shared between the thread that
 * adds and those that read. add decodes a command, stores the entry, wakes the waiters and then
 * tells the observer. Readers get a copy of the list, a count, or a wait for a count.
 */
#include "tools/module-emulator/EmulatorJournal.h"

#include "tools/module-emulator/WireFrame.h"

#include <algorithm>
#include <cstdio>

namespace emu {

// Reads fixed offsets without a length check, so call it only when isCommand() holds, which
// ensures six bytes.
std::uint16_t JournalEntry::commandIndex() const { return loadBe16(payload.data() + 2); }
std::uint16_t JournalEntry::commandValue() const { return loadBe16(payload.data() + 4); }

std::vector<std::uint8_t> JournalEntry::commandData() const {
    return std::vector<std::uint8_t>(payload.begin() + 6, payload.end());
}

std::string JournalEntry::describe() const {
    // Indexed by the value of kind, so the order must follow the enumerators of Kind.
    static const char* const kNames[] = {"accepted", "received", "sent", "closed", "broken"};
    std::string text = "#";
    text.append(std::to_string(connection)).append(" ").append(kNames[static_cast<int>(kind)]);
    if (kind == Kind::Received || kind == Kind::Sent) {
        text += " code " + std::to_string(code) + " len " + std::to_string(payload.size());
        if (command)
            text += " command " + command->describe();
        const std::size_t shown = std::min<std::size_t>(payload.size(), 32);
        if (shown)
            text += " :";
        for (std::size_t i = 0; i < shown; ++i) {
            char byte[4];
            std::snprintf(byte, sizeof byte, " %02X", payload[i]);
            text += byte;
        }
        if (shown < payload.size())
            text += " …";
    }
    return text;
}

void EmulatorJournal::add(JournalEntry entry) {
    if (entry.isCommand() && !entry.command)
        entry.command = DecodedCommand::decode(entry.payload);
    // Copied under the lock and called after its release, so an observer may itself use the
    // journal without deadlock.
    Observer observer;
    {
        std::lock_guard lock(mutex_);
        entries_.push_back(entry);
        observer = observer_;
    }
    added_.notify_all();
    if (observer)
        observer(entry);
}

std::vector<JournalEntry> EmulatorJournal::entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
}

std::size_t EmulatorJournal::count(const Predicate& predicate) const {
    std::lock_guard lock(mutex_);
    // The predicate runs with the mutex held and must not call back into the journal.
    return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(), predicate));
}

bool EmulatorJournal::waitFor(const Predicate& predicate, int timeoutMs, std::size_t wanted) const {
    std::unique_lock lock(mutex_);
    // Each wake-up counts the whole list again, so entries added before the call count too and can
    // end the wait at once.
    return added_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(), predicate)) >= wanted;
    });
}

void EmulatorJournal::setObserver(Observer observer) {
    std::lock_guard lock(mutex_);
    observer_ = std::move(observer);
}

void EmulatorJournal::clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

} // namespace emu
