/*
 * Answers the whole device interface with one fixed code, so code that drives the hardware can run
 * with no driver behind it and needs no null checks on the device pointer. The object has no data
 * members: arguments are dropped, no call affects a later one, and no order of calls is needed.
 * The functions that fetch data also set the caller's length or count to 0, so a caller that looks
 * only at that number finds nothing to process.
 */
#pragma once

#include "kernel/hardware/IDeviceApi.h"

// The driver as a kernel sees it before any driver is attached: every device function
// answers "not initialised" (16) and does nothing. A kernel built without a driver works
// off-line over its configuration; a command that reaches this object went nowhere.
class UnattachedDeviceApi : public IDeviceApi {
public:
    // One code serves every function, so the result tells that no driver is attached but not which
    // request was refused. It is public so that callers can compare against the name.
    static constexpr std::int32_t kNotInitialised = 16;

    // No driver to open, close or reset, and no module to switch.
    std::int32_t Pelkor_Init(const std::uint32_t*) override { return kNotInitialised; }
    // Closing gives the same code as opening, so shutdown code has to expect 16 here too and not
    // only from Pelkor_Init.
    std::int32_t Pelkor_Close() override { return kNotInitialised; }
    std::int32_t Pelkor_Reset() override { return kNotInitialised; }
    std::int32_t Pelkor_Enable(std::uint32_t) override { return kNotInitialised; }
    std::int32_t Pelkor_Disable(std::uint32_t) override { return kNotInitialised; }
    std::int32_t Pelkor_Relogin(std::uint32_t) override { return kNotInitialised; }
    // Nothing records a start: Pelkor_Stop answers 16 whether or not Pelkor_Start was called
    // before it.
    std::int32_t Pelkor_Start(std::uint32_t) override { return kNotInitialised; }
    std::int32_t Pelkor_Stop(std::uint32_t) override { return kNotInitialised; }
    std::int32_t Pelkor_CStart(std::uint32_t) override { return kNotInitialised; }
    std::int32_t Pelkor_CStop(std::uint32_t) override { return kNotInitialised; }
    std::int32_t Pelkor_PrefReset(std::uint32_t) override { return kNotInitialised; }

    // A module setting with nowhere to go.
    std::int32_t Pelkor_TestMode(std::uint32_t, std::int32_t) override { return kNotInitialised; }
    std::int32_t Pelkor_PStart(std::uint32_t, std::int32_t) override { return kNotInitialised; }
    std::int32_t Pelkor_PStop(std::uint32_t, std::int32_t) override { return kNotInitialised; }
    std::int32_t Pelkor_OStartEx(std::uint32_t, std::int32_t) override { return kNotInitialised; }
    std::int32_t Pelkor_OStopEx(std::uint32_t, std::int32_t) override { return kNotInitialised; }
    // The value is neither checked nor remembered. A threshold, gain or filter sent here is lost,
    // so it has to be sent again to a driver attached later.
    std::int32_t Pelkor_SetThresh(std::uint32_t, std::int32_t) override { return kNotInitialised; }
    std::int32_t Pelkor_SetGain(std::uint32_t, std::int32_t) override { return kNotInitialised; }
    std::int32_t Pelkor_SetLPF(std::uint32_t, std::int32_t) override { return kNotInitialised; }
    std::int32_t Pelkor_SetHPF(std::uint32_t, std::int32_t) override { return kNotInitialised; }
    std::int32_t Pelkor_SetZero(std::uint32_t, std::int32_t) override { return kNotInitialised; }
    std::int32_t Pelkor_SetCAmp(std::uint32_t, std::int32_t) override { return kNotInitialised; }
    std::int32_t Pelkor_SetCSpeed(std::uint32_t, std::int32_t) override { return kNotInitialised; }
    std::int32_t Pelkor_PrefFlags(std::uint32_t, std::int32_t) override { return kNotInitialised; }
    std::int32_t Pelkor_SetFilterBank(std::uint32_t, std::int32_t) override { return kNotInitialised; }

