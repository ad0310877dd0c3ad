/*
 * Declares the implementation of IDeviceApi that reaches the real driver library. The class adds
 * no fields, so its objects carry no state of their own and the order in which calls are made
 * matters only to the library. Code written against IDeviceApi can be given this class or another
 * implementation of the interface. The driver's own header is included by the source file alone,
 * which keeps the exports out of every file that includes this one.
 */
#pragma once

#include "kernel/hardware/IDeviceApi.h"

// The kernel's way to the driver library: every device function goes straight to the
// library's export of the same name, with the same arguments and result.
class PelkorDeviceApi : public IDeviceApi {
public:
    // The override on each function turns a signature that no longer matches the interface into a
    // compile error, instead of a second function that nobody calls.
    std::int32_t Pelkor_DLL(std::int32_t mode, std::int32_t a, std::int32_t b, std::int32_t c) override;
    // Takes a bare pointer with no length: the size of the block is an agreement between the
    // caller and the library.
    std::int32_t Pelkor_Init(const std::uint32_t* parameterBlock) override;
    std::int32_t Pelkor_Close() override;
    std::int32_t Pelkor_Reset() override;
    std::int32_t Pelkor_Enable(std::uint32_t key) override;
    std::int32_t Pelkor_Disable(std::uint32_t key) override;
    std::int32_t Pelkor_Relogin(std::uint32_t key) override;
    std::int32_t Pelkor_Start(std::uint32_t key) override;
    std::int32_t Pelkor_Stop(std::uint32_t key) override;
    std::int32_t Pelkor_CStart(std::uint32_t key) override;
    std::int32_t Pelkor_CStop(std::uint32_t key) override;
    std::int32_t Pelkor_PrefReset(std::uint32_t key) override;

    // From here to Pelkor_SetFilterBank the calls share one shape, a key and one signed value.
    std::int32_t Pelkor_TestMode(std::uint32_t key, std::int32_t value) override;
    std::int32_t Pelkor_PStart(std::uint32_t key, std::int32_t value) override;
    std::int32_t Pelkor_PStop(std::uint32_t key, std::int32_t value) override;
    std::int32_t Pelkor_OStartEx(std::uint32_t key, std::int32_t value) override;
    std::int32_t Pelkor_OStopEx(std::uint32_t key, std::int32_t value) override;
    std::int32_t Pelkor_SetThresh(std::uint32_t key, std::int32_t value) override;
    std::int32_t Pelkor_SetGain(std::uint32_t key, std::int32_t value) override;
    std::int32_t Pelkor_SetLPF(std::uint32_t key, std::int32_t value) override;
    std::int32_t Pelkor_SetHPF(std::uint32_t key, std::int32_t value) override;
    std::int32_t Pelkor_SetZero(std::uint32_t key, std::int32_t value) override;
    std::int32_t Pelkor_SetCAmp(std::uint32_t key, std::int32_t value) override;
    std::int32_t Pelkor_SetCSpeed(std::uint32_t key, std::int32_t value) override;
    std::int32_t Pelkor_PrefFlags(std::uint32_t key, std::int32_t value) override;
    std::int32_t Pelkor_SetFilterBank(std::uint32_t key, std::int32_t value) override;

    // From here to Pelkor_PrefMask a channel stands between the key and the value.
    std::int32_t Pelkor_SetSCETO(std::uint32_t key, std::int32_t channel, std::int32_t value) override;
    std::int32_t Pelkor_SetRTTO(std::uint32_t key, std::int32_t channel, std::int32_t value) override;
    std::int32_t Pelkor_SetDead(std::uint32_t key, std::int32_t channel, std::int32_t value) override;
    std::int32_t Pelkor_SetMaxDur(std::uint32_t key, std::int32_t channel, std::int32_t value) override;
    std::int32_t Pelkor_SetOSize(std::uint32_t key, std::int32_t channel, std::int32_t value) override;
    std::int32_t Pelkor_SetOScale(std::uint32_t key, std::int32_t channel, std::int32_t value) override;
    std::int32_t Pelkor_SetOPre(std::uint32_t key, std::int32_t channel, std::int32_t value) override;
    std::int32_t Pelkor_SetOThresh(std::uint32_t key, std::int32_t channel, std::int32_t value) override;
    std::int32_t Pelkor_SetOSync(std::uint32_t key, std::int32_t channel, std::int32_t value) override;
    std::int32_t Pelkor_SetPGain(std::uint32_t key, std::int32_t channel, std::int32_t value) override;
    std::int32_t Pelkor_SetPSpeed(std::uint32_t key, std::int32_t channel, std::int32_t value) override;
    std::int32_t Pelkor_PrefPrmType(std::uint32_t key, std::int32_t channel, std::int32_t value) override;
    std::int32_t Pelkor_PrefMask(std::uint32_t key, std::int32_t channel, std::int32_t value) override;
    // The one setting that carries two values, low first, after the channel.
    std::int32_t Pelkor_PrefPrmRange(std::uint32_t key, std::int32_t channel, std::int32_t low,
                                     std::int32_t high) override;

    // The last argument counts bytes, not words; the pointer is const, so the caller's words are
    // only read.
    std::int32_t Pelkor_SetRegs(std::uint32_t key, std::uint32_t address, std::uint32_t count,
                                std::uint32_t unused, const std::uint32_t* words,
                                std::uint32_t sizeBytes) override;
    std::int32_t Pelkor_LoadFilterBank(std::uint32_t key, const void* image, std::uint32_t size) override;
    // The answer goes into the caller's buffer of the given size, and its length comes back
    // through the last pointer.
    std::int32_t Pelkor_GetInfo(std::uint32_t key, std::uint32_t query, std::uint32_t unused, void* answer,
                                std::uint32_t size, std::uint32_t* answerLength) override;
    // This call and Pelkor_GetOsc take no key, so the caller cannot ask for the data of one device
    // alone.
    std::int32_t Pelkor_GetData(void* buffer, std::uint32_t size, std::uint32_t* count) override;
    std::int32_t Pelkor_GetOsc(void* buffer, std::uint32_t size, std::uint32_t* count) override;
};
