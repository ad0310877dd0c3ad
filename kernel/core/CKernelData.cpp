// CKernel, the data manager's methods and the unit conversions: the first forward to the data
// manager, the conversions to the hardware model.
#include "kernel/core/CKernel.h"

#include "common/TagEvAvgOut.h"
#include "common/TagEvDataOut.h"
#include "kernel/managers/IDataManager.h"
#include "kernel/managers/IDataManagerExports.h"
#include "kernel/managers/IHardwareManager.h"
#include "kernel/managers/ServiceSettingsTable.h"
#include "kernel/hardware/COrvaneHard.h"

#include <cstdlib>


namespace {

// The factor of an energy mode: 2; duration / counts × 0.5 (1 without counts); 1; else 0.
double energyFactor(int mode, double duration, double counts)
{
    switch (mode) {
    case 0:
        return 2.0;
    case 1:
        // The zero test keeps the division defined. With counts, a duration of 200 and 50 counts
        // give 200 / 50 × 0.5 = 2.
        return counts == 0.0 ? 1.0 : duration / counts * 0.5;
    case 2:
        return 1.0;
    default:
        return 0.0;
    }
}

} // namespace

// --- conversions ----------------------------------------------------------------------------

double CKernel::Calc_Amp_dB(double value, std::uint32_t index, std::int32_t interval, int useHistory) const
{
    COrvaneHard* hard = GetHardPtr();
    return hard ? hard->Calc_Amp_dB(value, index, interval, useHistory) : 0.0;
}

double CKernel::Calc_Exact_Amp_dB(double value, std::uint32_t index, std::int32_t gain) const
{
    COrvaneHard* hard = GetHardPtr();
    return hard ? hard->Calc_Exact_Amp_dB(value, index, gain) : 0.0;
}

double CKernel::Calc_Ener_dB(double value, std::uint32_t index, std::int32_t interval, int useHistory) const
{
    COrvaneHard* hard = GetHardPtr();
    return hard ? hard->Calc_Ener_dB(value, index, interval, useHistory) : 0.0;
}

double CKernel::Calc_Exact_Ener_dB(double value, std::uint32_t index, std::int32_t gain) const
{
    COrvaneHard* hard = GetHardPtr();
    return hard ? hard->Calc_Exact_Ener_dB(value, index, gain) : 0.0;
}

double CKernel::Calc_Exact_Ener_MARSE(double value, std::uint32_t index, std::int32_t) const
{
    COrvaneHard* hard = GetHardPtr();
    // The last parameter has no name because it is not used: a gain passed here has no effect on
    // the result.
    return hard ? hard->Calc_Exact_Ener_MARSE(value, index) : 0.0;
}

double CKernel::Calc_Exact_AmpRms_dB(double value, std::uint32_t count, std::uint32_t index, std::int32_t gain,
                                     double* rms) const
{
    COrvaneHard* hard = GetHardPtr();
    if (!hard) {
        // The rms output is set to 1.0 and not to 0 when there is no hardware model, so a caller
        // that asked for it does not read an unset variable.
        if (rms)
            *rms = 1.0;
        return 0.0;
    }
    return hard->Calc_Exact_AmpRms_dB(value, count, index, gain, rms);
}

double CKernel::Calc_Exact_Ener_J(double value, std::uint32_t index, std::int32_t interval, int useHistory) const
{
    COrvaneHard* hard = GetHardPtr();
    return hard ? hard->Calc_Exact_Ener_J(value, index, interval, useHistory) : 0.0;
}

std::int32_t CKernel::Calc_Amp_mkV(std::int16_t value, std::uint32_t index, std::int32_t gain) const
{
    COrvaneHard* hard = GetHardPtr();
    // Gives a whole number; Calc_Exact_Amp_mkV takes the same arguments and answers with a double.
    return hard ? hard->Calc_Amp_mkV(value, index, gain) : 0;
}

double CKernel::Calc_Exact_Amp_mkV(std::int16_t value, std::uint32_t index, std::int32_t gain) const
{
    COrvaneHard* hard = GetHardPtr();
    return hard ? hard->Calc_Exact_Amp_mkV(value, index, gain) : 0.0;
}

float CKernel::H_Get_K_mkV_sdo(std::uint32_t index) const
{
    COrvaneHard* hard = GetHardPtr();
    return hard ? static_cast<float>(hard->H_Get_K_mkV_sdo(index)) : 1.0f;
}

