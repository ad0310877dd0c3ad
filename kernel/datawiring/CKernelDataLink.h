#pragma once

#include "kernel/managers/IDataManager.h"
#include "kernel/managers/IDataManagerExports.h"
#include "kernel/data/CBinaryStreamFile.h"
#include "kernel/data/CDataMan.h"

#include <functional>
#include <memory>
#include <mutex>

class BinaryFile;
class CAcqHostLink;
class CAlarmLink;
class CKernel;
class CDataKernelLink;
class COrvaneAcqHardware;
class IBoardSource;
class CRecordDecoderLink;
class IAcqHardware;
class IDataHardware;
class IDeviceRecordSink;
class IGatewaySource;

class CMarkerTexts;
namespace plat {
class ISoundPlayer;
class RecordingSoundPlayer;
} // namespace plat

// The data manager as the kernel owns it: what the kernel asks of its data manager, answered
// by CDataMan, and what CDataMan asks of the kernel, answered by CKernel and its shared
// members. With the hardware model's acquisition side it also owns the record decoders and the
// alarm sets, gives the waveform part the kernel's waveform state, and answers the kernel's
// exports that reach them. The kernel's factory makes it in InitKernel.
class CKernelDataLink : public IDataManager, public IDataManagerExports {
public:
    struct Parts {
        plat::Messenger* messenger = nullptr;
        // The data manager's view of the hardware model (required).
        IDataHardware* hardware = nullptr;
        // The model's adapter when it is the one above: its waveforms are then timed by the
        // decoders' time basis.
        COrvaneAcqHardware* model = nullptr;
        IDeviceRecordSink* devices = nullptr;
        // The hardware's system state: 0 stopped, 1 running, 3 paused.
        std::function<int()> systemState;
        // The driver's gateway (none: the driver library's own exports) and a board back-end
        // (none: the board path has no data thread).
        IGatewaySource* gateway = nullptr;
        IBoardSource* board = nullptr;
        // The hardware model as the decoders and alarms read it; without it records are
        // dispatched to no decoder and there are no alarms.
        IAcqHardware* acqHardware = nullptr;
        // Plays the alarm sounds; none: sounds are checked and not played.
        plat::ISoundPlayer* soundPlayer = nullptr;
    };

    // The device key of the pre-filter set-up: every connection.
    static constexpr std::uint32_t kPreFilterKey = 0;

    CKernelDataLink(CKernel& kernel, const Parts& parts);
    ~CKernelDataLink() override;

    // The data manager of a kernel whose hardware manager is the kernel's own
    // (KernelHardware): it answers the data manager's questions of the hardware, takes the
    // device records and gives the system state. For KernelServices::createDataManager.
    // The alarms play through `soundPlayer`; none: a silent recorder.
    static std::unique_ptr<CKernelDataLink> ForKernel(CKernel& kernel, plat::Messenger* messenger,
                                                      IGatewaySource* gateway = nullptr,
                                                      plat::ISoundPlayer* soundPlayer = nullptr);

    CDataMan& DataMan() { return *dataMan_; }
    // The hit statistics of the last data file read, for the main program to show.
    const CHitStatistics& HitStatistics() const { return dataMan_->HitStatistics(); }
    // Null without the hardware model's acquisition side.
    CRecordDecoderLink* Decoders() { return decoders_.get(); }
    CAcqHostLink* AcqHost() { return host_.get(); }
    CAlarmLink* Alarms() { return alarms_.get(); }

