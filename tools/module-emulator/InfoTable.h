#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace emu {

// One answer to an information query, as the module sends it in a device information
// record: [query][status][length][flag][value] then further words W1, W2 … or a text.
struct InfoAnswer {
    std::uint32_t status = 0; // 0 = valid; anything else sends [query][status] alone
    std::uint32_t flag = 0;   // bit 15 = no data
    std::uint32_t value = 0;
    std::vector<std::uint32_t> words;
    // When not empty, sent zero-terminated after the value in place of the words.
    std::string text;

    static InfoAnswer failure(std::uint32_t status = 1);
    // The record data (big-endian words; a text padded to whole words).
    std::vector<std::uint8_t> encode(std::uint32_t query) const;
};

// Who a query is addressed to, from the command's sub-header (device index, value).
enum class InfoLevel { Connection, Board, Module };

// The answers the emulated modules give. Its defaults are the values the kernel assumes
// before it asks, so that a bring-up against the emulator leaves the kernel's model as it
// was; tests replace answers per query or withhold them. Safe to use from any thread.
class InfoTable {
public:
    static constexpr int kAny = -1;

    explicit InfoTable(std::uint32_t modulesPerDevice = 4);

    // Replaces the answer to a query at one level (for every device and module there).
    void set(InfoLevel level, std::uint32_t query, InfoAnswer answer);
    // The default again.
    void reset(InfoLevel level, std::uint32_t query);
    // Leaves a query unanswered for the given device index and module (kAny for all).
    void withhold(std::uint32_t query, int deviceIndex = kAny, int module = kAny);
    void answerAgain(std::uint32_t query);

    // The record data for a query from the sub-header's device index and value, or nothing
    // when the query is withheld or the address asks for no answer (a broadcast carrying a
    // value). An unknown query gets a failure answer.
    std::optional<std::vector<std::uint8_t>> reply(std::uint16_t deviceIndex, std::uint16_t value,
                                                   std::uint32_t query) const;

    static InfoLevel levelOf(std::uint16_t deviceIndex, std::uint16_t value);

private:
    struct Withheld {
        std::uint32_t query;
        int deviceIndex;
        int module;
    };

    std::optional<InfoAnswer> defaultAnswer(InfoLevel level, std::uint32_t query, std::uint16_t deviceIndex,
                                            std::uint16_t module) const;

    mutable std::mutex mutex_;
    std::uint32_t modulesPerDevice_;
    std::map<std::pair<InfoLevel, std::uint32_t>, InfoAnswer> answers_;
    std::vector<Withheld> withheld_;
};

} // namespace emu
