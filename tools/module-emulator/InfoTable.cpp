#include "tools/module-emulator/InfoTable.h"

#include "tools/module-emulator/WireFrame.h"

#include <algorithm>

namespace emu {

namespace {

struct Fixed {
    std::uint32_t query;
    std::uint32_t value;
    std::vector<std::uint32_t> words;
    const char* text = nullptr;
};

std::uint32_t u(std::int32_t v) { return static_cast<std::uint32_t>(v); }

// Answers of the connection as a whole: the driver-wide values.
const std::vector<Fixed>& connectionAnswers() {
    static const std::vector<Fixed> table = {
        {0x40020, 16384, {}},
        // A version above 0x01020000 (and not 0x10107046), so that the kernel runs the board
        // acknowledgement and applies the gain offsets.
        {2, 0x01080605, {}, "EMU 1.8.6"},
        // No filter memory, nothing loaded.
        {0x1300110, 0, {}},
        {0x1300111, 0, {}},
        {0x1300120, 0, {}},
        {0x1300121, 0, {}},
        {0x1300114, 4096, {16383}},
        {0x1300124, 4096, {16383}},
    };
    return table;
}

// Answers of a board (module 0); the module count and line id depend on the board.
const std::vector<Fixed>& boardAnswers() {
    static const std::vector<Fixed> table = {
        // A text whose part before "/" names no PCI board: a module system.
        {3, 0x0600, {}, "EMU-NET/4ch"},
        {0x102021, 0xAF11, {}},
        // Lets the kernel send the start register block.
        {0x201080, 1, {}},
        {0x201020, 0, {}},
        {0x1300100, 0, {}},
        {0x1300101, 0, {}},
        {0x2010a0, 0, {}},
        // Time quantum of 1 us, scale step 0 (no module time offsets).
        {0x10c101, 1000000, {}},
        {0x10c102, 0, {}},
        {0x103041, 0, {}, "25.0"},
    };
    return table;
}

// Answers of a module: the kernel's construction values for a module system channel.
const std::vector<Fixed>& moduleAnswers() {
    static const std::vector<Fixed> table = {
        {0x10d001, 0, {}},
        {0x10d101, 0, {}},
        {0x1000010, 1, {8191, 1}},
        {0x1000020, 20, {60, 1}},
        {0x1000040, 16384, {5000}},
        {0x1000050, 1, {}},
        {0x1200010, 1, {65535}},
        {0x1200020, 1, {65535}},
        {0x1200030, 1, {65535}},
        {0x1200040, 1, {65535}},
        {0x1300010, 4, {30, 50, 100, 150}},
        {0x1300020, 4, {500, 350, 250, 100}},
        {0x1800010, 1000, {2000}},
        {0x1800020, 25, {1000}},
        {0x1800021, 0, {5}},
        {0x1800030, 0, {2000}},
        {0x1c00010, 1, {50, 0}},
        {0x1c00020, 1, {1}},
        {0x1c00030, 4096, {5000}},
        // Parametric inputs 1 to 4: K1 x 1000, K2, scale minimum and maximum (0 = default).
        {0x1c00035, 4, {1563, 1563, 1563, 20}},
        {0x1c00036, 4, {u(-3200), u(-3200), u(-3200), 0}},
        {0x1c00040, 4, {0, 0, 0, 0}},
        {0x1c00041, 4, {0, 0, 0, 0}},
        {0x1d00010, 1, {5}},
        {0x1d00020, 63, {875}},
        {0x1d00080, 1024, {4096}},
        {0x1d00090, 40, {}},
    };
    return table;
}

const std::vector<Fixed>& answersOf(InfoLevel level) {
    switch (level) {
    case InfoLevel::Connection:
        return connectionAnswers();
    case InfoLevel::Board:
        return boardAnswers();
    case InfoLevel::Module:
        break;
    }
    return moduleAnswers();
}

InfoAnswer fromFixed(const Fixed& f) {
    InfoAnswer a;
    a.value = f.value;
    a.words = f.words;
    if (f.text)
        a.text = f.text;
    return a;
}

InfoAnswer plainValue(std::uint32_t value) {
    InfoAnswer a;
    a.value = value;
    return a;
}

constexpr std::uint32_t kQueryVersion = 3;
constexpr std::uint32_t kQueryModuleCount = 0x102010;
constexpr std::uint32_t kQueryLineId = 0x102020;
// Firmware below 20030: the kernel keeps its usual time base.
constexpr std::uint32_t kModuleFirmware = 20020;

} // namespace

InfoAnswer InfoAnswer::failure(std::uint32_t status) {
    InfoAnswer a;
    a.status = status;
    return a;
}

std::vector<std::uint8_t> InfoAnswer::encode(std::uint32_t query) const {
    std::vector<std::uint8_t> data(8);
    storeBe32(data.data(), query);
    storeBe32(data.data() + 4, status);
    if (status != 0)
        return data;
    const std::size_t textBytes = text.empty() ? 0 : text.size() + 1;
    const std::uint32_t length = static_cast<std::uint32_t>(text.empty() ? 4 * (1 + words.size()) : 4 + textBytes);
    auto append = [&data](std::uint32_t w) {
        const std::size_t at = data.size();
        data.resize(at + 4);
        storeBe32(data.data() + at, w);
    };
    append(length);
    append(flag);
    append(value);
    if (text.empty()) {
        for (std::uint32_t w : words)
            append(w);
    } else {
        data.insert(data.end(), text.begin(), text.end());
        data.resize(data.size() + (4 - text.size() % 4)); // the zero, padded to a whole word
    }
    return data;
}

InfoTable::InfoTable(std::uint32_t modulesPerDevice) : modulesPerDevice_(modulesPerDevice) {}

void InfoTable::set(InfoLevel level, std::uint32_t query, InfoAnswer answer) {
    std::lock_guard lock(mutex_);
    answers_[{level, query}] = std::move(answer);
}

void InfoTable::reset(InfoLevel level, std::uint32_t query) {
    std::lock_guard lock(mutex_);
    answers_.erase({level, query});
}

void InfoTable::withhold(std::uint32_t query, int deviceIndex, int module) {
    std::lock_guard lock(mutex_);
    withheld_.push_back({query, deviceIndex, module});
}

void InfoTable::answerAgain(std::uint32_t query) {
    std::lock_guard lock(mutex_);
    withheld_.erase(std::remove_if(withheld_.begin(), withheld_.end(),
                                   [query](const Withheld& w) { return w.query == query; }),
                    withheld_.end());
}

InfoLevel InfoTable::levelOf(std::uint16_t deviceIndex, std::uint16_t value) {
    if (deviceIndex == 0)
        return InfoLevel::Connection;
    return value == 0 ? InfoLevel::Board : InfoLevel::Module;
}

std::optional<InfoAnswer> InfoTable::defaultAnswer(InfoLevel level, std::uint32_t query,
                                                   std::uint16_t deviceIndex, std::uint16_t module) const {
    if (level == InfoLevel::Board && query == kQueryModuleCount)
        return plainValue(modulesPerDevice_);
    if (level == InfoLevel::Board && query == kQueryLineId)
        return plainValue(deviceIndex);
    if (level == InfoLevel::Module && query == kQueryVersion) {
        InfoAnswer a = plainValue(kModuleFirmware);
        a.text = "EMU module " + std::to_string(module);
        return a;
    }
    for (const Fixed& f : answersOf(level))
        if (f.query == query)
            return fromFixed(f);
    return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> InfoTable::reply(std::uint16_t deviceIndex, std::uint16_t value,
                                                          std::uint32_t query) const {
    // A broadcast that carries a value names no device of ours to answer for.
    if (deviceIndex == 0 && value != 0)
        return std::nullopt;
    const InfoLevel level = levelOf(deviceIndex, value);
    std::lock_guard lock(mutex_);
    for (const Withheld& w : withheld_)
        if (w.query == query && (w.deviceIndex == kAny || w.deviceIndex == deviceIndex) &&
            (w.module == kAny || w.module == value))
            return std::nullopt;
    const auto set = answers_.find({level, query});
    if (set != answers_.end())
        return set->second.encode(query);
    const std::optional<InfoAnswer> answer = defaultAnswer(level, query, deviceIndex, value);
    return (answer ? *answer : InfoAnswer::failure()).encode(query);
}

} // namespace emu
