/*
 * Declares the driver's functions as an abstract interface, so that the hardware model can call a
 * driver without knowing which implementation stands behind it. Apart from a few calls that
 * concern the driver as a whole or fetch its data, functions take a device key first: module 3 on
 * board 2 is 2 << 16 | 3 = 131075. Pelkor_DLL alone has a body, which returns 0, so an
 * implementation with one back-end need not override it. The others are pure, and a class that
 * leaves one out cannot be instantiated.
 */
#pragma once

#include <cstdint>

// The driver's device functions, with the driver's names and argument order. The first
// argument is the device identifier (board address << 16 | module number; 0 = every device).
// Results are the driver's small codes (0 done); the model does not examine them.
class IDeviceApi {
public:
    // Virtual, so that deleting an implementation through this interface runs its own destructor.
    virtual ~IDeviceApi() = default;

    // Selects the back-end the other functions reach (2 local controller, 3 standard network
    // box, 4 the gateway, 0 none). A driver with one back-end only accepts any mode.
    virtual std::int32_t Pelkor_DLL(std::int32_t, std::int32_t, std::int32_t, std::int32_t) { return 0; }
    // The block comes without a length, so caller and implementation must agree on its size
    // beforehand.
    virtual std::int32_t Pelkor_Init(const std::uint32_t* parameterBlock) = 0;
    virtual std::int32_t Pelkor_Close() = 0;
    virtual std::int32_t Pelkor_Reset() = 0;
    // The key alone selects the target here, so a key of 0 by mistake reaches every device instead
    // of one.
    virtual std::int32_t Pelkor_Enable(std::uint32_t key) = 0;
    virtual std::int32_t Pelkor_Disable(std::uint32_t key) = 0;
    virtual std::int32_t Pelkor_Relogin(std::uint32_t key) = 0;
    virtual std::int32_t Pelkor_Start(std::uint32_t key) = 0;
    virtual std::int32_t Pelkor_Stop(std::uint32_t key) = 0;
    virtual std::int32_t Pelkor_CStart(std::uint32_t key) = 0;
    virtual std::int32_t Pelkor_CStop(std::uint32_t key) = 0;
    virtual std::int32_t Pelkor_PrefReset(std::uint32_t key) = 0;

    // These calls add one signed value to the key. The signature does not tell its unit or range,
    // and since they share one signature, calling the wrong one still compiles.
    virtual std::int32_t Pelkor_TestMode(std::uint32_t key, std::int32_t value) = 0;
    virtual std::int32_t Pelkor_PStart(std::uint32_t key, std::int32_t value) = 0;
    virtual std::int32_t Pelkor_PStop(std::uint32_t key, std::int32_t value) = 0;
    virtual std::int32_t Pelkor_OStartEx(std::uint32_t key, std::int32_t value) = 0;
    virtual std::int32_t Pelkor_OStopEx(std::uint32_t key, std::int32_t value) = 0;
    virtual std::int32_t Pelkor_SetThresh(std::uint32_t key, std::int32_t value) = 0;
    virtual std::int32_t Pelkor_SetGain(std::uint32_t key, std::int32_t value) = 0;
    virtual std::int32_t Pelkor_SetLPF(std::uint32_t key, std::int32_t value) = 0;
    virtual std::int32_t Pelkor_SetHPF(std::uint32_t key, std::int32_t value) = 0;
    virtual std::int32_t Pelkor_SetZero(std::uint32_t key, std::int32_t value) = 0;
    virtual std::int32_t Pelkor_SetCAmp(std::uint32_t key, std::int32_t value) = 0;
    virtual std::int32_t Pelkor_SetCSpeed(std::uint32_t key, std::int32_t value) = 0;
    virtual std::int32_t Pelkor_PrefFlags(std::uint32_t key, std::int32_t value) = 0;
    virtual std::int32_t Pelkor_SetFilterBank(std::uint32_t key, std::int32_t value) = 0;

    // The channel is passed separately from the module number inside the key. Channel and value
    // have the same type, so swapping them compiles without a warning; keep the order key,
    // channel, value.
    virtual std::int32_t Pelkor_SetSCETO(std::uint32_t key, std::int32_t channel, std::int32_t value) = 0;
    virtual std::int32_t Pelkor_SetRTTO(std::uint32_t key, std::int32_t channel, std::int32_t value) = 0;
    virtual std::int32_t Pelkor_SetDead(std::uint32_t key, std::int32_t channel, std::int32_t value) = 0;
    virtual std::int32_t Pelkor_SetMaxDur(std::uint32_t key, std::int32_t channel, std::int32_t value) = 0;
    virtual std::int32_t Pelkor_SetOSize(std::uint32_t key, std::int32_t channel, std::int32_t value) = 0;
    virtual std::int32_t Pelkor_SetOScale(std::uint32_t key, std::int32_t channel, std::int32_t value) = 0;
    virtual std::int32_t Pelkor_SetOPre(std::uint32_t key, std::int32_t channel, std::int32_t value) = 0;
    virtual std::int32_t Pelkor_SetOThresh(std::uint32_t key, std::int32_t channel, std::int32_t value) = 0;
    virtual std::int32_t Pelkor_SetOSync(std::uint32_t key, std::int32_t channel, std::int32_t value) = 0;
    virtual std::int32_t Pelkor_SetPGain(std::uint32_t key, std::int32_t channel, std::int32_t value) = 0;
    virtual std::int32_t Pelkor_SetPSpeed(std::uint32_t key, std::int32_t channel, std::int32_t value) = 0;
    virtual std::int32_t Pelkor_PrefPrmType(std::uint32_t key, std::int32_t channel, std::int32_t value) = 0;
    virtual std::int32_t Pelkor_PrefMask(std::uint32_t key, std::int32_t channel, std::int32_t value) = 0;
    // Both limits go in one call, low before high.
    virtual std::int32_t Pelkor_PrefPrmRange(std::uint32_t key, std::int32_t channel, std::int32_t low,
                                             std::int32_t high) = 0;

    // Register write: words of the block (size in bytes) follow the address and count.
    virtual std::int32_t Pelkor_SetRegs(std::uint32_t key, std::uint32_t address, std::uint32_t count,
                                        std::uint32_t unused, const std::uint32_t* words,
                                        std::uint32_t sizeBytes) = 0;
    // The image is passed as raw bytes with its size, and the const pointer means that the
    // implementation is not to change it.
    virtual std::int32_t Pelkor_LoadFilterBank(std::uint32_t key, const void* image, std::uint32_t size) = 0;
    // The size of the answer buffer and the length of the answer are separate arguments, so an
    // answer may be shorter than its buffer.
    virtual std::int32_t Pelkor_GetInfo(std::uint32_t key, std::uint32_t query, std::uint32_t unused,
                                        void* answer, std::uint32_t size, std::uint32_t* answerLength) = 0;
    // There is no key here or in Pelkor_GetOsc, so the caller cannot ask for the data of a single
    // board.
    virtual std::int32_t Pelkor_GetData(void* buffer, std::uint32_t size, std::uint32_t* count) = 0;
    virtual std::int32_t Pelkor_GetOsc(void* buffer, std::uint32_t size, std::uint32_t* count) = 0;
};
