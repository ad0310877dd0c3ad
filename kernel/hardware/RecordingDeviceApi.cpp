/*
 * Takes device calls without any hardware and keeps most of them as lines of text, in the order
 * they arrive, for a caller to read back with calls() and empty with clear(). Every device
 * function returns 0, so code driven by it sees each call succeed. The lines are built by record
 * or by the function itself and all end in recordPlain, which appends them to the one shared list
 * under the mutex. Pelkor_GetData and Pelkor_GetOsc add no line and report that nothing has
 * arrived.
 */
#include "kernel/hardware/RecordingDeviceApi.h"

#include <cstdio>

// Returns a copy made under the lock, so the caller can walk through it while other threads go on
// adding lines.
std::vector<std::string> RecordingDeviceApi::calls() const
{
    std::lock_guard lock(m_mutex);
    return m_calls;
}

void RecordingDeviceApi::clear()
{
    std::lock_guard lock(m_mutex);
    m_calls.clear();
}

// The one place that adds to the list. It takes the lock itself, so its callers build their line
// first and do not hold the mutex.
void RecordingDeviceApi::recordPlain(const std::string& line)
{
    std::lock_guard lock(m_mutex);
    m_calls.push_back(line);
}

// Builds the name, the key as eight upper-case hex digits and then the values in decimal, with
// commas and no spaces: "SetDead" with key 0x00010002 and values 1 and 500 gives
// SetDead(0x00010002,1,500). Code that compares lines depends on this exact form. The values are
// long long so that both signed and unsigned 32-bit arguments keep their value; a gain of -5 shows
// as -5.
void RecordingDeviceApi::record(const char* name, std::uint32_t key, std::initializer_list<long long> values)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "0x%08X", key);
    std::string line = std::string(name) + "(" + buffer;
    for (long long v : values) {
        line += ',';
        line += std::to_string(v);
    }
    line += ")";
    recordPlain(line);
}

// Only the mode is kept; two calls that differ in the other three arguments leave the same line.
std::int32_t RecordingDeviceApi::Pelkor_DLL(std::int32_t mode, std::int32_t, std::int32_t, std::int32_t)
{
    recordPlain("DLL(" + std::to_string(mode) + ")");
    return 0;
}
// The parameter block is not read, so a null pointer does no harm here and its contents do not
// show in the line.
std::int32_t RecordingDeviceApi::Pelkor_Init(const std::uint32_t*) { recordPlain("Init()"); return 0; }
std::int32_t RecordingDeviceApi::Pelkor_Close() { recordPlain("Close()"); return 0; }
std::int32_t RecordingDeviceApi::Pelkor_Reset() { recordPlain("Reset()"); return 0; }
// Names are recorded without the Pelkor_ prefix. An empty value list leaves just the key, as in
// Enable(0x00010001).
std::int32_t RecordingDeviceApi::Pelkor_Enable(std::uint32_t k) { record("Enable", k, {}); return 0; }
std::int32_t RecordingDeviceApi::Pelkor_Disable(std::uint32_t k) { record("Disable", k, {}); return 0; }
std::int32_t RecordingDeviceApi::Pelkor_Relogin(std::uint32_t k) { record("Relogin", k, {}); return 0; }
std::int32_t RecordingDeviceApi::Pelkor_Start(std::uint32_t k) { record("Start", k, {}); return 0; }
std::int32_t RecordingDeviceApi::Pelkor_Stop(std::uint32_t k) { record("Stop", k, {}); return 0; }
std::int32_t RecordingDeviceApi::Pelkor_CStart(std::uint32_t k) { record("CStart", k, {}); return 0; }
std::int32_t RecordingDeviceApi::Pelkor_CStop(std::uint32_t k) { record("CStop", k, {}); return 0; }
std::int32_t RecordingDeviceApi::Pelkor_PrefReset(std::uint32_t k) { record("PrefReset", k, {}); return 0; }

