/*
 * Passes each device call on to the driver library and hands the library's result back unchanged.
 * There is no state, check, conversion or lock here: a wrong key, a null pointer or a failing
 * result goes through as it is, so judging the returned value is left to the caller. The members
 * differ only in name and argument list, which means a slip when adding one shows as a wrong name
 * after the scope operator or as arguments in the wrong order.
 */
#include "kernel/hardware/PelkorDeviceApi.h"

#include "driver/Pelkor.h"

// Inside the class the export names are the member functions: the exports are reached
// through the global scope.
std::int32_t PelkorDeviceApi::Pelkor_Init(const std::uint32_t* parameterBlock)
{
    // Without the leading :: the name would find this member again and the call would recurse
    // without end; the same holds for every function below. Only the pointer is handed on, so the
    // block must stay valid at least until the call returns.
    return ::Pelkor_Init(parameterBlock);
}

std::int32_t PelkorDeviceApi::Pelkor_Close()
{
    // Nothing here remembers an earlier Pelkor_Init: a second close, or one without an init,
    // reaches the library just the same.
    return ::Pelkor_Close();
}

std::int32_t PelkorDeviceApi::Pelkor_Reset()
{
    return ::Pelkor_Reset();
}

std::int32_t PelkorDeviceApi::Pelkor_Enable(std::uint32_t key)
{
    // The key is not looked up first, so it is the library that answers for an unknown one.
    return ::Pelkor_Enable(key);
}

std::int32_t PelkorDeviceApi::Pelkor_Disable(std::uint32_t key)
{
    return ::Pelkor_Disable(key);
}

std::int32_t PelkorDeviceApi::Pelkor_Relogin(std::uint32_t key)
{
    return ::Pelkor_Relogin(key);
}

std::int32_t PelkorDeviceApi::Pelkor_Start(std::uint32_t key)
{
    return ::Pelkor_Start(key);
}

std::int32_t PelkorDeviceApi::Pelkor_Stop(std::uint32_t key)
{
    return ::Pelkor_Stop(key);
}

std::int32_t PelkorDeviceApi::Pelkor_CStart(std::uint32_t key)
{
    return ::Pelkor_CStart(key);
}

std::int32_t PelkorDeviceApi::Pelkor_CStop(std::uint32_t key)
{
    return ::Pelkor_CStop(key);
}

std::int32_t PelkorDeviceApi::Pelkor_PrefReset(std::uint32_t key)
{
    return ::Pelkor_PrefReset(key);
}

std::int32_t PelkorDeviceApi::Pelkor_TestMode(std::uint32_t key, std::int32_t value)
{
    // The key is unsigned and the value signed, but each converts silently to the other: swapped
    // arguments would still compile, here and in the other calls that take a key and one value.
    return ::Pelkor_TestMode(key, value);
}

std::int32_t PelkorDeviceApi::Pelkor_PStart(std::uint32_t key, std::int32_t value)
{
    return ::Pelkor_PStart(key, value);
}

std::int32_t PelkorDeviceApi::Pelkor_PStop(std::uint32_t key, std::int32_t value)
{
    return ::Pelkor_PStop(key, value);
}

std::int32_t PelkorDeviceApi::Pelkor_OStartEx(std::uint32_t key, std::int32_t value)
{
    return ::Pelkor_OStartEx(key, value);
}

std::int32_t PelkorDeviceApi::Pelkor_OStopEx(std::uint32_t key, std::int32_t value)
{
    return ::Pelkor_OStopEx(key, value);
}

std::int32_t PelkorDeviceApi::Pelkor_SetThresh(std::uint32_t key, std::int32_t value)
{
    return ::Pelkor_SetThresh(key, value);
}

std::int32_t PelkorDeviceApi::Pelkor_SetGain(std::uint32_t key, std::int32_t value)
{
    return ::Pelkor_SetGain(key, value);
}

std::int32_t PelkorDeviceApi::Pelkor_SetLPF(std::uint32_t key, std::int32_t value)
{
    return ::Pelkor_SetLPF(key, value);
}

std::int32_t PelkorDeviceApi::Pelkor_SetHPF(std::uint32_t key, std::int32_t value)
{
    return ::Pelkor_SetHPF(key, value);
}

std::int32_t PelkorDeviceApi::Pelkor_SetZero(std::uint32_t key, std::int32_t value)
{
    return ::Pelkor_SetZero(key, value);
}

std::int32_t PelkorDeviceApi::Pelkor_SetCAmp(std::uint32_t key, std::int32_t value)
{
    return ::Pelkor_SetCAmp(key, value);
}

std::int32_t PelkorDeviceApi::Pelkor_SetCSpeed(std::uint32_t key, std::int32_t value)
{
    return ::Pelkor_SetCSpeed(key, value);
}

std::int32_t PelkorDeviceApi::Pelkor_PrefFlags(std::uint32_t key, std::int32_t value)
{
    return ::Pelkor_PrefFlags(key, value);
}

std::int32_t PelkorDeviceApi::Pelkor_SetFilterBank(std::uint32_t key, std::int32_t value)
{
    return ::Pelkor_SetFilterBank(key, value);
}

