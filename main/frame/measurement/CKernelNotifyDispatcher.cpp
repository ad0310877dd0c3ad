#include "main/frame/measurement/CKernelNotifyDispatcher.h"

#include "common/TagMeasHeader.h"
#include "kernel/alarms/AlarmBatch.h"
#include "kernel/core/KernelNotify.h"
#include "main/frame/measurement/FrameNotifyCodes.h"
#include "main/frame/measurement/IFrameNotifyHost.h"
#include "main/frame/measurement/MeasStopRules.h"
#include "platform/UserPrompt.h"

CKernelNotifyDispatcher::CKernelNotifyDispatcher(IFrameNotifyHost& frame, plat::IUserPrompt& prompt)
    : frame_(frame), prompt_(prompt)
{
}

std::intptr_t CKernelNotifyDispatcher::OnKernelNotify(std::uintptr_t code, std::intptr_t argument)
{
    // A stop, restart or start served from inside another (a box's loop, the modules' stop)
    // would close files that one is still writing: it waits until that one has ended.
    const bool transition = code == KN_STOPSYSTEM || code == KN_STARTSYSTEM || code == KN_REPEATSYSTEM;
    if (transition && frame_.HoldDuringTransition(code, argument))
        return 1;
    switch (code) {
    case KN_STOPSYSTEM: StopByLimit(argument); break;
    case KN_STARTSYSTEM:
        frame_.OnStart();
        if (argument != 0)
            frame_.OnOscStart();
        break;
    case KN_REPEATSYSTEM: RepeatByLimit(argument); break;
    case KN_READYNEW: frame_.OnNewData(false, argument); break;
    case KN_READYLOC: frame_.OnLocationReady(); break;
    case KN_UPDATEGRAPHSETTINGS: frame_.UpdateGraphSettings(argument); break;
    case KN_UPDATESDONUM: frame_.UpdateOscCount(static_cast<std::uint32_t>(argument)); break;
    case KN_STOPLOC: frame_.OnNewData(true, argument); break;
    case KN_LOCWINDOWSCMD: frame_.LocationWindowsCommand(argument); break;
    case KN_UPDATEGRAPHSTYLE: frame_.UpdateGraphStyle(); break;
    case KN_SENDTIME:
        if (argument != 0)
            frame_.SetNow(argument);
        break;
    case KN_UPDATEVIEWBAR: frame_.UpdateViewBar(); break;
    case KN_UPDATEMAXCHAN: frame_.ChannelSetChanged(); break;
    case KN_UPDATENAMEPAR: frame_.RetitleParametric(static_cast<int>(argument)); break;
    case KN_READYNEWOSC: frame_.VelocityWaveReady(); break;
    case KN_SENDMARKER: frame_.AddTimeMarkerToWindows(static_cast<std::int32_t>(argument)); break;
    case KN_SENDALARMMARKER: AlarmMarkers(argument); break;
    case KN_SENDLDPICTURE: frame_.AlarmPicture(CopyWordList(argument)); break;
    case KN_SELECTFONT: frame_.SelectFont(static_cast<int>(argument)); break;
    case KN_POWERREFUSED: frame_.PowerRefused(); break;
    default: break;  // 3, 9, 12 and above 22: nothing
    }
    return 1;
}

void CKernelNotifyDispatcher::StopByLimit(std::intptr_t cause)
{
    // One box at a time: while the operator answers another question (a calibration verdict),
    // the stop with its box waits for that answer, and the modules go on meanwhile as they do
    // while the stop's own box is open.
    if (prompt_.asking()) {
        frame_.NotifyLater(KN_STOPSYSTEM, cause);
        return;
    }
    if (const auto reason = MeasStopRules::ReasonOfStop(cause))
        frame_.MeasHeader().stopReason = *reason;
    // The kernel has stopped: the measurement ends whole before the box says why, its files
    // and the location's and calibration's with their final heads and marker texts, the
    // calibration's stage with it. Left for the answer, the files stood incomplete under the
    // box and the calibration panel offered Stop and Pause for a run that had ended. The code
    // was posted, so no kernel thread waits on the box.
    frame_.SetKernelStop(true);
    frame_.StopSystem();
    frame_.SetKernelStop(false);
    const std::string message = MeasStopRules::StopMessage(cause);
    if (!message.empty())
        prompt_.messageBox(message, {}, plat::MB_OK | plat::MB_ICONINFORMATION);
}

void CKernelNotifyDispatcher::RepeatByLimit(std::intptr_t limit)
{
    if (const auto reason = MeasStopRules::ReasonOfRepeat(limit))
        frame_.MeasHeader().stopReason = *reason;
    frame_.SetKernelStop(true);
    frame_.NewMeasurement(static_cast<int>(limit));
    frame_.SetKernelStop(false);
}

void CKernelNotifyDispatcher::AlarmMarkers(std::intptr_t pointer)
{
    const auto* words = reinterpret_cast<const std::uint32_t*>(pointer);
    if (words == nullptr || words[0] != alarm_batch::kAlarmBatch) {
        frame_.AlarmMarker(CopyWordList(pointer));
        return;
    }
    const std::uint32_t total = words[1];
    if (total < 2 || total > MAX_BATCH_WORDS)
        return;
    // Each entry: its code, then its block (alarm, block words, items). One copy serves every
    // entry in turn: a batch may hold thousands of markers.
    std::vector<std::uint32_t> block;
    for (std::uint32_t at = 2; total - at >= 3;) {
        const std::uint32_t code = words[at];
        const std::uint32_t blockWords = words[at + 2];
        if (blockWords < 2 || blockWords > MAX_ALARM_WORDS || blockWords > total - at - 1)
            return;
        block.assign(words + at + 1, words + at + 1 + blockWords);
        if (code == alarm_batch::kMarkerCode)
            frame_.AlarmMarker(block);
        else if (code == alarm_batch::kPictureCode)
            frame_.AlarmPicture(block);
        at += 1 + blockWords;
    }
}

std::vector<std::uint32_t> CKernelNotifyDispatcher::CopyWordList(std::intptr_t pointer)
{
    if (pointer == 0)
        return {};
    const auto* words = reinterpret_cast<const std::uint32_t*>(pointer);
    const std::uint32_t count = words[1];
    if (count < 2 || count > MAX_ALARM_WORDS)
        return {};
    return std::vector<std::uint32_t>(words, words + count);
}