    // IDataManager
    IDataManagerExports* Exports() override { return this; }
    void EndCycle() override;
    void EndCycleAtStop() override;
    void OnNewMeas(bool restart) override;
    void EndSeries() override;
    std::uint32_t CarriedFrom() const override;
    bool LimitStopped() const override;
    int LimitStopCause() const override;
    bool RestartAwaitsStart() override;
    void ResizeArrays() override;
    void RunLocked(const std::function<void()>& change) override;
    bool QueryStart() override;
    void RecreateStorage() override;
    std::int32_t InitGateway() override;
    bool StartGatewayThread() override;
    bool StartBoardThread() override;
    std::uint64_t WindowHandle() const override;
    void OnStart() override;
    void OnPause() override;
    void OnContinue() override;
    bool WaitDataDrained(int timeoutMs) override;
    void OnStopDrained() override;
    void OnOscCaptureStopped() override;
    std::uint64_t HitsLost() const override;
    std::uint64_t HitsNotWritten() const override;
    std::uint64_t WavesNotWritten() const override;

    // IDataManagerExports
    void ResetChannelData(std::uint32_t channel) override;
    void H_RestartOSC(std::uint32_t group) override;
    void D_SetMeasTime(std::uint32_t hours, std::uint32_t minutes) override;
    void D_SetUpperLimitTime(std::uint32_t hours, std::uint32_t minutes, std::uint32_t intervalUs) override;
    void D_SetRealLimitTime(std::int64_t startSeconds, std::int64_t endSeconds, std::uint32_t intervalUs) override;
    void D_StartTime(std::int64_t seconds) override;
    void D_SetMeasType(const std::uint32_t* limits) override;
    void D_SetIsType(int time, int hits, int counts, int fileSize, int waveforms) override;
    void D_SetRepeat(int on) override;
    void D_SetNumSDO(std::uint32_t count) override;
    void D_DontWriteData(int on) override;
    void D_DontWritePar(int on) override;
    void D_DontWriteNoise(int on) override;
    void D_DontWriteSDO(int on) override;
    void D_UsePrefilter(int on) override;
    void D_SetPreFilter(const TAGPreFilterData* settings) override;
    void D_StartPreFilter() override;
    void H_SetDataSize(std::uint32_t size) override;
    void H_SetTimeQuant(std::uint32_t quantum) override;
    void H_SetOscSize(std::uint32_t size) override;
    std::uint32_t H_GetOscSize() const override;
    std::int32_t H_InsertTimeMarker(std::uint32_t marker) override;
    void H_InsertMarkerText(const std::string& textUtf8, std::uint32_t marker) override;
    const double* D_GetAvgAmp(std::uint32_t row) override;
    const double* D_GetAvgEnergy(std::uint32_t row) override;
    const std::uint32_t* D_GetAvgEvents(std::uint32_t row) override;
    const std::uint32_t* D_GetLostEvents(std::uint32_t row) override;
    const double* D_GetNoiseEvents(std::uint32_t row) override;
    const double* D_GetAvgTig(std::uint32_t row) override;
    const std::uint32_t* D_GetAvgRadioPar(std::uint32_t row, int parameter) override;
    const double* D_GetAvgParamet(std::uint32_t row, std::uint32_t input) override;
    const std::uint32_t* D_GetAvgThresh(std::uint32_t row) override;
    const std::int32_t* D_GetAvgGain(std::uint32_t row) override;
    const std::int16_t* D_GetMaxAmp(std::uint32_t row) override;
    const POINT* D_GetMaxMaxAmp(std::uint32_t row) override;
    const POINT* D_GetMaxCount(std::uint32_t row) override;
    const double* D_GetAvgDuration(std::uint32_t row) override;
    const double* D_GetAvgRiseTime(std::uint32_t row) override;
    void D_GetAvgParam(std::uint32_t* cycles, std::uint32_t* mantissa, std::uint32_t* measTime,
                       std::uint32_t* exponent) override;
    int D_GetNoiseStatistics(std::uint32_t channel, std::uint16_t packs, float* mean, float* meanDb,
                             float* deviation, float* deviationDb) override;
    const std::int32_t* D_GetServData(std::uint32_t row) override;
    const std::uint32_t* D_GetAvgIntervalNo(std::uint32_t row) override;
    double H_GetSValue(std::uint32_t n) override;
    double H_GetSkValue(std::uint32_t n) override;
    std::uint64_t H_GetSumEvents() override;
    std::uint32_t D_GetOSCData(void** buffer) override;
    int InitServ(std::uint32_t boards, int reset) override;
    std::uint16_t GetMaxServ() const override;
    void GetServiceSettings(std::vector<std::uint8_t>& out) const override;
    void SetServiceSettings(const std::uint8_t* data, std::size_t size) override;
    int Calc_Serv(int value, std::uint32_t type) const override;
    int H_IsShowedServ(std::uint32_t type) const override;
    int H_IsShowedServText(std::uint32_t type) const override;
    std::uint32_t H_GetServColor(std::uint32_t type) const override;
    std::uint32_t D_RegisterHandler(std::uint32_t list, Handle window, std::uint32_t message) override;
    void D_UnRegisterHandler(std::uint32_t handle) override;
    void D_UpdateShowChannel() override;
    void D_UpdateShowThresh(std::uint32_t channel) override;
    void D_UpdateColorChannel() override;
    void D_SetColorToAll() override;
    void D_SetBackColorToAll() override;
    // The open data file that receives the records (kept open by the caller), or null.
    void D_SetDataFilePtr(BinaryFile* file) override;
    void D_SetSDOFilePtr(BinaryFile* file) override;
    int D_WriteEvData(BinaryFile* file) override;
    void D_WriteSdoWave() override;
    void D_StopSDO() override;
    int D_IsUnsavedData() const override;
    int D_IsUnsavedSDO() const override;
    int D_LoadData(BinaryFile* file, int location, int resume, CMarkerTexts* markerTexts,
                   std::uint32_t contentFlags) override;
    bool D_LoadEndedCut() const override;
    int D_UpdatePostWndMassiv(BinaryFile* file, std::uint32_t contentFlags) override;
    int D_LoadLocalData(BinaryFile* file, std::uint32_t contentFlags) override;
    int H_ReadDataOnPosition(BinaryFile* file, TAG_EV_DATA_OUT* record) override;
    int D_LoadOSC(BinaryFile* file, std::uint64_t position, std::uint32_t samples, int rebuild, int force) override;
    void OnStartSdo() override;
    std::uint32_t D_GetSDONum() const override;
    void D_SetSDONum(std::uint32_t number) override;
    int D_IsSDONext() const override;
    void D_SetSDONext(int flag) override;
    int D_IsSDOPrev() const override;
    void D_SetSDOPrev(int flag) override;
    void D_SetSDOSaved() override;
    void D_SetDataSaved() override;
    std::uint32_t D_GetNumSDO() const override;
    std::int32_t D_GetSDOGroup() const override;
    int H_UpdateAlarmStorage(std::uint32_t count, const TAG_ALARM* alarms) override;
    void H_SetSound(int on) override;
    int H_AlarmProcessing(const TAG_EV_DATA_OUT* hit, int located) override;
    int H_CommandProcessing(std::uint32_t code) override;

private:
    void sendPreFilter();
    // The data manager's lock, taken unless the calling thread holds it already.
    std::unique_lock<DataManLock> lockData() const;

    CKernel& kernel_;
    std::function<int()> systemState_;
    std::unique_ptr<IGatewaySource> ownGateway_;
    IGatewaySource* gateway_ = nullptr;
    IBoardSource* board_ = nullptr;
    IAcqHardware* acqHardware_;
    // The hardware model's reading side when ForKernel made it.
    std::unique_ptr<COrvaneAcqHardware> ownedAcq_;
    std::unique_ptr<plat::RecordingSoundPlayer> silentPlayer_;
    std::unique_ptr<CBinaryStreamFile> dataFile_;
    // Declared before the data manager, so that its thread has stopped before they go.
    std::unique_ptr<CAcqHostLink> host_;
    std::unique_ptr<CRecordDecoderLink> decoders_;
    std::unique_ptr<CAlarmLink> alarms_;
    // The data manager's view of the kernel.
    std::unique_ptr<CDataKernelLink> kernelLink_;
    std::unique_ptr<CDataMan> dataMan_;
};
