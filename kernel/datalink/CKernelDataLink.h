#pragma once

#include "kernel/IDataManager.h"
#include "kernel/data/CBinaryStreamFile.h"
#include "kernel/data/CDataMan.h"
#include "kernel/data/IDataKernel.h"

#include <functional>
#include <memory>

class BinaryFile;
class CKernel;
class IBoardSource;
class IDataHardware;
class IDeviceRecordSink;
class IGatewaySource;

// The data manager as the kernel owns it: what the kernel asks of its data manager, answered
// by CDataMan, and what CDataMan asks of the kernel, answered by CKernel and its shared
// members. The kernel's factory makes it in InitKernel.
class CKernelDataLink : public IDataManager, public IDataKernel {
public:
    struct Parts {
        plat::Messenger* messenger = nullptr;
        IDataHardware* hardware = nullptr;
        IDeviceRecordSink* devices = nullptr;
        // The hardware's system state: 0 stopped, 1 running, 3 paused.
        std::function<int()> systemState;
        // The driver's gateway (none: the driver library's own exports) and a board back-end
        // (none: the board path has no data thread).
        IGatewaySource* gateway = nullptr;
        IBoardSource* board = nullptr;
    };

    CKernelDataLink(CKernel& kernel, const Parts& parts);
    ~CKernelDataLink() override;

    // The data manager of a kernel whose hardware manager is the kernel's own
    // (KernelHardware): it answers the data manager's questions of the hardware, takes the
    // device records and gives the system state. For KernelServices::createDataManager.
    static std::unique_ptr<CKernelDataLink> ForKernel(CKernel& kernel, plat::Messenger* messenger,
                                                      IGatewaySource* gateway = nullptr);

    CDataMan& DataMan() { return *dataMan_; }
    // The open data file that receives the records (kept open by the caller), or null.
    void D_SetDataFilePtr(BinaryFile* file);

    // IDataManager
    void EndCycle() override;
    void ResizeArrays() override;
    bool QueryStart() override;
    void RecreateStorage() override;
    std::int32_t InitGateway() override;
    bool StartGatewayThread() override;
    bool StartBoardThread() override;
    std::uint64_t WindowHandle() const override;
    void OnStart() override;
    void OnPause() override;

    // IDataKernel
    int GetSystemState() const override;
    bool IsDataFileView() const override;
    bool IsReplayHistory() const override;
    std::uint32_t GetFlagWord() const override;
    void SetFlagWord(std::uint32_t flags) override;
    void SetDiskFull() override;
    void ClearHitStatistics() override;
    void N_StopSystem(int reason) override;
    void N_RepeatSystem(int reason) override;
    void N_ReadyNew(unsigned value) override;
    void N_ReadyLoc() override;
    void N_StopLoc(unsigned value) override;
    void L_DirectMsg(const std::string& source, const std::string& textUtf8, int endLine) override;
    int MemFailed(const std::string& label, std::size_t bytes) override;
    void ShowFileError(const std::string& label, int osError) override;

private:
    CKernel& kernel_;
    std::function<int()> systemState_;
    std::unique_ptr<IGatewaySource> ownGateway_;
    IGatewaySource* gateway_ = nullptr;
    IBoardSource* board_ = nullptr;
    std::unique_ptr<CBinaryStreamFile> dataFile_;
    std::unique_ptr<CDataMan> dataMan_;
};
