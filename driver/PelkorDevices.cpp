// The device function exports: each names its command code and form and hands the rest to
// the selected back-end.
#include "driver/DeviceLayer.h"
#include "driver/GatewayDevices.h"
#include "driver/Pelkor.h"

using pelkor::DeviceBackEnd;
using pelkor::DeviceCommand;
using pelkor::DeviceLayer;

namespace {

// Looks the back-end up on every call instead of keeping a reference, so each export goes to
// whatever current() returns at that moment. Caching the result would tie later calls to an
// earlier selection.
DeviceBackEnd& backEnd() { return DeviceLayer::instance().current(); }

// Keeps the bit pattern of a signed argument, since the conversion to unsigned is defined modulo
// 2^32: -1 becomes 0xFFFFFFFF and 300 stays 300.
std::uint32_t word(std::int32_t v) { return static_cast<std::uint32_t>(v); }

// [code], id 0: the whole system.
std::int32_t plain(std::uint32_t code) { return backEnd().send({DeviceCommand{0, 0, code, 0, 0}}); }

// [code] to a device.
std::int32_t toDevice(std::uint32_t key, std::uint32_t code) {
    // The 1 goes with the single word of this form, and the zeros fill the unused channel and
    // value places. Pelkor_Start(5) sends {5, 1, 20, 0, 0}.
    return backEnd().send({DeviceCommand{key, 1, code, 0, 0}});
}

// [code][value] to a device.
std::int32_t withValue(std::uint32_t key, std::uint32_t code, std::int32_t value) {
    // The value takes the last place and the channel place before it stays 0. Pelkor_SetGain(5,
    // -2) sends {5, 2, 46, 0, 0xFFFFFFFE}.
    return backEnd().send({DeviceCommand{key, 2, code, 0, word(value)}});
}

// [code][channel][value] to a device.
std::int32_t withChannel(std::uint32_t key, std::uint32_t code, std::int32_t channel, std::int32_t value) {
    // Channel and value are both converted by word(), so negative numbers keep their bits.
    // Pelkor_SetDead(5, 1, 300) sends {5, 3, 43, 1, 300}.
    return backEnd().send({DeviceCommand{key, 3, code, word(channel), word(value)}});
}

} // namespace