std::int32_t PelkorDeviceApi::Pelkor_SetSCETO(std::uint32_t key, std::int32_t channel, std::int32_t value)
{
    // Channel comes before value. Both have the same type, so the compiler does not notice a swap
    // in this call or in the other channel settings below.
    return ::Pelkor_SetSCETO(key, channel, value);
}

std::int32_t PelkorDeviceApi::Pelkor_SetRTTO(std::uint32_t key, std::int32_t channel, std::int32_t value)
{
    return ::Pelkor_SetRTTO(key, channel, value);
}

std::int32_t PelkorDeviceApi::Pelkor_SetDead(std::uint32_t key, std::int32_t channel, std::int32_t value)
{
    return ::Pelkor_SetDead(key, channel, value);
}

std::int32_t PelkorDeviceApi::Pelkor_SetMaxDur(std::uint32_t key, std::int32_t channel, std::int32_t value)
{
    return ::Pelkor_SetMaxDur(key, channel, value);
}

std::int32_t PelkorDeviceApi::Pelkor_SetOSize(std::uint32_t key, std::int32_t channel, std::int32_t value)
{
    return ::Pelkor_SetOSize(key, channel, value);
}

std::int32_t PelkorDeviceApi::Pelkor_SetOScale(std::uint32_t key, std::int32_t channel, std::int32_t value)
{
    return ::Pelkor_SetOScale(key, channel, value);
}

std::int32_t PelkorDeviceApi::Pelkor_SetOPre(std::uint32_t key, std::int32_t channel, std::int32_t value)
{
    return ::Pelkor_SetOPre(key, channel, value);
}

std::int32_t PelkorDeviceApi::Pelkor_SetOThresh(std::uint32_t key, std::int32_t channel, std::int32_t value)
{
    return ::Pelkor_SetOThresh(key, channel, value);
}

std::int32_t PelkorDeviceApi::Pelkor_SetOSync(std::uint32_t key, std::int32_t channel, std::int32_t value)
{
    return ::Pelkor_SetOSync(key, channel, value);
}

std::int32_t PelkorDeviceApi::Pelkor_SetPGain(std::uint32_t key, std::int32_t channel, std::int32_t value)
{
    return ::Pelkor_SetPGain(key, channel, value);
}

std::int32_t PelkorDeviceApi::Pelkor_SetPSpeed(std::uint32_t key, std::int32_t channel, std::int32_t value)
{
    return ::Pelkor_SetPSpeed(key, channel, value);
}

std::int32_t PelkorDeviceApi::Pelkor_PrefPrmType(std::uint32_t key, std::int32_t channel, std::int32_t value)
{
    return ::Pelkor_PrefPrmType(key, channel, value);
}

std::int32_t PelkorDeviceApi::Pelkor_PrefMask(std::uint32_t key, std::int32_t channel, std::int32_t value)
{
    return ::Pelkor_PrefMask(key, channel, value);
}

std::int32_t PelkorDeviceApi::Pelkor_PrefPrmRange(std::uint32_t key, std::int32_t channel, std::int32_t low, std::int32_t high)
{
    // The limits are neither ordered nor clamped: a low of 500 with a high of 100 arrives in the
    // library in just that order.
    return ::Pelkor_PrefPrmRange(key, channel, low, high);
}

std::int32_t PelkorDeviceApi::Pelkor_SetRegs(std::uint32_t key, std::uint32_t address, std::uint32_t count, std::uint32_t unused, const std::uint32_t* words, std::uint32_t sizeBytes)
{
    // The count and the size in bytes are passed on without being compared with each other, so the
    // caller keeps them in step: 3 words of 32 bits take 12 bytes. The argument named unused is
    // forwarded as well, because the export has a place for it.
    return ::Pelkor_SetRegs(key, address, count, unused, words, sizeBytes);
}

std::int32_t PelkorDeviceApi::Pelkor_LoadFilterBank(std::uint32_t key, const void* image, std::uint32_t size)
{
    // The image is an untyped pointer, so the size is all that tells how far it reaches.
    return ::Pelkor_LoadFilterBank(key, image, size);
}

std::int32_t PelkorDeviceApi::Pelkor_GetInfo(std::uint32_t key, std::uint32_t query, std::uint32_t unused, void* answer, std::uint32_t size, std::uint32_t* answerLength)
{
    // The answer buffer and the length pointer belong to the caller and are passed without a null
    // check.
    return ::Pelkor_GetInfo(key, query, unused, answer, size, answerLength);
}

std::int32_t PelkorDeviceApi::Pelkor_GetData(void* buffer, std::uint32_t size, std::uint32_t* count)
{
    return ::Pelkor_GetData(buffer, size, count);
}

std::int32_t PelkorDeviceApi::Pelkor_GetOsc(void* buffer, std::uint32_t size, std::uint32_t* count)
{
    // This has the same parameter list as Pelkor_GetData, so the compiler would accept either
    // export here; only the name keeps the two streams apart.
    return ::Pelkor_GetOsc(buffer, size, count);
}

std::int32_t PelkorDeviceApi::Pelkor_DLL(std::int32_t mode, std::int32_t a, std::int32_t b, std::int32_t c)
{
    // Four integers of one type: their order is all that tells them apart.
    return ::Pelkor_DLL(mode, a, b, c);
}
