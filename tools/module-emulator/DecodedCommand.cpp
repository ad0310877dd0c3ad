/*
 * Takes the payload of a driver command apart and puts it into words. decode is the entry point:
 * it splits off the six-byte sub-header and keeps the rest twice, as raw bytes and as big-endian
 * words. The other methods only read those fields, and describe joins name and filterBankIntact
 * into one line of text.
 */
#include "tools/module-emulator/DecodedCommand.h"

#include "tools/module-emulator/WireFrame.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace emu {

namespace {

const std::map<std::uint32_t, const char*>& deviceCommandNames() {
    static const std::map<std::uint32_t, const char*> names = {
        {5, "Init"},        {6, "Close"},        {7, "Reset"},        {8, "HWReset"},
        {10, "Enable"},     {11, "Disable"},     {12, "Relogin"},     {15, "TestMode"},
        {20, "Start"},      {21, "Stop"},        {22, "OStart"},      {23, "OStop"},
        {24, "PStart"},     {25, "PStop"},       {26, "OStartEx"},    {27, "OStopEx"},
        {28, "CStart"},     {29, "CStop"},       {30, "Test"},        {35, "SetOChan"},
        {41, "SetSCETO"},   {42, "SetRTTO"},     {43, "SetDead"},     {44, "SetMaxDur"},
        {45, "SetThresh"},  {46, "SetGain"},     {47, "SetLPF"},      {48, "SetHPF"},
        {49, "SetZero"},    {51, "SetOSize"},    {52, "SetOScale"},   {54, "SetOPre"},
        {55, "SetOThresh"}, {56, "SetOSync"},    {61, "SetPGain"},    {62, "SetPSpeed"},
        {65, "SetCAmp"},    {66, "SetCSpeed"},   {70, "PrefEnable"},  {71, "PrefDisable"},
        {72, "SetPrefAmpMax"}, {73, "SetPrefDur"}, {74, "SetPrefRise"}, {75, "SetPrefCount"},
        {80, "PrefReset"},  {81, "PrefFlags"},   {82, "PrefPrmRange low"}, {83, "PrefPrmRange high"},
        {84, "PrefPrmType"}, {85, "PrefMask"},   {90, "SetFilterBank"}, {92, "SetRelay"},
        {95, "SetDAC c"},   {96, "SetDAC d"},    {100, "MPStart"},    {101, "MPStop"},
    };
    return names;
}

} // namespace

std::optional<DecodedCommand> DecodedCommand::decode(const std::vector<std::uint8_t>& p) {
    // The sub-header takes six bytes, so this test keeps the fixed offsets below within the
    // payload. Exactly six bytes is a valid command with empty data and words.
    if (p.size() < 6)
        return std::nullopt;
    DecodedCommand c;
    c.type = p[0];
    c.sub = p[1];
    c.index = loadBe16(p.data() + 2);
    c.value = loadBe16(p.data() + 4);
    c.data.assign(p.begin() + 6, p.end());
    // One to three bytes left over at the end stay in data but form no word: 10 bytes of data give
    // two words.
    for (std::size_t at = 0; at + 4 <= c.data.size(); at += 4)
        c.words.push_back(loadBe32(c.data.data() + at));
    return c;
}

std::string DecodedCommand::name() const {
    switch (type) {
    case kInfo:
        return "GetInfo";
    case kGetRegs:
        return "GetRegs";
    case kSetRegs:
        return "SetRegs";
    case kFilterBank:
        return "LoadFilterBank";
    case kDevice: {
        const auto& names = deviceCommandNames();
        // Without a payload code() is 0, which has no entry in the table, so the name becomes
        // "command 0".
        const auto it = names.find(code());
        return it == names.end() ? "command " + std::to_string(code()) : it->second;
    }
    default:
        return "type " + std::to_string(type);
    }
}

bool DecodedCommand::filterBankIntact() const {
    // The word count is tested first because words[3] is read after it. The 20 bytes are the five
    // leading words: with words[3] = 100, data must hold exactly 120 bytes.
    return type == kFilterBank && words.size() >= 5 && data.size() == 20 + std::size_t{words[3]};
}

std::string DecodedCommand::describe() const {
    char head[96];
    std::snprintf(head, sizeof head, "%s sub %u index %u value %u", name().c_str(), sub, index, value);
    std::string text = head;
    if (type == kFilterBank) {
        // A filter bank with fewer than five words gets the bare head, without a mismatch note,
        // because the length field cannot be read.
        if (words.size() >= 5)
            text += " key " + std::to_string(words[0]) + " body " + std::to_string(words[3]) +
                    (filterBankIntact() ? "" : " (length mismatch)");
        return text;
    }
    const std::size_t shown = std::min<std::size_t>(words.size(), 8);
    if (shown)
        text += " words";
    // Words are shown as signed numbers, so 0xFFFFFFFF reads -1.
    for (std::size_t i = 0; i < shown; ++i)
        text += " " + std::to_string(static_cast<std::int32_t>(words[i]));
    if (shown < words.size())
        text += " … (" + std::to_string(words.size()) + " words)";
    return text;
}

} // namespace emu
