#pragma once

#include "kernel/acquisition/CAcqDecoder.h"
#include "kernel/data/IRecordDecoder.h"

#include <functional>

class IAcqHost;

// The data manager's record decoders: every parameter record goes to the acquisition decoder
// of its code; oscillograms go to whoever captures waveforms.
class CRecordDecoderLink : public IRecordDecoder {
public:
    using OscHandler = std::function<void(std::uint32_t source, std::uint32_t length, const std::uint8_t* payload)>;

    explicit CRecordDecoderLink(IAcqHost& host) : decoder_(host) {}

    CAcqDecoder& Decoder() { return decoder_; }
    // Gateway records of type 31; without a handler they are dropped.
    void SetOscHandler(OscHandler handler) { osc_ = std::move(handler); }

    void OnHit(const std::uint8_t* record) override;
    void OnModuleState(const std::uint8_t* record) override;
    void OnChanStatus(const std::uint8_t* record) override;
    void OnAvgData(const std::uint8_t* record) override;
    void OnCounters(const std::uint8_t* record) override;
    void OnAvgAux(const std::uint8_t* record) override;
    void OnRadioPlan(const std::uint8_t* record) override;
    void OnServiceRecord(const std::uint8_t* record) override;
    void OnOscData(std::uint32_t source, std::uint32_t length, const std::uint8_t* payload) override;
    void OnStoragesReset() override { decoder_.ResetStorages(); }

private:
    CAcqDecoder decoder_;
    OscHandler osc_;
};
