#pragma once

#include "kernel/core/KernelPoint.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class BinaryFile;
// Records whose layout the acquisition decoding, the alarms and the replay own.
struct TAG_EV_DATA_OUT;
class CMarkerTexts;
struct TAG_ALARM;
struct TAGPreFilterData;

// The data manager's side of the kernel's exports: measurement settings, data access, service
// settings, handler lists, measurement files, replay and alarms. A data manager offers it next
// to IDataManager; the kernel finds it there and forwards its exports of the same names to it.
// Without it those exports answer as a kernel without acquisition does (no arrays, nothing
// recorded or replayed).
//
// Pointers returned point into the data manager's own arrays and stay valid during the
// notification that asked for them; the caller reads them and never keeps or frees them.
class IDataManagerExports {
public:
    using Handle = std::uint64_t; // a window of the program's messaging

    virtual ~IDataManagerExports() = default;

    // Clears the storages of one channel after its settings changed while acquiring.
    virtual void ResetChannelData(std::uint32_t channel) = 0;
    // Restarts the waveform buffers and windows of one oscillogram group (0: of every group)
    // after the settings of oscillogram inputs changed.
    virtual void H_RestartOSC(std::uint32_t group) = 0;

    // --- measurement settings ---------------------------------------------------------------
    virtual void D_SetMeasTime(std::uint32_t hours, std::uint32_t minutes) = 0;
    virtual void D_SetUpperLimitTime(std::uint32_t hours, std::uint32_t minutes,
                                     std::uint32_t intervalUs) = 0;
    virtual void D_SetRealLimitTime(std::int64_t startSeconds, std::int64_t endSeconds,
                                    std::uint32_t intervalUs) = 0;
    virtual void D_StartTime(std::int64_t seconds) = 0;
    // Four limits: hits, counts, file size in kilobytes of 1000 bytes, waveforms.
    virtual void D_SetMeasType(const std::uint32_t* limits) = 0;
    virtual void D_SetIsType(int time, int hits, int counts, int fileSize, int waveforms) = 0;
    virtual void D_SetRepeat(int on) = 0;
    virtual void D_SetNumSDO(std::uint32_t count) = 0;
    virtual void D_DontWriteData(int on) = 0;
    virtual void D_DontWritePar(int on) = 0;
    virtual void D_DontWriteNoise(int on) = 0;
    virtual void D_DontWriteSDO(int on) = 0;
    virtual void D_UsePrefilter(int on) = 0;
    virtual void D_SetPreFilter(const TAGPreFilterData* settings) = 0;
    virtual void D_StartPreFilter() = 0;
    virtual void H_SetDataSize(std::uint32_t size) = 0;
    virtual void H_SetTimeQuant(std::uint32_t quantum) = 0;
    virtual void H_SetOscSize(std::uint32_t size) = 0;
    virtual std::uint32_t H_GetOscSize() const = 0;
    virtual std::int32_t H_InsertTimeMarker(std::uint32_t marker) = 0;
    virtual void H_InsertMarkerText(const std::string& textUtf8, std::uint32_t marker) = 0;

    // --- data access (row of the current averaging storage) ---------------------------------
    virtual const double* D_GetAvgAmp(std::uint32_t row) = 0;
    virtual const double* D_GetAvgEnergy(std::uint32_t row) = 0;
    virtual const std::uint32_t* D_GetAvgEvents(std::uint32_t row) = 0;
    virtual const std::uint32_t* D_GetLostEvents(std::uint32_t row) = 0;
    virtual const double* D_GetNoiseEvents(std::uint32_t row) = 0;
    virtual const double* D_GetAvgTig(std::uint32_t row) = 0;
    virtual const std::uint32_t* D_GetAvgRadioPar(std::uint32_t row, int parameter) = 0;
    virtual const double* D_GetAvgParamet(std::uint32_t row, std::uint32_t input) = 0;
    virtual const std::uint32_t* D_GetAvgThresh(std::uint32_t row) = 0;
    virtual const std::int32_t* D_GetAvgGain(std::uint32_t row) = 0;
    virtual const std::int16_t* D_GetMaxAmp(std::uint32_t row) = 0;
    virtual const POINT* D_GetMaxMaxAmp(std::uint32_t row) = 0;
    virtual const POINT* D_GetMaxCount(std::uint32_t row) = 0;
    virtual const double* D_GetAvgDuration(std::uint32_t row) = 0;
    virtual const double* D_GetAvgRiseTime(std::uint32_t row) = 0;
    // Cycles, mantissa, measurement time in seconds, exponent; each output may be null.
    virtual void D_GetAvgParam(std::uint32_t* cycles, std::uint32_t* mantissa,
                               std::uint32_t* measTime, std::uint32_t* exponent) = 0;
    virtual int D_GetNoiseStatistics(std::uint32_t channel, std::uint16_t packs, float* mean,
                                     float* meanDb, float* deviation, float* deviationDb) = 0;
    virtual const std::int32_t* D_GetServData(std::uint32_t row) = 0;
    // Where each row's interval stands on the time axis, in intervals from the start.
    virtual const std::uint32_t* D_GetAvgIntervalNo(std::uint32_t row) = 0;
    virtual double H_GetSValue(std::uint32_t n) = 0;
    virtual double H_GetSkValue(std::uint32_t n) = 0;
    virtual std::uint64_t H_GetSumEvents() = 0;
    virtual std::uint32_t D_GetOSCData(void** buffer) = 0;

