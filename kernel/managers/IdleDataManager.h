#pragma once

#include "kernel/managers/IDataManager.h"
#include "kernel/managers/IDataManagerExports.h"
#include "kernel/managers/ServiceSettingsTable.h"

// The data manager of a kernel without acquisition: no data thread, no storages and no
// streams. Nothing is averaged or recorded, so every storage accessor answers with no array
// and every file operation with failure. The boards' service settings are configuration,
// not acquisition: they are kept, so that they survive a load and save of the configuration.
class IdleDataManager : public IDataManager, public IDataManagerExports {
public:
    IDataManagerExports* Exports() override { return this; }
    // No data thread and no storages: there is no cycle to end, no array to size and no
    // channel data to reset, and a start finds nothing in the way.
    void EndCycle() override {}
    void ResizeArrays() override {}
    bool QueryStart() override { return true; }
    void RecreateStorage() override {}
    void ResetChannelData(std::uint32_t) override {}
    void H_RestartOSC(std::uint32_t) override {}

    void D_SetMeasTime(std::uint32_t hours, std::uint32_t minutes) override;
    // The measurement's limits, types, switches and pre-filter steer recording, and nothing
    // records here: they are taken and dropped.
    void D_SetUpperLimitTime(std::uint32_t, std::uint32_t, std::uint32_t) override {}
    void D_SetRealLimitTime(std::int64_t, std::int64_t, std::uint32_t) override {}
    void D_StartTime(std::int64_t) override {}
    void D_SetMeasType(const std::uint32_t*) override {}
    void D_SetIsType(int, int, int, int, int) override {}
    void D_SetRepeat(int) override {}
    void D_SetNumSDO(std::uint32_t) override {}
    void D_DontWriteData(int) override {}
    void D_DontWritePar(int) override {}
    void D_DontWriteNoise(int) override {}
    void D_DontWriteSDO(int) override {}
    void D_UsePrefilter(int) override {}
    void D_SetPreFilter(const TAGPreFilterData*) override {}
    void D_StartPreFilter() override {}
    void H_SetDataSize(std::uint32_t) override {}
    void H_SetTimeQuant(std::uint32_t) override {}
    // The waveform size is configuration: kept for whoever asks it back.
    void H_SetOscSize(std::uint32_t size) override { m_oscSize = size; }
    std::uint32_t H_GetOscSize() const override { return m_oscSize; }
    // Nothing records: no marker is written.
    std::int32_t H_InsertTimeMarker(std::uint32_t) override { return 0; }
    void H_InsertMarkerText(const std::string&, std::uint32_t) override {}

    // Nothing is averaged: every averaged storage is absent, as the callers expect of a
    // kernel whose storages are not made yet.
    const double* D_GetAvgAmp(std::uint32_t) override { return nullptr; }
    const double* D_GetAvgEnergy(std::uint32_t) override { return nullptr; }
    const std::uint32_t* D_GetAvgEvents(std::uint32_t) override { return nullptr; }
    const std::uint32_t* D_GetLostEvents(std::uint32_t) override { return nullptr; }
    const double* D_GetNoiseEvents(std::uint32_t) override { return nullptr; }
    const double* D_GetAvgTig(std::uint32_t) override { return nullptr; }
    const std::uint32_t* D_GetAvgRadioPar(std::uint32_t, int) override { return nullptr; }
    const double* D_GetAvgParamet(std::uint32_t, std::uint32_t) override { return nullptr; }
    const std::uint32_t* D_GetAvgThresh(std::uint32_t) override { return nullptr; }
    const std::int32_t* D_GetAvgGain(std::uint32_t) override { return nullptr; }
    const std::int16_t* D_GetMaxAmp(std::uint32_t) override { return nullptr; }
    const POINT* D_GetMaxMaxAmp(std::uint32_t) override { return nullptr; }
    const POINT* D_GetMaxCount(std::uint32_t) override { return nullptr; }
    const double* D_GetAvgDuration(std::uint32_t) override { return nullptr; }
    const double* D_GetAvgRiseTime(std::uint32_t) override { return nullptr; }
    // No cycle was averaged; the interval is the one-second default and the measurement time
    // the one last set.
    void D_GetAvgParam(std::uint32_t* cycles, std::uint32_t* mantissa, std::uint32_t* measTime,
                       std::uint32_t* exponent) override;
    // No noise was measured: no statistics.
    int D_GetNoiseStatistics(std::uint32_t, std::uint16_t, float*, float*, float*, float*) override
    {
        return 0;
    }
    // No service records, intervals or sums were collected.
    const std::int32_t* D_GetServData(std::uint32_t) override { return nullptr; }
    const std::uint32_t* D_GetAvgIntervalNo(std::uint32_t) override { return nullptr; } // no interval was averaged
    // No hits were counted: the sums are zero.
    double H_GetSValue(std::uint32_t) override { return 0.0; }
    double H_GetSkValue(std::uint32_t) override { return 0.0; }
    std::uint64_t H_GetSumEvents() override { return 0; }
    std::uint32_t D_GetOSCData(void** buffer) override;

