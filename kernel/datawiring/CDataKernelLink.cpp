/*
 * Gives the data manager its view of the kernel: the kernel's integer flags are read and set as
 * switches, and notifications, log lines and errors are passed straight on. Hit counters, gain
 * history and the two watches are reached through bounds checks, so an index out of range is
 * ignored or reads as 0. Clearing the hit statistics goes the other way, into the data manager,
 * and is the one call here that deals with its lock; the others leave the lock as the caller has
 * it.
 */
#include "kernel/datawiring/CDataKernelLink.h"

#include "kernel/core/CKernel.h"
#include "kernel/data/CDataMan.h"
#include "kernel/datawiring/IAcqHardware.h"
#include "platform/FileError.h"

#include <algorithm>
#include <mutex>

// ---- Measurement state, notifications and reports ---------------------------------------------

int CDataKernelLink::GetSystemState() const { return systemState_ ? systemState_() : 0; }

bool CDataKernelLink::IsDataFileView() const { return kernel_.m_bDataLoaded.load() != 0; }

bool CDataKernelLink::IsReplayHistory() const { return kernel_.m_bReplayHistory.load() != 0; }

std::uint32_t CDataKernelLink::GetFlagWord() const
{
    return static_cast<std::uint32_t>(kernel_.m_nCalibrFlags.load());
}

void CDataKernelLink::SetFlagWord(std::uint32_t flags)
{
    // Stores the same bits as a signed number, so GetFlagWord returns the word unchanged,
    // including its top bit.
    kernel_.m_nCalibrFlags = static_cast<std::int32_t>(flags);
}

// No method here takes this flag back; IsDiskFull stays true as long as it is set.
void CDataKernelLink::SetDiskFull() { kernel_.m_bDiskFull = 1; }

// The data manager asks with its lock released; a caller that holds it clears at once.
void CDataKernelLink::ClearHitStatistics()
{
    // Until a data manager is attached there are no statistics to clear.
    if (!dataMan_)
        return;
    DataManLock& lock = dataMan_->Lock();
    // The lock must be held while clearing, but a thread that already has it must not go on to the
    // guard below.
    if (lock.heldByThisThread()) {
        dataMan_->ClearHitStatistics();
        return;
    }
    std::lock_guard guard(lock);
    dataMan_->ClearHitStatistics();
}

void CDataKernelLink::N_StopSystem(int reason) { kernel_.N_StopSystem(reason); }

void CDataKernelLink::N_RepeatSystem(int reason) { kernel_.N_RepeatSystem(reason); }

void CDataKernelLink::N_ReadyNew(unsigned value) { kernel_.N_ReadyNew(value); }

void CDataKernelLink::N_ReadyLoc() { kernel_.N_ReadyLoc(); }

void CDataKernelLink::N_StopLoc(unsigned value) { kernel_.N_StopLoc(value); }

void CDataKernelLink::L_DirectMsg(const std::string& source, const std::string& textUtf8,
                                  int endLine)
{
    kernel_.L_DirectMsg(source, textUtf8, endLine);
}

int CDataKernelLink::MemFailed(const std::string& label, std::size_t bytes)
{
    return kernel_.MemFailed(label, bytes);
}

void CDataKernelLink::ShowFileError(const std::string& label, int osError)
{
    // The label serves twice: for the conversion of the errno value and for the message itself.
    kernel_.ShowFileError(label, FileError::FromErrno(osError, label));
}

// ---- Data-file loaders ------------------------------------------------------------------------

bool CDataKernelLink::IsReading() const { return kernel_.m_bLoading.load() != 0; }

void CDataKernelLink::SetDataFileView() { kernel_.m_bDataLoaded = 1; }

bool CDataKernelLink::IsAvgClock() const { return kernel_.m_bAvgClockOption.load() != 0; }

bool CDataKernelLink::IsHitMaxOption() const { return kernel_.m_bHitMaxOption.load() != 0; }

bool CDataKernelLink::IsMaxAmpOption() const { return kernel_.m_bMaxAmpOption.load() != 0; }

bool CDataKernelLink::IsCoordStatistics() const { return kernel_.m_bCoordStatistics.load() != 0; }

