#pragma once

#include "kernel/alarms/CAlarmStorage.h"
#include "kernel/alarms/IAlarmIntervalValues.h"
#include "kernel/alarms/IAlarmNotify.h"
#include "kernel/data/ICycleAlarms.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

class CDataMan;
class CKernel;
class IAcqHardware;
class IHitConversions;

namespace plat {
class ISoundPlayer;
}

// The kernel's alarm sets inside the data manager: hits and interval ends are checked by the
// alarm storage; its pictures and markers go to the main frame through the kernel's
// notifications, sent with the data manager's lock released (the main frame may call back);
// the interval test reads the averages that the cycle just stored.
class CAlarmLink : public ICycleAlarms, private IAlarmNotify, private IAlarmIntervalValues {
public:
    struct Parts {
        CDataMan* dataMan = nullptr;
        CKernel* kernel = nullptr;
        IAcqHardware* hardware = nullptr;
        const IHitConversions* conversions = nullptr;
        plat::ISoundPlayer* player = nullptr;
        std::function<int()> systemState;
    };

    explicit CAlarmLink(const Parts& parts);
    ~CAlarmLink() override;

    CAlarmStorage& Storage() { return storage_; }

    // ICycleAlarms (lock held)
    void OnAlarmCycleEnd() override;
    void BeginAlarmBlock() override;
    void EndAlarmBlock() override;
    void DeliverAlarms() override;

private:
    // IAlarmNotify
    void N_SendLDPicture(unsigned alarm, const std::vector<std::uint32_t>* items) override;
    void N_SendAlarmMarker(unsigned alarm, const std::vector<std::uint32_t>* items) override;
    int GetSystemState() const override;
    void Log(const std::string& textUtf8) override;
    int MemFailed(const std::string& label, std::size_t bytes) override;
    // True when the notification was kept for the block's send.
    bool gather(std::uint32_t code, unsigned alarm, const std::vector<std::uint32_t>* items);
    void startBatch();

    // IAlarmIntervalValues: the fill row of the averages, bounded by its channels.
    std::uint32_t ChannelCount() const override;
    double Events(std::uint32_t channel) const override;
    double TotalEvents() const override;
    double NoiseDb(std::uint32_t channel) const override;
    double ActiveIntervals(std::uint32_t channel) const override;
    double Energy(std::uint32_t channel) const override;
    double TigSum(std::uint32_t channel) const override;
    double Rate(std::uint32_t channel) const override;
    double Parametric(std::uint32_t channel, int input) const override;
    std::uint32_t FlagWord() const override;

    CDataMan& dm_;
    CKernel& kernel_;
    IAcqHardware& hardware_;
    std::function<int()> systemState_;
    // The thread decoding a block, whose notifications are gathered (none outside a block);
    // only that thread touches the gathered words.
    std::atomic<std::thread::id> gathering_{};
    std::vector<std::uint32_t> gathered_;
    CAlarmStorage storage_;
};