// From here the value follows the key: TestMode(0x00010001,1).
std::int32_t RecordingDeviceApi::Pelkor_TestMode(std::uint32_t k, std::int32_t v) { record("TestMode", k, {v}); return 0; }
std::int32_t RecordingDeviceApi::Pelkor_PStart(std::uint32_t k, std::int32_t v) { record("PStart", k, {v}); return 0; }
std::int32_t RecordingDeviceApi::Pelkor_PStop(std::uint32_t k, std::int32_t v) { record("PStop", k, {v}); return 0; }
std::int32_t RecordingDeviceApi::Pelkor_OStartEx(std::uint32_t k, std::int32_t v) { record("OStartEx", k, {v}); return 0; }
std::int32_t RecordingDeviceApi::Pelkor_OStopEx(std::uint32_t k, std::int32_t v) { record("OStopEx", k, {v}); return 0; }
std::int32_t RecordingDeviceApi::Pelkor_SetThresh(std::uint32_t k, std::int32_t v) { record("SetThresh", k, {v}); return 0; }
std::int32_t RecordingDeviceApi::Pelkor_SetGain(std::uint32_t k, std::int32_t v) { record("SetGain", k, {v}); return 0; }
std::int32_t RecordingDeviceApi::Pelkor_SetLPF(std::uint32_t k, std::int32_t v) { record("SetLPF", k, {v}); return 0; }
std::int32_t RecordingDeviceApi::Pelkor_SetHPF(std::uint32_t k, std::int32_t v) { record("SetHPF", k, {v}); return 0; }
std::int32_t RecordingDeviceApi::Pelkor_SetZero(std::uint32_t k, std::int32_t v) { record("SetZero", k, {v}); return 0; }
std::int32_t RecordingDeviceApi::Pelkor_SetCAmp(std::uint32_t k, std::int32_t v) { record("SetCAmp", k, {v}); return 0; }
std::int32_t RecordingDeviceApi::Pelkor_SetCSpeed(std::uint32_t k, std::int32_t v) { record("SetCSpeed", k, {v}); return 0; }
std::int32_t RecordingDeviceApi::Pelkor_PrefFlags(std::uint32_t k, std::int32_t v) { record("PrefFlags", k, {v}); return 0; }
std::int32_t RecordingDeviceApi::Pelkor_SetFilterBank(std::uint32_t k, std::int32_t v) { record("SetFilterBank", k, {v}); return 0; }