int CDataKernelLink::ReadSpeed() const { return kernel_.m_nReadSpeed.load(); }

void CDataKernelLink::ClearHitCounters()
{
    // Zeroes the counters and keeps the table's size, on which the check in CountHit depends.
    std::fill(kernel_.m_HitCounters.begin(), kernel_.m_HitCounters.end(), 0u);
}

void CDataKernelLink::CountHit(std::uint32_t channel)
{
    // Hits of channels beyond the table are not counted; the table does not grow here.
    if (channel < kernel_.m_HitCounters.size())
        ++kernel_.m_HitCounters[channel];
}

bool CDataKernelLink::gainIndex(std::uint32_t channel, std::uint32_t row, std::size_t* index) const
{
    // The history is one flat table with GAIN_HISTORY rows for each channel. The row needs its own
    // check, as a row too large would land in the next channel: were GAIN_HISTORY 10, channel 3
    // row 4 would be at 34, but row 10 at 40, which is row 0 of channel 4.
    if (row >= CKernel::GAIN_HISTORY)
        return false;
    // Widened before the multiplication, so that a large channel number does not wrap in 32 bits
    // where size_t is wider.
    const std::size_t at = std::size_t{channel} * CKernel::GAIN_HISTORY + row;
    // The table may hold fewer channels than the caller asks for. The index is written only on
    // success.
    if (at >= kernel_.m_GainHistory.size())
        return false;
    *index = at;
    return true;
}

void CDataKernelLink::SetGainHistory(std::uint32_t channel, std::uint32_t row, std::int32_t gain)
{
    std::size_t at = 0;
    if (gainIndex(channel, row, &at))
        kernel_.m_GainHistory[at] = gain;
}

std::int32_t CDataKernelLink::GetGainHistory(std::uint32_t channel, std::uint32_t row) const
{
    std::size_t at = 0;
    // A place outside the table reads as 0, which the caller cannot tell from a stored gain of 0.
    return gainIndex(channel, row, &at) ? kernel_.m_GainHistory[at] : 0;
}

void CDataKernelLink::N_SendMarker(std::int32_t seconds) { kernel_.N_SendMarker(seconds); }

void CDataKernelLink::N_SendTime(std::int64_t seconds) { kernel_.N_SendTime(seconds); }

void CDataKernelLink::CheckUserMessage() { kernel_.CheckUserMessage(); }

// ---- Waveforms ------------------------------------------------------------------------------

bool CDataKernelLink::IsOscRecording() const { return kernel_.m_bOscRecording.load() != 0; }

void CDataKernelLink::SetOscRecording(bool on) { kernel_.m_bOscRecording = on ? 1 : 0; }

bool CDataKernelLink::IsDiskFull() const
{
    // A failed waveform write counts as a full disk too, so either flag is enough.
    return kernel_.m_bDiskFull.load() != 0 || kernel_.m_bOscWriteFailed.load() != 0;
}

bool CDataKernelLink::IsOscFileView() const { return kernel_.m_bOscLoaded.load() != 0; }

std::uint32_t CDataKernelLink::GetWatchChannel(int watch) const
{
    // There are two watches, 0 and 1; any other number gives 0, which is also a possible channel
    // number.
    return watch == 0 || watch == 1 ? kernel_.m_nWatchChannel[watch] : 0;
}

void CDataKernelLink::SetWatchTime(int watch, TAG_AETIME time)
{
    if (watch == 0 || watch == 1)
        kernel_.m_WatchTime[watch] = time;
}

void CDataKernelLink::H_SetOSCRecFlag(int on)
{
    // Switches the capture in the hardware and leaves the kernel's recording flag alone, which
    // SetOscRecording sets. Without hardware the request is dropped.
    if (acqHardware_ != nullptr)
        acqHardware_->SetOscCapture(on != 0);
}

void CDataKernelLink::N_ReadyNewOSC() { kernel_.N_ReadyNewOSC(); }

void CDataKernelLink::N_UpdateSDONum(std::uint32_t count) { kernel_.N_UpdateSDONum(count); }
