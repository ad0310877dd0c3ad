#pragma once

// The exported functions of the driver library.

#include <cstdint>

namespace plat {
class Event;
}

extern "C" {

// Gateway. Every function returns -1 on failure.

// Starts the gateway; the driver sets dataEvent when it appends a record to the data ring
// while the reader is not draining it (once per batch: the reader takes records until the
// ring is empty, or until a take fails, before it waits again). 0 started; -1 already started, null event, or a start step failed.
std::int32_t ORGM_Init(plat::Event* dataEvent);
// Stops the threads (bounded, never killing), frees the rings and closes the sockets still
// open. 0 stopped; -1 not started.
std::int32_t ORGM_Done(void);
// Queues a control request (type 8: payload [operation 16 connect | 8 close][0][4 bytes
// big-endian: IPv4 address for connect, connection key for close], optionally followed for a
// connect by a 2-byte big-endian TCP port, 0 or absent meaning the module port). The request's
// key is written to *key when key is not null. 1 queued; -1 refused.
std::int32_t ORGM_Ctrl(std::int32_t type, std::int32_t sub, std::int32_t length,
                       const void* payload, std::uint32_t* key);
// Queues a device command record for the modules. 1 queued; -1 refused.
std::int32_t ORGM_Cmd(std::uint32_t id, std::int32_t type, std::int32_t sub, std::int32_t length,
                      const void* payload);
// Takes the oldest record of the data ring. 1 taken; 0 empty; -1 not started, a null pointer
// or zero size, stop requested, or the record was larger than the buffer (it is lost).
std::int32_t ORGM_GetData(std::uint32_t* id, std::uint8_t* type, std::uint8_t* sub,
                          std::uint32_t* length, void* buffer, std::int32_t size);

// One record of a block taken by ORGM_GetDataBlock: this head (host byte order), then the
// payload, padded with zeros to a multiple of four bytes.
struct ORGM_BLOCK_RECORD {
    std::uint32_t id;
    std::uint32_t length;
    std::uint8_t type;
    std::uint8_t sub;
    std::uint8_t reserved[2];
};
// Takes as many of the oldest records of the data ring as fit into the buffer, under one hold
// of the ring's lock, one after another in ORGM_BLOCK_RECORD form; *count says how many.
// 1 taken; 0 empty; -1 as ORGM_GetData (a first record larger than the buffer is lost).
std::int32_t ORGM_GetDataBlock(void* buffer, std::int32_t size, std::int32_t* count);

// The TCP port of connect requests that name none: 3820 unless set (tests and demos that
// run a module emulator on a port of their own). 0 restores 3820. Returns the port before.
std::int32_t Pelkor_SetModulePort(std::int32_t port);

// Hits the data ring refused since the library was loaded: hits that never reached the
// kernel, so that a loss is counted and shown instead of passing unnoticed.
std::uint64_t Pelkor_HitsRefused(void);

// Device functions. Each command goes to the back-end chosen by Pelkor_DLL (the gateway of
// this library unless told otherwise) and, on the gateway, becomes one command record for
// the modules. `key` is a device key: device number << 16 | a 16-bit value; 0 addresses
// every connection. Results: 0 done (the command was queued, whatever became of it), 2 bad
// argument, 11 answer does not fit, 16 not initialised, 17 already initialised, 34 out of
// memory, 4099 answer pending; and the special results named below.

// Starts the device layer (the parameter block is for board back-ends); 17 when started.
std::int32_t Pelkor_Init(const std::uint32_t* parameterBlock);
// Ends the device layer; 16 when it was not started.
std::int32_t Pelkor_Close(void);
std::int32_t Pelkor_Reset(void);
std::int32_t Pelkor_HWReset(void);
std::int32_t Pelkor_Test(void);

std::int32_t Pelkor_Enable(std::uint32_t key);
std::int32_t Pelkor_Disable(std::uint32_t key);
std::int32_t Pelkor_Relogin(std::uint32_t key);
std::int32_t Pelkor_Start(std::uint32_t key);
std::int32_t Pelkor_Stop(std::uint32_t key);
std::int32_t Pelkor_OStart(std::uint32_t key);
std::int32_t Pelkor_OStop(std::uint32_t key);
std::int32_t Pelkor_CStart(std::uint32_t key);
std::int32_t Pelkor_CStop(std::uint32_t key);
std::int32_t Pelkor_PrefDisable(std::uint32_t key);
std::int32_t Pelkor_PrefReset(std::uint32_t key);

std::int32_t Pelkor_TestMode(std::uint32_t key, std::int32_t value);
std::int32_t Pelkor_PStart(std::uint32_t key, std::int32_t value);
std::int32_t Pelkor_PStop(std::uint32_t key, std::int32_t value);
std::int32_t Pelkor_OStartEx(std::uint32_t key, std::int32_t value);
std::int32_t Pelkor_OStopEx(std::uint32_t key, std::int32_t value);
std::int32_t Pelkor_SetOChan(std::uint32_t key, std::int32_t value);
std::int32_t Pelkor_SetThresh(std::uint32_t key, std::int32_t value);
std::int32_t Pelkor_SetGain(std::uint32_t key, std::int32_t value);
std::int32_t Pelkor_SetLPF(std::uint32_t key, std::int32_t value);
std::int32_t Pelkor_SetHPF(std::uint32_t key, std::int32_t value);
std::int32_t Pelkor_SetZero(std::uint32_t key, std::int32_t value);
std::int32_t Pelkor_SetCAmp(std::uint32_t key, std::int32_t value);
std::int32_t Pelkor_SetCSpeed(std::uint32_t key, std::int32_t value);
std::int32_t Pelkor_PrefEnable(std::uint32_t key, std::int32_t value);
std::int32_t Pelkor_PrefFlags(std::uint32_t key, std::int32_t value);
std::int32_t Pelkor_SetFilterBank(std::uint32_t key, std::int32_t value);
std::int32_t Pelkor_MPStop(std::uint32_t key, std::int32_t value);

std::int32_t Pelkor_SetSCETO(std::uint32_t key, std::int32_t channel, std::int32_t value);
std::int32_t Pelkor_SetRTTO(std::uint32_t key, std::int32_t channel, std::int32_t value);
std::int32_t Pelkor_SetDead(std::uint32_t key, std::int32_t channel, std::int32_t value);
std::int32_t Pelkor_SetMaxDur(std::uint32_t key, std::int32_t channel, std::int32_t value);
std::int32_t Pelkor_SetOSize(std::uint32_t key, std::int32_t channel, std::int32_t value);
std::int32_t Pelkor_SetOScale(std::uint32_t key, std::int32_t channel, std::int32_t value);
std::int32_t Pelkor_SetOPre(std::uint32_t key, std::int32_t channel, std::int32_t value);
std::int32_t Pelkor_SetOThresh(std::uint32_t key, std::int32_t channel, std::int32_t value);
std::int32_t Pelkor_SetOSync(std::uint32_t key, std::int32_t channel, std::int32_t value);
std::int32_t Pelkor_SetPGain(std::uint32_t key, std::int32_t channel, std::int32_t value);
std::int32_t Pelkor_SetPSpeed(std::uint32_t key, std::int32_t channel, std::int32_t value);
std::int32_t Pelkor_SetPrefAmpMax(std::uint32_t key, std::int32_t channel, std::int32_t value);
std::int32_t Pelkor_SetPrefDur(std::uint32_t key, std::int32_t channel, std::int32_t value);
std::int32_t Pelkor_SetPrefRise(std::uint32_t key, std::int32_t channel, std::int32_t value);
std::int32_t Pelkor_SetPrefCount(std::uint32_t key, std::int32_t channel, std::int32_t value);
std::int32_t Pelkor_PrefPrmType(std::uint32_t key, std::int32_t channel, std::int32_t value);
std::int32_t Pelkor_PrefMask(std::uint32_t key, std::int32_t channel, std::int32_t value);
std::int32_t Pelkor_SetRelay(std::uint32_t key, std::int32_t channel, std::int32_t value);
std::int32_t Pelkor_MPStart(std::uint32_t key, std::int32_t channel, std::int32_t value);
// Two commands: [82][channel][low], then [83][channel][high].
std::int32_t Pelkor_PrefPrmRange(std::uint32_t key, std::int32_t channel, std::int32_t low,
                                 std::int32_t high);
// Two commands: [96][channel][d], then [95][channel][c].
std::int32_t Pelkor_SetDAC(std::uint32_t key, std::int32_t channel, std::int32_t c, std::int32_t d);
// Any command code as [code][channel][value]; sent whether the layer is started or not.
std::int32_t Pelkor_SendCommand(std::int32_t code, std::uint32_t key, std::int32_t channel,
                                std::int32_t value);

// Register read request [address][count]; the values come back as device data. 1 queued.
std::int32_t Pelkor_GetRegs(std::uint32_t key, std::uint32_t address, std::uint32_t count);
// Register write [address][count] followed by min(sizeBytes / 4, 16384) of the words; the
// count word is the caller's. 2 when words is null while sizeBytes names some.
std::int32_t Pelkor_SetRegs(std::uint32_t key, std::uint32_t address, std::uint32_t count,
                            std::uint32_t unused, const std::uint32_t* words, std::uint32_t sizeBytes);
// A filter-bank image ("ORNF" header of four little-endian words, then the body), 16 bytes
// to 1 MB; the body is clipped to the image. 2 for a bad size or an image that one command
// frame cannot carry; an image without the signature is not sent (result 0).
std::int32_t Pelkor_LoadFilterBank(std::uint32_t key, const void* image, std::uint32_t size);
// Information query. The answer words: [bytes after the first two words][flags][data...].
// Key 0 queries 0, 1 and 4 are answered at once (0, or 11 with the needed length when the
// buffer is too small); the others return 4099 with {0, 0x8000} and the module's answer
// arrives as a device information record (type 17) in the data ring.
std::int32_t Pelkor_GetInfo(std::uint32_t key, std::uint32_t query, std::uint32_t unused,
                            void* answer, std::uint32_t size, std::uint32_t* answerLength);
std::int32_t Pelkor_GetBoardInfo(std::uint32_t key, std::uint32_t query, std::uint32_t unused,
                                 void* answer, std::uint32_t size, std::uint32_t* answerLength);
std::int32_t Pelkor_GetChannelInfo(std::uint32_t key, std::uint32_t query, std::uint32_t unused,
                                   void* answer, std::uint32_t size, std::uint32_t* answerLength);
// Board back-ends' parameter records; the gateway has none here (count 0), its records come
// through ORGM_GetData.
std::int32_t Pelkor_GetData(void* buffer, std::uint32_t size, std::uint32_t* count);
std::int32_t Pelkor_GetOsc(void* buffer, std::uint32_t size, std::uint32_t* count);
// Hardware time: both words 0 on the gateway; result 1.
std::int32_t Pelkor_GetHWTime(std::uint32_t* words);
std::int32_t Pelkor_GetVersion(void);
// Every code reads "Unknown".
const char* Pelkor_GetErrorString(std::int32_t code);
void Pelkor_About(void);
// Selects the back-end: 2 local controller, 3 standard network box (neither has a board
// driver on this system, so their Pelkor_Init fails), 4 the gateway, 0 none. 0 done, 2 an
// unknown mode.
std::int32_t Pelkor_DLL(std::int32_t mode, std::int32_t, std::int32_t, std::int32_t);
}
