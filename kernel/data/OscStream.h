#pragma once

#include "common/TagAeTime.h"
#include "common/TagSdoWave.h"
#include "kernel/data/CDataStream.h"
#include "kernel/data/COscSampleBuffer.h"
#include "kernel/data/OscChannelState.h"
#include "platform/Messenger.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

class BinaryFile;
class CDataMan;

// The data manager's waveforms: a module's oscillogram taken into the sample buffer and
// announced to the oscilloscope windows, the waveform file that receives them with its
// limits and autosave, and browsing the waveforms of a recorded waveform file.
class OscStream {
public:
    // The oscillogram size before the configuration sets one, in samples.
    static constexpr std::uint32_t kDefaultSize = 16384;

    explicit OscStream(CDataMan& dataMan) : dm_(dataMan) {}
    OscStream(const OscStream&) = delete;
    OscStream& operator=(const OscStream&) = delete;

    // The waveform file that receives the waveforms (kept open by the caller), or null.
    void D_SetSDOFilePtr(BinaryFile* file);
    // Gateway record type 31 (lock held): the waveform into the sample buffer, to the windows
    // and to the waveform file. A record that does not fit is dropped with a log line.
    void OnOscData(std::uint32_t source, std::uint32_t length, const std::uint8_t* payload);
    // Writes the pending waveform when everything allows it (lock held).
    void WriteSdoWave();
    void D_WriteSdoWave();
    // Reads the waveform whose descriptor lies at `position` of a waveform file and shows
    // it, for browsing; bufferSize (samples) reallocates the sample buffer unless 0, reset
    // then rebuilds the averages instead of restarting the windows, force restarts the
    // windows whatever the waveform's layout. 1 shown, 0 not (after a message).
    int D_LoadOSC(BinaryFile* file, std::uint64_t position, std::uint32_t bufferSize, int reset,
                  int force);
    // The sample buffer (null before its first allocation) and its reported size. Valid
    // while the caller handles a new-waveform message.
    std::uint32_t D_GetOSCData(std::int16_t** buffer);
    const std::int16_t* OscSamples() const { return oscBuffer_.Data(); }
    std::uint32_t OscBufferCapacity() const { return oscBuffer_.Capacity(); }
    // The oscillogram size S: samples of the buffer that QueryStart allocates.
    void H_SetOscSize(std::uint32_t samples) { oscSize_ = samples; }
    std::uint32_t H_GetOscSize() const { return oscSize_; }
    void D_SetNumSDO(std::uint32_t count) { numToRecord_ = count; }
    std::uint32_t D_GetNumSDO() const { return numToRecord_; }
    // The one-shot stop mark of the board path: D_StopSDO sets it, a start of capture clears it.
    void D_StopSDO() { stopMark_ = true; }
    void OnStartSdo() { stopMark_ = false; }
    bool IsSdoStopMarked() const { return stopMark_; }
    int D_IsUnsavedSDO() const { return oscSaved_ ? 0 : 1; }
    void D_SetSDOSaved() { oscSaved_ = true; }
    // Waveforms of this measurement that were to be recorded and that its waveform file does
    // not hold: writing failed (a full disk), or they came after it had failed.
    std::uint64_t WavesNotWritten() const { return wavesNotWritten_.load(std::memory_order_relaxed); }
    // Waveforms written; while browsing, the number of the waveform shown.
    std::uint32_t D_GetSDONum() const { return oscWritten_; }
    void D_SetSDONum(std::uint32_t count) { oscWritten_ = count; }
    int D_IsSDONext() const { return oscNext_ ? 1 : 0; }
    void D_SetSDONext(int flag) { oscNext_ = flag != 0; }
    int D_IsSDOPrev() const { return oscPrev_ ? 1 : 0; }
    void D_SetSDOPrev(int flag) { oscPrev_ = flag != 0; }
    // The oscillogram group of the waveform in the sample buffer.
    std::int32_t D_GetSDOGroup() const { return pendingWave_.group; }
    // The descriptor of the waveform in the sample buffer.
    const TAG_SDO_WAVE& PendingWave() const { return pendingWave_; }
    bool IsWavePending() const { return wavePending_; }
    // The channel whose record flag decides, or -1 for the kernel's waveform-recording flag.
    std::int32_t RecordingChannel() const { return recordingChannel_; }
    // A channel's waveform state (lock held); null beyond the channels prepared at the start.
    const OscChannelState* OscChannel(std::uint32_t channel) const;

