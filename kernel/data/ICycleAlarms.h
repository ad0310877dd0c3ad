#pragma once

// The alarm check's step at the end of an averaging cycle while the system runs. Called with
// the data manager's lock held, like the decoders.
class ICycleAlarms {
public:
    virtual ~ICycleAlarms() = default;
    virtual void OnAlarmCycleEnd() = 0;
};
