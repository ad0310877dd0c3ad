#pragma once

// The data thread's hooks into the alarm checks.
class ICycleAlarms {
public:
    virtual ~ICycleAlarms() = default;
    // The alarm check's step at the end of an averaging cycle while the system runs. Called
    // with the data manager's lock held, like the decoders.
    virtual void OnAlarmCycleEnd() = 0;
    // Around a block of records the data thread decodes: the pictures and markers its hits
    // fire on are gathered and reach the main frame in one send at the end of the block (or
    // earlier, when a cycle ends), in the order they fired. A send per hit would hold the data
    // thread on the user-interface thread at every hit an alarm fires on. The lock may be held
    // or not; it is released around the send.
    virtual void BeginAlarmBlock() = 0;
    virtual void EndAlarmBlock() = 0;
    // What was gathered so far goes to the frame now.
    virtual void DeliverAlarms() = 0;
};