    // A measurement starts (lock held): the sample buffer for the oscillogram size and the
    // channels' waveform state; 0 when an allocation failed.
    int QueryStart();
    // The measurement stops: the pending waveform is written and the file flushed; the file is
    // kept for what the modules send until they have stopped, when they stop after this.
    void Stop();
    // The modules were told to stop capturing: the waveforms they sent before that still
    // come, and are taken as any other until the measurement has stopped.
    void TakeWavesInFlight() { wavesInFlight_ = true; }
    // A limit restarts the measurement: a waveform stamped after the last hit its channel
    // wrote to the data file under way (in lastHits, by channel; every waveform when null) is
    // held for the next waveform file, where its hit goes; the others still go into this
    // file, which the stop keeps until the main program lets go of it.
    void CutForRestart(const std::vector<TAG_AETIME>* lastHits);
    // The data file failed and took the waveform recording with it: the waveforms still to be
    // recorded are counted as not written, and so are those already written whose hits the
    // data file did not take (lostHits): they leave the waveform file, which keeps only
    // waveforms that mark a hit of the data file.
    void RecordingFailed(const std::vector<CDataStream::MarkedHit>& lostHits);
    // The waveforms held for a restart are given up.
    void DropHeldWaves();
    // The series ends at the restart's cut, before the next file came (the operator's Stop):
    // the waveforms held go into the file under way, which takes every later one too.
    void EndCut();
    // The autosave check of the waveform file at the end of an interval.
    void Autosave();

private:
    void clearWatchTimes();
    // Tells the windows of a new waveform; the watched channels get its time.
    void announceWave(std::uint32_t channel, std::uint32_t input, plat::Messenger::LParam lParam,
                      const TAG_SDO_WAVE& wave, TAG_AETIME time);
    // A waveform to record that no file takes now: held for the next file after a restart's
    // cut, else counted as not written when the measurement wanted it.
    void takeWithoutFile(std::uint32_t channel, TAG_SDO_WAVE& wave, TAG_AETIME time);
    void stampForWriting(std::uint32_t channel, TAG_SDO_WAVE& wave, TAG_AETIME time);
    bool writeDecides() const;
    // Appends a waveform to the file; false after a failed write, reported.
    bool appendWave(TAG_SDO_WAVE& wave, const std::int16_t* samples);
    void writePendingWave();
    // After a restart's cut: whether the pending waveform is the next measurement's.
    bool belongsToNextFile() const;
    void holdPendingWave();
    // The waveforms held for this measurement go first into its file.
    void writeHeldWaves();
    // The waveforms held are let go, told as not written.
    void giveUpHeldWaves();
    void reportOscFileError(const char* label, int osError, bool diskFull);
    bool flushOscFile(const char* label);
    bool loadWave(BinaryFile& file, std::uint64_t position, bool force);
    // The sample count of the largest whole frame from position on (at least 1).
    static std::uint32_t largestFrameSamples(BinaryFile& file, std::uint64_t position);
    void dropOscRecord(std::uint32_t stringId, std::uint32_t a, std::uint32_t b = 0);
    // Writing the waveform file failed: this waveform, and every later one to be recorded,
    // count as not written.
    void writingFailed();
    // The measurement was still to record a waveform: fewer were written, or counted as not
    // written, than it asked for. One after those is none it lost.
    bool stillToRecord() const;
    void countNotWritten(std::uint64_t waves) { wavesNotWritten_.fetch_add(waves, std::memory_order_relaxed); }
    // A waveform written into the file: where, and the hit it marks.
    void noteWritten(const TAG_SDO_WAVE& wave, std::uint64_t position);
    // Takes the waveforms of these hits out of the file: those after the first of them move
    // up over it, and the file ends after the last one kept. The number taken out.
    std::uint32_t removeWavesOf(const std::vector<CDataStream::MarkedHit>& hits);

    CDataMan& dm_;
    BinaryFile* oscFile_ = nullptr;
    COscSampleBuffer oscBuffer_;
    std::uint32_t oscSize_ = kDefaultSize;
    TAG_SDO_WAVE pendingWave_{};
    bool wavePending_ = false;
    std::vector<OscChannelState> oscChannels_;
    std::int32_t recordingChannel_ = -1;
    std::atomic<std::uint32_t> oscWritten_{0};
    std::atomic<std::uint32_t> numToRecord_{0};
    std::atomic<bool> stopMark_{false};
    std::atomic<bool> oscNext_{false};
    std::atomic<bool> oscPrev_{false};
    std::atomic<bool> oscSaved_{true};
    // The waveform file failed in this measurement; what it did not take is counted.
    bool writeFailed_ = false;
    // Capture was stopped in this measurement, and waveforms sent before that may still come.
    std::atomic<bool> wavesInFlight_{false};
    // The measurement stopped before its modules: the file takes what they send until the
    // main program lets go of it.
    bool fileKeptAtStop_ = false;
    std::atomic<std::uint64_t> wavesNotWritten_{0};
    // The waveforms written last into the file, whose hits may still be on their way to the
    // data file: the data file's writer is at most a few blocks behind.
    struct WrittenWave {
        CDataStream::MarkedHit hit;
        std::uint64_t position;
    };
    static constexpr std::size_t kRecentWaves = 4096;
    std::deque<WrittenWave> recentWaves_;

    // A restart's cut: where each channel's hits in the file under way ended (every waveform
    // is the next file's when cutAll_), and the waveforms held for the next file, up to
    // kMaxHeldSamples samples in all.
    struct HeldWave {
        TAG_SDO_WAVE wave;
        std::vector<std::int16_t> samples;
    };
    static constexpr std::size_t kMaxHeldSamples = std::size_t{32} << 20; // 64 MB
    bool cut_ = false;
    bool cutAll_ = false;
    std::vector<TAG_AETIME> cutTimes_;
    std::vector<HeldWave> heldWaves_;
    std::size_t heldSamples_ = 0;
    // Waveforms to hold for which the bound left no room.
    std::uint64_t heldRefused_ = 0;
};
