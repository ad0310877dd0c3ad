#pragma once

#include "kernel/acquisition/CAcqDecoder.h"
#include "kernel/data/IRecordDecoder.h"

class IAcqHost;

// The data manager's record decoders: every parameter record goes to the acquisition decoder
// of its code (oscillograms are the data manager's own).
class CRecordDecoderLink : public IRecordDecoder {
public:
    explicit CRecordDecoderLink(IAcqHost& host) : decoder_(host) {}

    CAcqDecoder& Decoder() { return decoder_; }

    void OnHit(const std::uint8_t* record) override;
    void OnModuleState(const std::uint8_t* record) override;
    void OnChanStatus(const std::uint8_t* record) override;
    void OnAvgData(const std::uint8_t* record) override;
    void OnCounters(const std::uint8_t* record) override;
    void OnAvgAux(const std::uint8_t* record) override;
    void OnRadioPlan(const std::uint8_t* record) override;
    void OnServiceRecord(const std::uint8_t* record) override;
    void OnStoragesReset() override { decoder_.ResetStorages(); }
    void OnContinue() override { decoder_.ResyncAfterPause(); }

private:
    CAcqDecoder decoder_;
};