double CKernel::H_Calc_sdo_dB(std::uint32_t value, std::uint32_t index) const
{
    COrvaneHard* hard = GetHardPtr();
    return hard ? hard->H_Calc_sdo_dB(value, index) : 0.0;
}

double CKernel::Calc_Param(double value, std::uint32_t index, std::uint32_t input) const
{
    COrvaneHard* hard = GetHardPtr();
    // Without a hardware model the value comes back as it went in, not as 0 like the other
    // conversions to a double.
    return hard ? hard->Calc_Param(value, index, input) : value;
}

double CKernel::ConvertEnergy(const TAG_EV_DATA_OUT* hit) const
{
    COrvaneHard* hard = GetHardPtr();
    // Both pointers are tested here because the lines below read the hit's fields and ask the
    // model for the channel's energy mode.
    if (hit == nullptr || !hard)
        return 0.0;
    // Three 16-bit words, lowest first: a signed 48-bit energy.
    std::uint64_t raw = 0;
    // Goes from the highest word down, so each turn moves the earlier words up by 16 bits. The
    // words 1, 2, 0 give 2 × 65536 + 1 = 131073.
    for (int w = 2; w >= 0; --w)
        raw = (raw << 16) | hit->energy[w];
    // Bit 47 is the sign. Filling bits 48 to 63 carries it into the 64-bit number: three words of
    // 0xFFFF become -1 and not 281474976710655.
    if (raw & (std::uint64_t{1} << 47))
        raw |= ~((std::uint64_t{1} << 48) - 1);
    // The cast to a signed integer must come before the one to double, or a negative energy would
    // turn into a huge positive number.
    const double energy = static_cast<double>(static_cast<std::int64_t>(raw));
    // The factor depends on the energy mode of the hit's own channel. In mode 1, an energy of 1000
    // with duration 200 and 50 counts gives 1000 × 2 = 2000.
    return energy * energyFactor(hard->GetEnergyMode(hit->channel), hit->duration, hit->counts);
}

double CKernel::ConvertEnergy(const TAG_EV_AVG_OUT* average) const
{
    COrvaneHard* hard = GetHardPtr();
    // An average over no events has no energy, and the test also guards the division below. An
    // energy sum of 600 over 3 events in mode 0 gives 200 × 2 = 400.
    if (average == nullptr || !hard || average->events == 0)
        return 0.0;
    // The averaged duration over the averaged counts is the ratio of the two sums.
    return average->energy / average->events *
           energyFactor(hard->GetEnergyMode(average->channel), average->durationSum, average->tigSum);
}

// --- measurement settings -------------------------------------------------------------------

void CKernel::D_SetMeasTime(std::uint32_t hours, std::uint32_t minutes)
{
    // Without a data manager the setting is dropped and not kept for later, here and in the other
    // setters that only forward. It has to be made again once there is a data manager.
    if (exports_)
        exports_->D_SetMeasTime(hours, minutes);
}

void CKernel::D_SetUpperLimitTime(std::uint32_t hours, std::uint32_t minutes, std::uint32_t intervalUs)
{
    // The modules are started with the averaging interval (the start register block).
    if (hardware_)
        hardware_->SetUpperLimitTime(intervalUs);
    // The two parts are independent: the hardware manager gets only the interval, and gets it even
    // when there is no data manager to take the hours and minutes.
    if (exports_)
        exports_->D_SetUpperLimitTime(hours, minutes, intervalUs);
}

void CKernel::D_SetRealLimitTime(std::int64_t startSeconds, std::int64_t endSeconds, std::uint32_t intervalUs)
{
    // From here the interval goes to the data manager alone; D_SetUpperLimitTime also gives it to
    // the hardware manager.
    if (exports_)
        exports_->D_SetRealLimitTime(startSeconds, endSeconds, intervalUs);
}

void CKernel::D_StartTime(std::int64_t seconds)
{
    if (exports_)
        exports_->D_StartTime(seconds);
}

void CKernel::D_SetMeasType(const std::uint32_t* limits)
{
    // Null is ignored, so the limits set before stay in force. No length is passed along, so the
    // caller must supply as many entries as the data manager reads.
    if (exports_ && limits != nullptr)
        exports_->D_SetMeasType(limits);
}

void CKernel::D_SetIsType(int time, int hits, int counts, int fileSize, int waveforms)
{
    if (exports_)
        exports_->D_SetIsType(time, hits, counts, fileSize, waveforms);
}

void CKernel::D_SetRepeat(int on)
{
    if (exports_)
        exports_->D_SetRepeat(on);
}

