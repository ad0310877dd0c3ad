#pragma once

// The exported functions of the driver library.

#include <cstdint>

namespace plat {
class Event;
}

extern "C" {

// Gateway. Every function returns -1 on failure.

// Starts the gateway; the driver sets dataEvent after every record it appends to the data
// ring. 0 started; -1 already started, null event, or a start step failed.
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

// The TCP port of connect requests that name none: 3820 unless set (tests and demos that
// run a module emulator on a port of their own). 0 restores 3820. Returns the port before.
std::int32_t Pelkor_SetModulePort(std::int32_t port);
}