// The channel is recorded before the value, in the order of the arguments.
std::int32_t RecordingDeviceApi::Pelkor_SetSCETO(std::uint32_t k, std::int32_t c, std::int32_t v) { record("SetSCETO", k, {c, v}); return 0; }
std::int32_t RecordingDeviceApi::Pelkor_SetRTTO(std::uint32_t k, std::int32_t c, std::int32_t v) { record("SetRTTO", k, {c, v}); return 0; }
std::int32_t RecordingDeviceApi::Pelkor_SetDead(std::uint32_t k, std::int32_t c, std::int32_t v) { record("SetDead", k, {c, v}); return 0; }
std::int32_t RecordingDeviceApi::Pelkor_SetMaxDur(std::uint32_t k, std::int32_t c, std::int32_t v) { record("SetMaxDur", k, {c, v}); return 0; }
std::int32_t RecordingDeviceApi::Pelkor_SetOSize(std::uint32_t k, std::int32_t c, std::int32_t v) { record("SetOSize", k, {c, v}); return 0; }
std::int32_t RecordingDeviceApi::Pelkor_SetOScale(std::uint32_t k, std::int32_t c, std::int32_t v) { record("SetOScale", k, {c, v}); return 0; }
std::int32_t RecordingDeviceApi::Pelkor_SetOPre(std::uint32_t k, std::int32_t c, std::int32_t v) { record("SetOPre", k, {c, v}); return 0; }
std::int32_t RecordingDeviceApi::Pelkor_SetOThresh(std::uint32_t k, std::int32_t c, std::int32_t v) { record("SetOThresh", k, {c, v}); return 0; }
std::int32_t RecordingDeviceApi::Pelkor_SetOSync(std::uint32_t k, std::int32_t c, std::int32_t v) { record("SetOSync", k, {c, v}); return 0; }
std::int32_t RecordingDeviceApi::Pelkor_SetPGain(std::uint32_t k, std::int32_t c, std::int32_t v) { record("SetPGain", k, {c, v}); return 0; }
std::int32_t RecordingDeviceApi::Pelkor_SetPSpeed(std::uint32_t k, std::int32_t c, std::int32_t v) { record("SetPSpeed", k, {c, v}); return 0; }
std::int32_t RecordingDeviceApi::Pelkor_PrefPrmType(std::uint32_t k, std::int32_t c, std::int32_t v) { record("PrefPrmType", k, {c, v}); return 0; }
std::int32_t RecordingDeviceApi::Pelkor_PrefMask(std::uint32_t k, std::int32_t c, std::int32_t v) { record("PrefMask", k, {c, v}); return 0; }
// Records the channel, then low, then high, whether or not low is the smaller one.
std::int32_t RecordingDeviceApi::Pelkor_PrefPrmRange(std::uint32_t k, std::int32_t c, std::int32_t lo, std::int32_t hi)
{
    record("PrefPrmRange", k, {c, lo, hi});
    return 0;
}

// Builds its own line because the words go in brackets as a list of any length, which record does
// not write. Address 16, count 2 and the words 7 and 9 give SetRegs(0x00010001,16,2,[7,9]). The
// fourth argument is left out.
std::int32_t RecordingDeviceApi::Pelkor_SetRegs(std::uint32_t k, std::uint32_t address, std::uint32_t count,
                                                std::uint32_t, const std::uint32_t* words, std::uint32_t sizeBytes)
{
    std::string line = "SetRegs(";
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "0x%08X", k);
    line += buffer;
    line += ',';
    line += std::to_string(address);
    line += ',';
    line += std::to_string(count);
    line += ",[";
    // The number of words comes from the size in bytes, not from count, and a remainder is
    // dropped: 10 bytes give 2 words. A null pointer gives an empty list whatever the size says.
    const std::uint32_t n = words ? sizeBytes / 4 : 0;
    for (std::uint32_t i = 0; i < n; ++i) {
        if (i)
            line += ',';
        line += std::to_string(words[i]);
    }
    line += "])";
    recordPlain(line);
    return 0;
}

// Records the size only; the image is not read, so two different images of one size leave the same
// line.
std::int32_t RecordingDeviceApi::Pelkor_LoadFilterBank(std::uint32_t k, const void*, std::uint32_t size)
{
    record("LoadFilterBank", k, {size});
    return 0;
}

std::int32_t RecordingDeviceApi::Pelkor_GetInfo(std::uint32_t k, std::uint32_t query, std::uint32_t, void*,
                                                std::uint32_t, std::uint32_t* answerLength)
{
    record("GetInfo", k, {query});
    // A length of 0 tells the caller there is no answer; the answer buffer itself is left
    // untouched.
    if (answerLength)
        *answerLength = 0;
    return 0;
}

// Leaves no trace in the list, so repeated polling does not show between the other calls. The
// buffer is not written, and the count of 0 says so.
std::int32_t RecordingDeviceApi::Pelkor_GetData(void*, std::uint32_t, std::uint32_t* count)
{
    if (count)
        *count = 0;
    return 0;
}

// Behaves as Pelkor_GetData does: no line, no data, a count of 0.
std::int32_t RecordingDeviceApi::Pelkor_GetOsc(void*, std::uint32_t, std::uint32_t* count)
{
    if (count)
        *count = 0;
    return 0;
}