void CKernel::D_SetNumSDO(std::uint32_t count)
{
    if (exports_)
        exports_->D_SetNumSDO(count);
}

void CKernel::D_DontWriteData(int on)
{
    if (exports_)
        exports_->D_DontWriteData(on);
}

void CKernel::D_DontWritePar(int on)
{
    if (exports_)
        exports_->D_DontWritePar(on);
}

void CKernel::D_DontWriteNoise(int on)
{
    if (exports_)
        exports_->D_DontWriteNoise(on);
}

void CKernel::D_DontWriteSDO(int on)
{
    if (exports_)
        exports_->D_DontWriteSDO(on);
}

void CKernel::D_UsePrefilter(int on)
{
    if (exports_)
        exports_->D_UsePrefilter(on);
}

void CKernel::D_SetPreFilter(const TAGPreFilterData* settings)
{
    // A null pointer leaves the earlier prefilter settings in place and does not reset them.
    if (exports_ && settings != nullptr)
        exports_->D_SetPreFilter(settings);
}

void CKernel::D_StartPreFilter()
{
    if (exports_)
        exports_->D_StartPreFilter();
}

void CKernel::H_SetDataSize(std::uint32_t size)
{
    if (exports_)
        exports_->H_SetDataSize(size);
}

void CKernel::H_SetTimeQuant(std::uint32_t quantum)
{
    if (exports_)
        exports_->H_SetTimeQuant(quantum);
}

void CKernel::H_SetOscSize(std::uint32_t size)
{
    if (exports_)
        exports_->H_SetOscSize(size);
}

std::uint32_t CKernel::H_GetOscSize() const
{
    return exports_ ? exports_->H_GetOscSize() : 0;
}

std::int64_t CKernel::H_GetStartTime() const
{
    COrvaneHard* hard = GetHardPtr();
    // The model's start time in whole seconds, or 0 without a hardware model.
    const std::int64_t started = hard ? static_cast<std::int64_t>(hard->GetStartTime().sec) : 0;
    // A measurement restarted at a limit begins with what the modules sent after the limit,
    // before they stopped for the restart.
    const std::uint32_t carried = dataMan_ ? dataMan_->CarriedFrom() : 0;
    // The carried time wins only when it is set and earlier: 990 against a start of 1000 gives
    // 990, while 1010 gives 1000. Without a hardware model the start is 0, nothing can be earlier,
    // and the answer is 0.
    return carried != 0 && carried < started ? carried : started;
}

std::int64_t CKernel::H_GetStopTime() const
{
    COrvaneHard* hard = GetHardPtr();
    return hard ? hard->GetStopTime() : 0;
}

std::int32_t CKernel::H_InsertTimeMarker(std::uint32_t marker)
{
    return exports_ ? exports_->H_InsertTimeMarker(marker) : 0;
}

void CKernel::H_InsertMarkerText(const std::string& textUtf8, std::uint32_t marker)
{
    if (exports_)
        exports_->H_InsertMarkerText(textUtf8, marker);
}

// --- data access ----------------------------------------------------------------------------

const double* CKernel::D_GetAvgAmp(std::uint32_t row) { return exports_ ? exports_->D_GetAvgAmp(row) : nullptr; }
// The row getters hand on the data manager's own pointer and answer null when there is no data
// manager, so a caller must test the pointer before indexing it.
const double* CKernel::D_GetAvgEnergy(std::uint32_t row) { return exports_ ? exports_->D_GetAvgEnergy(row) : nullptr; }
const std::uint32_t* CKernel::D_GetAvgEvents(std::uint32_t row)
{
    return exports_ ? exports_->D_GetAvgEvents(row) : nullptr;
}
const std::uint32_t* CKernel::D_GetLostEvents(std::uint32_t row)
{
    return exports_ ? exports_->D_GetLostEvents(row) : nullptr;
}
const double* CKernel::D_GetNoiseEvents(std::uint32_t row)
{
    return exports_ ? exports_->D_GetNoiseEvents(row) : nullptr;
}
const double* CKernel::D_GetAvgTig(std::uint32_t row) { return exports_ ? exports_->D_GetAvgTig(row) : nullptr; }
const std::uint32_t* CKernel::D_GetAvgRadioPar(std::uint32_t row, int parameter)
{
    return exports_ ? exports_->D_GetAvgRadioPar(row, parameter) : nullptr;
}
const double* CKernel::D_GetAvgParamet(std::uint32_t row, std::uint32_t input)
{
    return exports_ ? exports_->D_GetAvgParamet(row, input) : nullptr;
}
const std::uint32_t* CKernel::D_GetAvgThresh(std::uint32_t row)
{
    return exports_ ? exports_->D_GetAvgThresh(row) : nullptr;
}
const std::int32_t* CKernel::D_GetAvgGain(std::uint32_t row) { return exports_ ? exports_->D_GetAvgGain(row) : nullptr; }
const std::int16_t* CKernel::D_GetMaxAmp(std::uint32_t row) { return exports_ ? exports_->D_GetMaxAmp(row) : nullptr; }
const POINT* CKernel::D_GetMaxMaxAmp(std::uint32_t row) { return exports_ ? exports_->D_GetMaxMaxAmp(row) : nullptr; }
const POINT* CKernel::D_GetMaxCount(std::uint32_t row) { return exports_ ? exports_->D_GetMaxCount(row) : nullptr; }
const double* CKernel::D_GetAvgDuration(std::uint32_t row)
{
    return exports_ ? exports_->D_GetAvgDuration(row) : nullptr;
}
const double* CKernel::D_GetAvgRiseTime(std::uint32_t row)
{
    return exports_ ? exports_->D_GetAvgRiseTime(row) : nullptr;
}

