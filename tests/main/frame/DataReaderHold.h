#pragma once

#include "driver/Gateway.h"
#include "kernel/core/CKernel.h"
#include "kernel/datawiring/CKernelDataLink.h"

// Holds the kernel's data thread before its next take from the driver's data ring, while the
// driver goes on receiving what the modules send and sending them the program's commands.
// A rig that needs "the program has not yet decoded what the modules sent" at a chosen moment
// (a stop that waits for the data thread, a limit that has not yet fallen) makes it certain
// this way instead of racing the data thread, whatever the machine's load. Released by
// Release() or at the end of the scope, so that a failed check never leaves the reader held.
class DataReaderHold {
public:
    DataReaderHold() = default;
    DataReaderHold(const DataReaderHold&) = delete;
    DataReaderHold& operator=(const DataReaderHold&) = delete;
    ~DataReaderHold() { Release(); }

    // The reader holds the gate only while it passes it: taking it waits for no more than that.
    bool Take(int timeoutMs = 10000)
    {
        if (!held_)
            held_ = pelkor::Gateway::instance().readerGate().acquireIgnoringStop(timeoutMs);
        return held_;
    }
    void Release()
    {
        if (held_) {
            held_ = false;
            pelkor::Gateway::instance().readerGate().release();
        }
    }
    bool Held() const { return held_; }

    // Whether a limit of the measurement under way has fallen on the data thread (its restart
    // or stop then is posted to the user-interface thread, or under way).
    static bool LimitFell(CKernel& kernel)
    {
        auto* link = dynamic_cast<CKernelDataLink*>(kernel.GetDataManPtr());
        return link != nullptr && link->DataMan().IsLimitReached();
    }

    // The hits the data thread has decoded since the program started.
    static std::uint64_t HitsDecoded(CKernel& kernel)
    {
        auto* link = dynamic_cast<CKernelDataLink*>(kernel.GetDataManPtr());
        return link != nullptr ? link->DataMan().HitsReceived() : 0;
    }

private:
    bool held_ = false;
};