extern "C" {

// Starting and closing bypass send() and have back-end calls of their own. The parameter block is
// handed on as a bare pointer; it is neither read nor copied here.
std::int32_t Pelkor_Init(const std::uint32_t* parameterBlock) { return backEnd().init(parameterBlock); }
std::int32_t Pelkor_Close(void) { return backEnd().close(); }
// The exports without a key go through plain(), which puts 0 in both the key and the form place:
// this one sends {0, 0, 7, 0, 0}.
std::int32_t Pelkor_Reset(void) { return plain(7); }
std::int32_t Pelkor_HWReset(void) { return plain(8); }
std::int32_t Pelkor_Test(void) { return plain(30); }

// From here on the caller's key picks the device and the code alone tells the exports of this
// group apart. The key is passed on as given, and the caller gets the result of send() unchanged.
std::int32_t Pelkor_Enable(std::uint32_t key) { return toDevice(key, 10); }
std::int32_t Pelkor_Disable(std::uint32_t key) { return toDevice(key, 11); }
std::int32_t Pelkor_Relogin(std::uint32_t key) { return toDevice(key, 12); }
std::int32_t Pelkor_Start(std::uint32_t key) { return toDevice(key, 20); }
std::int32_t Pelkor_Stop(std::uint32_t key) { return toDevice(key, 21); }
std::int32_t Pelkor_OStart(std::uint32_t key) { return toDevice(key, 22); }
std::int32_t Pelkor_OStop(std::uint32_t key) { return toDevice(key, 23); }
std::int32_t Pelkor_CStart(std::uint32_t key) { return toDevice(key, 28); }
std::int32_t Pelkor_CStop(std::uint32_t key) { return toDevice(key, 29); }
std::int32_t Pelkor_PrefDisable(std::uint32_t key) { return toDevice(key, 71); }
std::int32_t Pelkor_PrefReset(std::uint32_t key) { return toDevice(key, 80); }

// These codes take one value and no channel. What v means depends on the code; at this level it is
// just 32 bits, so a new setting needs only its code and the matching helper.
std::int32_t Pelkor_TestMode(std::uint32_t key, std::int32_t v) { return withValue(key, 15, v); }
std::int32_t Pelkor_PStart(std::uint32_t key, std::int32_t v) { return withValue(key, 24, v); }
std::int32_t Pelkor_PStop(std::uint32_t key, std::int32_t v) { return withValue(key, 25, v); }
std::int32_t Pelkor_OStartEx(std::uint32_t key, std::int32_t v) { return withValue(key, 26, v); }
std::int32_t Pelkor_OStopEx(std::uint32_t key, std::int32_t v) { return withValue(key, 27, v); }
std::int32_t Pelkor_SetOChan(std::uint32_t key, std::int32_t v) { return withValue(key, 35, v); }
std::int32_t Pelkor_SetThresh(std::uint32_t key, std::int32_t v) { return withValue(key, 45, v); }
std::int32_t Pelkor_SetGain(std::uint32_t key, std::int32_t v) { return withValue(key, 46, v); }
std::int32_t Pelkor_SetLPF(std::uint32_t key, std::int32_t v) { return withValue(key, 47, v); }
std::int32_t Pelkor_SetHPF(std::uint32_t key, std::int32_t v) { return withValue(key, 48, v); }
std::int32_t Pelkor_SetZero(std::uint32_t key, std::int32_t v) { return withValue(key, 49, v); }
std::int32_t Pelkor_SetCAmp(std::uint32_t key, std::int32_t v) { return withValue(key, 65, v); }
std::int32_t Pelkor_SetCSpeed(std::uint32_t key, std::int32_t v) { return withValue(key, 66, v); }
std::int32_t Pelkor_PrefEnable(std::uint32_t key, std::int32_t v) { return withValue(key, 70, v); }
std::int32_t Pelkor_PrefFlags(std::uint32_t key, std::int32_t v) { return withValue(key, 81, v); }
std::int32_t Pelkor_SetFilterBank(std::uint32_t key, std::int32_t v) { return withValue(key, 90, v); }
std::int32_t Pelkor_MPStop(std::uint32_t key, std::int32_t v) { return withValue(key, 101, v); }

// These codes need a channel as well, and the argument order is key, channel, value. Channel and
// value have the same type, so the compiler will not notice if they are swapped.
std::int32_t Pelkor_SetSCETO(std::uint32_t key, std::int32_t ch, std::int32_t v) { return withChannel(key, 41, ch, v); }
std::int32_t Pelkor_SetRTTO(std::uint32_t key, std::int32_t ch, std::int32_t v) { return withChannel(key, 42, ch, v); }
std::int32_t Pelkor_SetDead(std::uint32_t key, std::int32_t ch, std::int32_t v) { return withChannel(key, 43, ch, v); }
std::int32_t Pelkor_SetMaxDur(std::uint32_t key, std::int32_t ch, std::int32_t v) { return withChannel(key, 44, ch, v); }
std::int32_t Pelkor_SetOSize(std::uint32_t key, std::int32_t ch, std::int32_t v) { return withChannel(key, 51, ch, v); }
std::int32_t Pelkor_SetOScale(std::uint32_t key, std::int32_t ch, std::int32_t v) { return withChannel(key, 52, ch, v); }
std::int32_t Pelkor_SetOPre(std::uint32_t key, std::int32_t ch, std::int32_t v) { return withChannel(key, 54, ch, v); }
std::int32_t Pelkor_SetOThresh(std::uint32_t key, std::int32_t ch, std::int32_t v) { return withChannel(key, 55, ch, v); }
std::int32_t Pelkor_SetOSync(std::uint32_t key, std::int32_t ch, std::int32_t v) { return withChannel(key, 56, ch, v); }
std::int32_t Pelkor_SetPGain(std::uint32_t key, std::int32_t ch, std::int32_t v) { return withChannel(key, 61, ch, v); }
std::int32_t Pelkor_SetPSpeed(std::uint32_t key, std::int32_t ch, std::int32_t v) { return withChannel(key, 62, ch, v); }
std::int32_t Pelkor_SetPrefAmpMax(std::uint32_t key, std::int32_t ch, std::int32_t v) { return withChannel(key, 72, ch, v); }
std::int32_t Pelkor_SetPrefDur(std::uint32_t key, std::int32_t ch, std::int32_t v) { return withChannel(key, 73, ch, v); }
std::int32_t Pelkor_SetPrefRise(std::uint32_t key, std::int32_t ch, std::int32_t v) { return withChannel(key, 74, ch, v); }
std::int32_t Pelkor_SetPrefCount(std::uint32_t key, std::int32_t ch, std::int32_t v) { return withChannel(key, 75, ch, v); }
std::int32_t Pelkor_PrefPrmType(std::uint32_t key, std::int32_t ch, std::int32_t v) { return withChannel(key, 84, ch, v); }
std::int32_t Pelkor_PrefMask(std::uint32_t key, std::int32_t ch, std::int32_t v) { return withChannel(key, 85, ch, v); }
std::int32_t Pelkor_SetRelay(std::uint32_t key, std::int32_t ch, std::int32_t v) { return withChannel(key, 92, ch, v); }
std::int32_t Pelkor_MPStart(std::uint32_t key, std::int32_t ch, std::int32_t v) { return withChannel(key, 100, ch, v); }

std::int32_t Pelkor_PrefPrmRange(std::uint32_t key, std::int32_t channel, std::int32_t low, std::int32_t high) {
    // Both limits travel in one send() and share one result. With key 5, channel 2, low 10 and
    // high 20 the list is {5, 3, 82, 2, 10}, then {5, 3, 83, 2, 20}.
    return backEnd().send({DeviceCommand{key, 3, 82, word(channel), word(low)},
                           DeviceCommand{key, 3, 83, word(channel), word(high)}});
}

std::int32_t Pelkor_SetDAC(std::uint32_t key, std::int32_t channel, std::int32_t c, std::int32_t d) {
    // The list runs opposite to the parameters: d goes first under code 96, then c under code 95.
    // For key 5, channel 0, c = 1 and d = 2 that is {5, 3, 96, 0, 2}, then {5, 3, 95, 0, 1}.
    return backEnd().send({DeviceCommand{key, 3, 96, word(channel), word(d)},
                           DeviceCommand{key, 3, 95, word(channel), word(c)}});
}

std::int32_t Pelkor_SendCommand(std::int32_t code, std::uint32_t key, std::int32_t channel, std::int32_t value) {
    // The caller supplies the code, ahead of the key, and the three-word form is used whatever the
    // code is. Code 20 for key 5 with zeros therefore sends {5, 3, 20, 0, 0}, where
    // Pelkor_Start(5) has 1 in the second place. This is the one send() here that passes true as
    // its second argument.
    return backEnd().send({DeviceCommand{key, 3, word(code), word(channel), word(value)}}, true);
}

std::int32_t Pelkor_GetRegs(std::uint32_t key, std::uint32_t address, std::uint32_t count) {
    // There is no output buffer in the signature, so the caller gets only the back-end's result
    // code from this call, not register contents.
    return backEnd().getRegs(key, address, count);
}

std::int32_t Pelkor_SetRegs(std::uint32_t key, std::uint32_t address, std::uint32_t count, std::uint32_t,
                            const std::uint32_t* words, std::uint32_t sizeBytes) {
    // The unnamed fourth argument is dropped; it stays in the signature to keep the positions of
    // the arguments after it. Both count and sizeBytes go on, and they are not compared here.
    return backEnd().setRegs(key, address, count, words, sizeBytes);
}

std::int32_t Pelkor_LoadFilterBank(std::uint32_t key, const void* image, std::uint32_t size) {
    return backEnd().loadFilterBank(key, image, size);
}

std::int32_t Pelkor_GetInfo(std::uint32_t key, std::uint32_t query, std::uint32_t, void* answer,
                            std::uint32_t size, std::uint32_t* answerLength) {
    // The unnamed third argument has no effect. The board and channel variants below end up here
    // too, so a change to this call alters all three.
    return backEnd().getInfo(key, query, answer, size, answerLength);
}

std::int32_t Pelkor_GetBoardInfo(std::uint32_t key, std::uint32_t query, std::uint32_t unused, void* answer,
                                 std::uint32_t size, std::uint32_t* answerLength) {
    // The key and query go on untouched, so the back-end cannot tell this call from
    // Pelkor_GetInfo.
    return Pelkor_GetInfo(key, query, unused, answer, size, answerLength);
}

std::int32_t Pelkor_GetChannelInfo(std::uint32_t key, std::uint32_t query, std::uint32_t unused, void* answer,
                                   std::uint32_t size, std::uint32_t* answerLength) {
    // No separate channel number is passed along: the back-end has only key and query to go by.
    return Pelkor_GetInfo(key, query, unused, answer, size, answerLength);
}

std::int32_t Pelkor_GetData(void* buffer, std::uint32_t size, std::uint32_t* count) {
    return backEnd().getData(buffer, size, count);
}

std::int32_t Pelkor_GetOsc(void* buffer, std::uint32_t size, std::uint32_t* count) {
    // Makes the same back-end call as Pelkor_GetData, so both exports draw on one source and not
    // on two separate streams.
    return backEnd().getData(buffer, size, count);
}

std::int32_t Pelkor_GetHWTime(std::uint32_t* words) { return backEnd().getHwTime(words); }

// Answered from the GatewayDevices constant without asking the selected back-end, so the number is
// the same in every mode.
std::int32_t Pelkor_GetVersion(void) { return static_cast<std::int32_t>(pelkor::GatewayDevices::kVersion); }

// The code is ignored and every call returns the same string literal. It has static storage, so
// the caller must not free or modify it.
const char* Pelkor_GetErrorString(std::int32_t) { return "Unknown"; }

void Pelkor_About(void) {}

std::int32_t Pelkor_DLL(std::int32_t mode, std::int32_t, std::int32_t, std::int32_t) {
    // Only mode is used; the other three arguments are ignored. The choice is made on the same
    // DeviceLayer instance that backEnd() asks.
    return DeviceLayer::instance().select(mode);
}
}