void CKernel::D_GetAvgParam(std::uint32_t* cycles, std::uint32_t* mantissa, std::uint32_t* measTime,
                            std::uint32_t* exponent)
{
    // Without a data manager the four outputs are not written, so a caller should set them
    // beforehand.
    if (exports_)
        exports_->D_GetAvgParam(cycles, mantissa, measTime, exponent);
}

int CKernel::D_GetNoiseStatistics(std::uint32_t channel, std::uint16_t packs, float* mean, float* meanDb,
                                  float* deviation, float* deviationDb)
{
    // An answer of 0 from the missing data manager leaves all four outputs unset, so they may be
    // read only after a nonzero answer.
    return exports_ ? exports_->D_GetNoiseStatistics(channel, packs, mean, meanDb, deviation, deviationDb) : 0;
}

const std::int32_t* CKernel::D_GetServData(std::uint32_t row)
{
    return exports_ ? exports_->D_GetServData(row) : nullptr;
}

const std::uint32_t* CKernel::D_GetAvgIntervalNo(std::uint32_t row)
{
    return exports_ ? exports_->D_GetAvgIntervalNo(row) : nullptr;
}

int CKernel::InitServ(int boards, int reset)
{
    // A negative number of boards becomes 0 before the cast; otherwise -1 would ask for 4294967295
    // boards.
    const std::uint32_t count = boards < 0 ? 0u : static_cast<std::uint32_t>(boards);
    // The service methods use the data manager's table when there is one and serviceFallback_ when
    // there is not. The fallback is used without a test, so it has to exist whenever exports_ is
    // null.
    return exports_ ? exports_->InitServ(count, reset) : serviceFallback_->InitServ(count, reset);
}

std::uint16_t CKernel::GetMaxServ() const
{
    return exports_ ? exports_->GetMaxServ() : serviceFallback_->GetMaxServ();
}

void CKernel::GetServiceSettings(std::vector<std::uint8_t>& out) const
{
    // Both branches fill the same byte vector; with the fallback its earlier contents are
    // replaced.
    if (exports_)
        exports_->GetServiceSettings(out);
    else
        out = serviceFallback_->Bytes();
}

void CKernel::SetServiceSettings(const std::uint8_t* data, std::size_t size)
{
    // The bytes go only to the table in use. Nothing here copies them across, so settings put in
    // the fallback do not reach a data manager that appears later.
    if (exports_)
        exports_->SetServiceSettings(data, size);
    else
        serviceFallback_->SetBytes(data, size);
}

int CKernel::Calc_Serv(int value, std::uint32_t type) const
{
    // The same choice of table as in SetServiceSettings, so a conversion follows the settings last
    // stored in the table in use.
    return exports_ ? exports_->Calc_Serv(value, type) : serviceFallback_->Convert(value, type);
}

int CKernel::H_IsShowedServ(std::uint32_t type) const
{
    return exports_ ? exports_->H_IsShowedServ(type) : serviceFallback_->IsShowed(type);
}

int CKernel::H_IsShowedServText(std::uint32_t type) const
{
    return exports_ ? exports_->H_IsShowedServText(type) : serviceFallback_->IsShowedText(type);
}

