#pragma once

#include <cstdint>

// The decoders of acquisition records. Each parameter-record handler receives a record of at
// least 32 bytes: u32 device identifier, u16 code, thirteen u16 words (host byte order).
//
// Called on the data thread with the data manager's lock held: a decoder may change the
// storages, and sends to windows or the main frame only through the data manager (which
// releases the lock around every send). After such a send a decoder re-reads the channel
// count and storages, because the handler may have rebuilt them.
class IRecordDecoder {
public:
    virtual ~IRecordDecoder() = default;

    virtual void OnHit(const std::uint8_t* record) = 0;
    virtual void OnModuleState(const std::uint8_t* record) = 0;
    virtual void OnChanStatus(const std::uint8_t* record) = 0;
    virtual void OnAvgData(const std::uint8_t* record) = 0;
    virtual void OnCounters(const std::uint8_t* record) = 0;
    virtual void OnAvgAux(const std::uint8_t* record) = 0;
    virtual void OnRadioPlan(const std::uint8_t* record) = 0;
    virtual void OnServiceRecord(const std::uint8_t* record) = 0;
    // Oscillograms (gateway record type 31) are the data manager's own: CDataMan::OnOscData.
    // The data manager reset its storages (lock held): what a decoder keeps across records of
    // the old measurement or channel layout goes too.
    virtual void OnStoragesReset() {}
    // Acquisition continues after a pause (lock held): the modules' time moved on by the
    // pause while no record came.
    virtual void OnContinue() {}
};