    // An input's setting with nowhere to go.
    std::int32_t Pelkor_SetSCETO(std::uint32_t, std::int32_t, std::int32_t) override { return kNotInitialised; }
    // The last two arguments go unread as well, so an input number or value that is out of range
    // gets the same 16 as a valid one.
    std::int32_t Pelkor_SetRTTO(std::uint32_t, std::int32_t, std::int32_t) override { return kNotInitialised; }
    std::int32_t Pelkor_SetDead(std::uint32_t, std::int32_t, std::int32_t) override { return kNotInitialised; }
    std::int32_t Pelkor_SetMaxDur(std::uint32_t, std::int32_t, std::int32_t) override { return kNotInitialised; }
    std::int32_t Pelkor_SetOSize(std::uint32_t, std::int32_t, std::int32_t) override { return kNotInitialised; }
    std::int32_t Pelkor_SetOScale(std::uint32_t, std::int32_t, std::int32_t) override { return kNotInitialised; }
    std::int32_t Pelkor_SetOPre(std::uint32_t, std::int32_t, std::int32_t) override { return kNotInitialised; }
    std::int32_t Pelkor_SetOThresh(std::uint32_t, std::int32_t, std::int32_t) override { return kNotInitialised; }
    std::int32_t Pelkor_SetOSync(std::uint32_t, std::int32_t, std::int32_t) override { return kNotInitialised; }
    std::int32_t Pelkor_SetPGain(std::uint32_t, std::int32_t, std::int32_t) override { return kNotInitialised; }
    std::int32_t Pelkor_SetPSpeed(std::uint32_t, std::int32_t, std::int32_t) override { return kNotInitialised; }
    std::int32_t Pelkor_PrefPrmType(std::uint32_t, std::int32_t, std::int32_t) override { return kNotInitialised; }
    std::int32_t Pelkor_PrefMask(std::uint32_t, std::int32_t, std::int32_t) override { return kNotInitialised; }
    // The pre-filter's range with nowhere to go.
    std::int32_t Pelkor_PrefPrmRange(std::uint32_t, std::int32_t, std::int32_t, std::int32_t) override
    {
        // The two ends of the range are not compared, so a reversed range is answered like any
        // other.
        return kNotInitialised;
    }

    // Registers and filter banks with nowhere to go.
    std::int32_t Pelkor_SetRegs(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, const std::uint32_t*,
                                std::uint32_t) override
    {
        // The register array is not read, so neither a null pointer nor a wrong length matters
        // here.
        return kNotInitialised;
    }
    // A filter bank with nowhere to go.
    std::int32_t Pelkor_LoadFilterBank(std::uint32_t, const void*, std::uint32_t) override { return kNotInitialised; }
    // The answer buffer is left untouched and keeps whatever the caller had in it; only the length
    // says that it holds no answer.
    std::int32_t Pelkor_GetInfo(std::uint32_t, std::uint32_t, std::uint32_t, void*, std::uint32_t,
                                std::uint32_t* answerLength) override
    {
        // The length pointer may be null, in which case the return code is the only sign that
        // nothing came back.
        if (answerLength != nullptr)
            *answerLength = 0;
        return kNotInitialised;
    }
    std::int32_t Pelkor_GetData(void*, std::uint32_t, std::uint32_t* count) override
    {
        // Clearing the count matters when the caller reuses the variable: if it still held 64 from
        // an earlier read, a loop over the records would go through 64 stale ones, and with 0 it
        // does not run.
        if (count != nullptr)
            *count = 0;
        return kNotInitialised;
    }
    // Follows the same contract as Pelkor_GetData: buffer unwritten, count 0 if given, code 16. A
    // polling loop should therefore end on the count or the code and not wait for data to arrive.
    std::int32_t Pelkor_GetOsc(void*, std::uint32_t, std::uint32_t* count) override
    {
        if (count != nullptr)
            *count = 0;
        return kNotInitialised;
    }
};