std::uint32_t CKernel::H_GetServColor(std::uint32_t type) const
{
    return exports_ ? exports_->H_GetServColor(type) : serviceFallback_->Colour(type);
}

void CKernel::RunWithDataLocked(const std::function<void()>& change)
{
    // The change has to be made in both cases. With no data manager there is no data to guard, so
    // it is simply called on the caller's thread.
    if (dataMan_)
        dataMan_->RunLocked(change);
    else
        change();
}

void CKernel::ResetChannelData(std::uint32_t channel)
{
    if (exports_)
        exports_->ResetChannelData(channel);
}

double CKernel::H_GetSValue(std::uint32_t n)
{
    // For n of 0 the answer is 0.0 and the data manager is not asked; H_GetSkValue keeps the same
    // rule.
    return exports_ && n != 0 ? exports_->H_GetSValue(n) : 0.0;
}

double CKernel::H_GetSkValue(std::uint32_t n)
{
    return exports_ && n != 0 ? exports_->H_GetSkValue(n) : 0.0;
}

std::uint64_t CKernel::H_GetSumEvents()
{
    return exports_ ? exports_->H_GetSumEvents() : 0;
}

std::uint32_t CKernel::D_GetOSCData(void** buffer)
{
    // Without a data manager the caller's pointer is set to null, so it cannot go on using a
    // buffer address from an earlier call. The buffer argument itself may be null.
    if (!exports_) {
        if (buffer != nullptr)
            *buffer = nullptr;
        return 0;
    }
    return exports_->D_GetOSCData(buffer);
}

// A block the kernel hands a caller to keep comes from the C heap and is given back here. The
// waveform buffer stays the data manager's: freeing it for a caller would pull it from under
// the data thread.
int CKernel::D_FreeMem(void* block)
{
    if (block == nullptr)
        return 0;
    // Starts as null and stays so when there is no data manager. As the block is known not to be
    // null by now, it cannot then be mistaken for the waveform buffer.
    void* waveBuffer = nullptr;
    D_GetOSCData(&waveBuffer);
    // The buffer's present address is asked for on each call and not remembered, so the comparison
    // holds even if the data manager has moved it. The 0 tells the caller that nothing was freed.
    if (block == waveBuffer)
        return 0;
    // Only a block from malloc or its relatives may come here, and only once; memory made with new
    // must not be passed.
    std::free(block);
    return 1;
}

// --- handler lists and broadcasts -----------------------------------------------------------

std::uint32_t CKernel::D_RegisterHandler(std::uint32_t list, Handle window, std::uint32_t message)
{
    // The answer is the handle that D_UnRegisterHandler takes back, so the caller has to keep it.
    // Without a data manager it is 0 and nothing was registered.
    return exports_ ? exports_->D_RegisterHandler(list, window, message) : 0;
}

void CKernel::D_UnRegisterHandler(std::uint32_t handle)
{
    if (exports_)
        exports_->D_UnRegisterHandler(handle);
}

void CKernel::D_UpdateShowChannel()
{
    if (exports_)
        exports_->D_UpdateShowChannel();
}

void CKernel::D_UpdateShowThresh(std::uint32_t channel)
{
    if (exports_)
        exports_->D_UpdateShowThresh(channel);
}

void CKernel::D_UpdateColorChannel()
{
    if (exports_)
        exports_->D_UpdateColorChannel();
}

void CKernel::D_SetColorToAll()
{
    if (exports_)
        exports_->D_SetColorToAll();
}

void CKernel::D_SetBackColorToAll()
{
    if (exports_)
        exports_->D_SetBackColorToAll();
}

// --- measurement files and replay -----------------------------------------------------------

void CKernel::D_SetDataFilePtr(BinaryFile* file)
{
    // Null is let through here and in D_SetSDOFilePtr, while the methods that write or load at
    // once refuse a null file with 0.
    if (exports_)
        exports_->D_SetDataFilePtr(file);
}

void CKernel::D_SetSDOFilePtr(BinaryFile* file)
{
    if (exports_)
        exports_->D_SetSDOFilePtr(file);
}

int CKernel::D_WriteEvData(BinaryFile* file)
{
    // The && is evaluated before the ?:, so the data manager is called only when both it and the
    // file are there. The loaders below are built the same way.
    return exports_ && file != nullptr ? exports_->D_WriteEvData(file) : 0;
}

void CKernel::D_WriteSdoWave()
{
    if (exports_)
        exports_->D_WriteSdoWave();
}

void CKernel::D_StopSDO()
{
    if (exports_)
        exports_->D_StopSDO();
}

