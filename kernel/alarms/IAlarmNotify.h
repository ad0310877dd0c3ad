#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What the alarm storage asks of the kernel: its notifications to the main frame, the system
// state and its log. The notifications are sends that wait for the main frame; an
// implementation called with the data manager's lock held releases it around the send.
class IAlarmNotify {
public:
    virtual ~IAlarmNotify() = default;

    // Notification 20: the alarm (from 0) asks for a location picture; items {picture}.
    virtual void N_SendLDPicture(unsigned alarm, const std::vector<std::uint32_t>* items) = 0;
    // Notification 19: an alarm marker; items are pairs (condition type, whole value).
    virtual void N_SendAlarmMarker(unsigned alarm, const std::vector<std::uint32_t>* items) = 0;
    // 0 stopped, 1 running, 3 paused.
    virtual int GetSystemState() const = 0;
    // A log line of the data manager (console and report).
    virtual void Log(const std::string& textUtf8) = 0;
    // An allocation failure: label (a text) and the byte count.
    virtual int MemFailed(const std::string& label, std::size_t bytes) = 0;
};
