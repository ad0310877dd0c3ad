#include "kernel/data/LiveLocationFeed.h"

#include "kernel/data/AeTimeMath.h"
#include "kernel/data/CDataMan.h"
#include "kernel/data/DataManCodes.h"
#include "kernel/data/IDataKernel.h"

void LiveLocationFeed::Before(const TAG_EV_DATA_OUT& hit)
{
    // A stopped system hands nothing more, unless its last block waits for the modules' last
    // hits: those are located in the intervals they fall into too.
    if (dm_.kernel_->GetSystemState() == SYSTEM_STOPPED && !dm_.stopLocDue_)
        return;
    for (int due = clock_.Take(atOf(hit), intervalUs()); due > 0; --due)
        hand(false);
}

std::int64_t LiveLocationFeed::atOf(const TAG_EV_DATA_OUT& hit)
{
    return AeTimeToMicros({hit.sec, static_cast<std::int32_t>(hit.usec)});
}

std::int64_t LiveLocationFeed::intervalUs() const { return dm_.settings_.IntervalUs(); }

void LiveLocationFeed::HandLast()
{
    hand(true);
    clock_.Stop();
}

void LiveLocationFeed::hand(bool last)
{
    // A stop asked meanwhile waits for this hand-over (its windows read these very hits).
    dm_.cycleEnding_ = true;
    dm_.callKernel([&] {
        if (last)
            dm_.kernel_->N_StopLoc(0);
        else
            dm_.kernel_->N_ReadyNew(0);
    });
    dm_.hits_.ResetCycle();
    dm_.cycleEnding_ = false;
    if (dm_.messenger_ != nullptr)
        dm_.messenger_->wake();
}