int CKernel::D_IsUnsavedData() const
{
    // Without a data manager there is no data that could be lost, so the answer is 0.
    return exports_ ? exports_->D_IsUnsavedData() : 0;
}

int CKernel::D_IsUnsavedSDO() const
{
    return exports_ ? exports_->D_IsUnsavedSDO() : 0;
}

int CKernel::D_LoadData(BinaryFile* file, int location, int resume, CMarkerTexts* markerTexts,
                        std::uint32_t contentFlags)
{
    // Only the file is tested; markerTexts goes on as it is, null included. An answer of 0 may
    // mean that the load was never started.
    return exports_ && file != nullptr ? exports_->D_LoadData(file, location, resume, markerTexts, contentFlags) : 0;
}

bool CKernel::D_LoadEndedCut() const
{
    // False is also the answer without a data manager, so it does not prove that a load took
    // place.
    return exports_ != nullptr && exports_->D_LoadEndedCut();
}

int CKernel::D_UpdatePostWndMassiv(BinaryFile* file, std::uint32_t contentFlags)
{
    return exports_ && file != nullptr ? exports_->D_UpdatePostWndMassiv(file, contentFlags) : 0;
}

int CKernel::D_LoadLocalData(BinaryFile* file, std::uint32_t contentFlags)
{
    return exports_ && file != nullptr ? exports_->D_LoadLocalData(file, contentFlags) : 0;
}

int CKernel::H_ReadDataOnPosition(BinaryFile* file, TAG_EV_DATA_OUT* record)
{
    // All three pointers are needed. If one is missing the answer is 0 and the record keeps its
    // old contents, so test the answer before reading the record.
    return exports_ && file != nullptr && record != nullptr ? exports_->H_ReadDataOnPosition(file, record) : 0;
}

int CKernel::D_LoadOSC(BinaryFile* file, std::uint64_t position, std::uint32_t samples, int rebuild, int force)
{
    // The position is 64 bits wide all the way through, so waveforms beyond the first 4 GB of a
    // file can be reached.
    return exports_ && file != nullptr ? exports_->D_LoadOSC(file, position, samples, rebuild, force) : 0;
}

std::uint32_t CKernel::D_GetSDONum() const { return exports_ ? exports_->D_GetSDONum() : 0; }

void CKernel::D_SetSDONum(std::uint32_t number)
{
    if (exports_)
        exports_->D_SetSDONum(number);
}

int CKernel::D_IsSDONext() const { return exports_ ? exports_->D_IsSDONext() : 0; }

void CKernel::D_SetSDONext(int flag)
{
    if (exports_)
        exports_->D_SetSDONext(flag);
}

int CKernel::D_IsSDOPrev() const { return exports_ ? exports_->D_IsSDOPrev() : 0; }

void CKernel::D_SetSDOPrev(int flag)
{
    if (exports_)
        exports_->D_SetSDOPrev(flag);
}

void CKernel::D_SetSDOSaved()
{
    if (exports_)
        exports_->D_SetSDOSaved();
}

void CKernel::D_SetDataSaved()
{
    if (exports_)
        exports_->D_SetDataSaved();
}

std::uint32_t CKernel::D_GetNumSDO() const { return exports_ ? exports_->D_GetNumSDO() : 0; }

std::int32_t CKernel::D_GetSDOGroup() const { return exports_ ? exports_->D_GetSDOGroup() : 0; }

// --- alarms ---------------------------------------------------------------------------------

int CKernel::H_UpdateAlarmStorage(std::uint32_t count, const TAG_ALARM* alarms)
{
    // Without a data manager the alarms are not stored anywhere, and the 0 is the only sign of it.
    if (!exports_)
        return 0;
    // A null list is passed with a count of 0 whatever the caller said, so the data manager is not
    // told to read entries that do not exist.
    return exports_->H_UpdateAlarmStorage(alarms != nullptr ? count : 0, alarms);
}

void CKernel::H_SetSound(int on)
{
    if (exports_)
        exports_->H_SetSound(on);
}

int CKernel::H_AlarmProcessing(const TAG_EV_DATA_OUT* hit, int located)
{
    // A missing hit is answered with 0 here, the same as with no data manager, so the alarm check
    // is not started without data.
    return exports_ && hit != nullptr ? exports_->H_AlarmProcessing(hit, located) : 0;
}

int CKernel::H_CommandProcessing(std::uint32_t code)
{
    return exports_ ? exports_->H_CommandProcessing(code) : 0;
}