    int InitServ(std::uint32_t boards, int reset) override { return m_service.InitServ(boards, reset); }
    std::uint16_t GetMaxServ() const override { return m_service.GetMaxServ(); }
    void GetServiceSettings(std::vector<std::uint8_t>& out) const override { out = m_service.Bytes(); }
    void SetServiceSettings(const std::uint8_t* data, std::size_t size) override
    {
        m_service.SetBytes(data, size);
    }
    int Calc_Serv(int value, std::uint32_t type) const override { return m_service.Convert(value, type); }
    int H_IsShowedServ(std::uint32_t type) const override { return m_service.IsShowed(type); }
    int H_IsShowedServText(std::uint32_t type) const override { return m_service.IsShowedText(type); }
    std::uint32_t H_GetServColor(std::uint32_t type) const override { return m_service.Colour(type); }

    // No handler lists: nothing is registered and nothing is broadcast.
    std::uint32_t D_RegisterHandler(std::uint32_t, Handle, std::uint32_t) override { return 0; }
    void D_UnRegisterHandler(std::uint32_t) override {}
    void D_UpdateShowChannel() override {}
    void D_UpdateShowThresh(std::uint32_t) override {}
    void D_UpdateColorChannel() override {}
    void D_SetColorToAll() override {}
    void D_SetBackColorToAll() override {}

    // No streams: files handed over are not written, nothing is unsaved, and every read of a
    // data or waveform file fails (0), so the program reports it and keeps what it showed.
    void D_SetDataFilePtr(BinaryFile*) override {}
    void D_SetSDOFilePtr(BinaryFile*) override {}
    int D_WriteEvData(BinaryFile*) override { return 0; }
    void D_WriteSdoWave() override {}
    void D_StopSDO() override {}
    int D_IsUnsavedData() const override { return 0; }
    int D_IsUnsavedSDO() const override { return 0; }
    int D_LoadData(BinaryFile*, int, int, CMarkerTexts*, std::uint32_t) override { return 0; } // no stream to read
    bool D_LoadEndedCut() const override { return false; } // it reads no file
    int D_UpdatePostWndMassiv(BinaryFile*, std::uint32_t) override { return 0; } // no stream to read
    int D_LoadLocalData(BinaryFile*, std::uint32_t) override { return 0; } // no stream to read
    int H_ReadDataOnPosition(BinaryFile*, TAG_EV_DATA_OUT*) override { return 0; } // no stream to read
    int D_LoadOSC(BinaryFile*, std::uint64_t, std::uint32_t, int, int) override { return 0; } // no stream to read
    void OnStartSdo() override {} // no waveform file to start
    std::uint32_t D_GetSDONum() const override { return 0; } // no waveform recorded
    void D_SetSDONum(std::uint32_t) override {} // no waveform to count
    int D_IsSDONext() const override { return 0; } // no waveform after this one
    void D_SetSDONext(int) override {} // no waveform to step to
    int D_IsSDOPrev() const override { return 0; } // no waveform before this one
    void D_SetSDOPrev(int) override {} // no waveform to step to
    void D_SetSDOSaved() override {} // no waveform left unsaved
    void D_SetDataSaved() override {} // no data left unsaved
    std::uint32_t D_GetNumSDO() const override { return 0; } // no waveform recorded
    std::int32_t D_GetSDOGroup() const override { return 0; } // no waveform group

    // No hits arrive: there is nothing to test against alarms and no command to process.
    int H_UpdateAlarmStorage(std::uint32_t, const TAG_ALARM*) override { return 0; }
    void H_SetSound(int) override {}
    int H_AlarmProcessing(const TAG_EV_DATA_OUT*, int) override { return 0; }
    int H_CommandProcessing(std::uint32_t) override { return 0; }

private:
    ServiceSettingsTable m_service;
    std::uint32_t m_oscSize = 0;
    std::uint32_t m_measTime = 60;
};