    // --- service settings (40 bytes per service value, 24 values per board) -----------------
    virtual int InitServ(std::uint32_t boards, int reset) = 0;
    virtual std::uint16_t GetMaxServ() const = 0;
    virtual void GetServiceSettings(std::vector<std::uint8_t>& out) const = 0;
    // Copies at most the table's size.
    virtual void SetServiceSettings(const std::uint8_t* data, std::size_t size) = 0;
    virtual int Calc_Serv(int value, std::uint32_t type) const = 0;
    virtual int H_IsShowedServ(std::uint32_t type) const = 0;
    virtual int H_IsShowedServText(std::uint32_t type) const = 0;
    virtual std::uint32_t H_GetServColor(std::uint32_t type) const = 0;

    // --- handler lists and broadcasts -------------------------------------------------------
    virtual std::uint32_t D_RegisterHandler(std::uint32_t list, Handle window,
                                            std::uint32_t message) = 0;
    virtual void D_UnRegisterHandler(std::uint32_t handle) = 0;
    virtual void D_UpdateShowChannel() = 0;
    virtual void D_UpdateShowThresh(std::uint32_t channel) = 0;
    virtual void D_UpdateColorChannel() = 0;
    virtual void D_SetColorToAll() = 0;
    virtual void D_SetBackColorToAll() = 0;

    // --- measurement files and replay -------------------------------------------------------
    virtual void D_SetDataFilePtr(BinaryFile* file) = 0;
    virtual void D_SetSDOFilePtr(BinaryFile* file) = 0;
    virtual int D_WriteEvData(BinaryFile* file) = 0;
    virtual void D_WriteSdoWave() = 0;
    virtual void D_StopSDO() = 0;
    virtual int D_IsUnsavedData() const = 0;
    virtual int D_IsUnsavedSDO() const = 0;
    virtual int D_LoadData(BinaryFile* file, int location, int resume,
                           CMarkerTexts* markerTexts, std::uint32_t contentFlags) = 0;
    // The last reading to the end of a data file met a record cut off by the file's end.
    virtual bool D_LoadEndedCut() const = 0;
    virtual int D_UpdatePostWndMassiv(BinaryFile* file, std::uint32_t contentFlags) = 0;
    virtual int D_LoadLocalData(BinaryFile* file, std::uint32_t contentFlags) = 0;
    virtual int H_ReadDataOnPosition(BinaryFile* file, TAG_EV_DATA_OUT* record) = 0;
    virtual int D_LoadOSC(BinaryFile* file, std::uint64_t position, std::uint32_t samples,
                          int rebuild, int force) = 0;
    // Waveform capture starts: a stop mark left from the last capture is dropped.
    virtual void OnStartSdo() = 0;
    // Browsing a waveform file: the number of the waveform shown (while recording, the number
    // written), whether one follows or precedes it, the saved mark, the number to record and
    // the oscillogram group of the waveform shown.
    virtual std::uint32_t D_GetSDONum() const = 0;
    virtual void D_SetSDONum(std::uint32_t number) = 0;
    virtual int D_IsSDONext() const = 0;
    virtual void D_SetSDONext(int flag) = 0;
    virtual int D_IsSDOPrev() const = 0;
    virtual void D_SetSDOPrev(int flag) = 0;
    virtual void D_SetSDOSaved() = 0;
    virtual void D_SetDataSaved() = 0;
    virtual std::uint32_t D_GetNumSDO() const = 0;
    virtual std::int32_t D_GetSDOGroup() const = 0;

    // --- alarms -----------------------------------------------------------------------------
    virtual int H_UpdateAlarmStorage(std::uint32_t count, const TAG_ALARM* alarms) = 0;
    virtual void H_SetSound(int on) = 0;
    virtual int H_AlarmProcessing(const TAG_EV_DATA_OUT* hit, int located) = 0;
    virtual int H_CommandProcessing(std::uint32_t code) = 0;
};
