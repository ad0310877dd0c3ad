/*
 * Passes raw board records on to the acquisition decoder. Each method wraps its pointer with
 * ParamRecord::FromBoard and calls the decoder method of the same name at once, on the caller's
 * thread. The pointer goes on unchecked and nothing is queued here, so the decoder sees records in
 * the order of the calls.
 */
#include "kernel/datawiring/CRecordDecoderLink.h"

#include "kernel/acquisition/ParamRecord.h"

void CRecordDecoderLink::OnHit(const std::uint8_t* record) { decoder_.OnHit(ParamRecord::FromBoard(record)); }

void CRecordDecoderLink::OnModuleState(const std::uint8_t* record)
{
    decoder_.OnModuleState(ParamRecord::FromBoard(record));
}

void CRecordDecoderLink::OnChanStatus(const std::uint8_t* record)
{
    decoder_.OnChanStatus(ParamRecord::FromBoard(record));
}

void CRecordDecoderLink::OnAvgData(const std::uint8_t* record) { decoder_.OnAvgData(ParamRecord::FromBoard(record)); }

void CRecordDecoderLink::OnCounters(const std::uint8_t* record)
{
    decoder_.OnCounters(ParamRecord::FromBoard(record));
}

void CRecordDecoderLink::OnAvgAux(const std::uint8_t* record) { decoder_.OnAvgAux(ParamRecord::FromBoard(record)); }

void CRecordDecoderLink::OnRadioPlan(const std::uint8_t* record)
{
    decoder_.OnRadioPlan(ParamRecord::FromBoard(record));
}

void CRecordDecoderLink::OnServiceRecord(const std::uint8_t* record)
{
    decoder_.OnServiceRecord(ParamRecord::FromBoard(record));
}
