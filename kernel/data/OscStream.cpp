#include "kernel/data/OscStream.h"

#include "kernel/data/CDataMan.h"

#include "kernel/data/AeTimeMath.h"
#include "kernel/data/COscRecord.h"
#include "kernel/data/COscWaveWriter.h"
#include "kernel/data/DataManCodes.h"
#include "kernel/data/DataManStrings.h"
#include "kernel/data/IDataHardware.h"
#include "kernel/data/IDataKernel.h"
#include "platform/BinaryFile.h"
#include "platform/Format.h"
#include "platform/StringTable.h"

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <new>
#include <string>
#include <utility>

namespace {

// Labels of the file-error boxes of the waveform stream.
constexpr const char* kWriteLabel = "OnSdoMsg:Write";
constexpr const char* kFlushLabel = "AutoSaving:Flush";

// Bytes per channel of the waveform state as the start reports a failed allocation.
constexpr std::size_t kOscChannelBytes = 168;

const std::string& text(std::uint32_t id) { return datamanStrings().get(id); }

// The settings that decide how the windows lay out a waveform.
bool layoutDiffers(const TAG_SDO_WAVE& a, const TAG_SDO_WAVE& b)
{
    return a.enabled != b.enabled || a.color != b.color || a.useChannelColor != b.useChannelColor ||
           a.group != b.group || a.rateKHz != b.rateKHz || a.samples != b.samples ||
           a.thresholdAdc != b.thresholdAdc;
}

// The trigger: the waveform's time plus its pre-trigger part.
TAG_AETIME triggerTime(const TAG_SDO_WAVE& wave, TAG_AETIME time)
{
    if (wave.preTriggerOff || wave.rateKHz == 0)
        return time;
    return AeTimeAddMicros(time, std::int64_t{wave.preTrigger} * 1000 / wave.rateKHz);
}

} // namespace

void OscStream::D_SetSDOFilePtr(BinaryFile* file)
{
    std::lock_guard guard(dm_.lock_);
    // The waveforms the modules sent while they stopped went into the file after the stop's
    // flush: they reach the disk before the file is let go.
    if (std::exchange(fileKeptAtStop_, false) && oscFile_ != nullptr && file != oscFile_ && !dm_.dontWriteSdo_ &&
        flushOscFile(kFlushLabel))
        oscSaved_ = true;
    if (file != oscFile_)
        recentWaves_.clear();
    oscFile_ = file;
    if (cut_)
        return;
    // Held for this measurement's waveform file: they go into it, or, when the main program
    // lets go of every file without one (a head that found no room), nowhere.
    if (file != nullptr)
        writeHeldWaves();
    else
        giveUpHeldWaves();
}

const OscChannelState* OscStream::OscChannel(std::uint32_t channel) const
{
    return channel < oscChannels_.size() ? &oscChannels_[channel] : nullptr;
}

std::uint32_t OscStream::D_GetOSCData(std::int16_t** buffer)
{
    if (buffer)
        *buffer = oscBuffer_.Data();
    return oscBuffer_.ReportedSize();
}

void OscStream::dropOscRecord(std::uint32_t stringId, std::uint32_t a, std::uint32_t b)
{
    dm_.logText(plat::format(text(stringId), a, b));
}

// ---- Capture ----

void OscStream::OnOscData(std::uint32_t source, std::uint32_t length, const std::uint8_t* payload)
{
    // A waveform that comes after capture stopped was sent before the modules heard of it: it
    // belongs to the measurement as much as its hit, which the data file takes. Once the
    // measurement has stopped, what comes is another program's capture.
    const bool capturing = dm_.hardware_->GetSdoState() == 1;
    if (!capturing && !(wavesInFlight_ && dm_.kernel_->GetSystemState() != SYSTEM_STOPPED))
        return;
    std::uint32_t channel = 0;
    if (!dm_.hardware_->ChannelFromDevice(source, &channel) || channel >= dm_.ChannelCount())
        return;

    // Nothing from the peer is trusted before it is checked against the buffer, the payload
    // and the inputs that exist.
    COscRecord record;
    switch (record.Parse(payload, length, CDataMan::kOscInputs, oscBuffer_.Capacity())) {
    case COscRecord::Check::TooShort:
        dropOscRecord(dataman_ids::OSC_RECORD_TOO_SHORT, length);
        return;
    case COscRecord::Check::NoSuchInput:
        dropOscRecord(dataman_ids::OSC_RECORD_NO_INPUT, record.RawInput());
        return;
    case COscRecord::Check::TooManySamples:
        dropOscRecord(dataman_ids::OSC_RECORD_TOO_MANY, record.Samples(), oscBuffer_.Capacity());
        return;
    case COscRecord::Check::SamplesMissing:
        dropOscRecord(dataman_ids::OSC_RECORD_MISSING, record.Samples(),
                      length - COscRecord::kHeadSize);
        return;
    case COscRecord::Check::Ok:
        break;
    }
    const std::uint32_t input = record.Input();
    TAG_SDO_WAVE block{};
    if (!dm_.hardware_->GetOscInput(channel, input, &block)) {
        dropOscRecord(dataman_ids::OSC_RECORD_NO_INPUT, record.RawInput());
        return;
    }

    if (block.enabled && capturing)
        dm_.hardware_->RestartOscCapture(source, static_cast<std::int32_t>(input + 1));
    const TAG_AETIME time = dm_.hardware_->ConvertOscTime(channel, record.Ticks(), record.Fraction());

    // The descriptor tells the samples that follow it, whatever the settings expected: their
    // count, and the time they span at the settings' rate.
    TAG_SDO_WAVE wave = block;
    wave.samples = record.Samples();
    if (wave.rateKHz != 0)
        wave.durationUs = static_cast<std::uint32_t>(std::uint64_t{wave.samples} * 1000 / wave.rateKHz);
    pendingWave_ = wave;
    // The buffer no longer holds the waveform that may have been waiting to be written.
    wavePending_ = false;
    record.CopySamples(oscBuffer_.Data());
    std::fill(oscBuffer_.Data() + record.Samples(), oscBuffer_.Data() + oscBuffer_.Capacity(),
              std::int16_t{0});
    const std::uint32_t generation = oscBuffer_.Generation();

    // The windows hear of the first waveform of a channel in each averaging interval.
    if (dm_.Channel(channel)->current.waveforms == 0)
        announceWave(channel, input, 0, wave, time);
    // The windows' handlers may have restarted the measurement meanwhile.
    ChannelState* state = dm_.Channel(channel);
    if (!state || oscBuffer_.Generation() != generation)
        return;
    ++state->current.waveforms;

    if (dm_.dontWriteSdo_ || !block.recorded)
        return;
    if (!dm_.kernel_->IsOscRecording() || !oscFile_) {
        takeWithoutFile(channel, wave, time);
        return;
    }
    stampForWriting(channel, wave, time);
    pendingWave_ = wave;
    wavePending_ = true;
    if (channel < oscChannels_.size()) {
        oscChannels_[channel].last = wave;
        oscChannels_[channel].pending = !dm_.kernel_->IsOscRecording();
    }
    recordingChannel_ = (record.Flags() & COscRecord::kFlagChannelDecides) != 0
                            ? static_cast<std::int32_t>(channel)
                            : -1;
    WriteSdoWave();
}

void OscStream::takeWithoutFile(std::uint32_t channel, TAG_SDO_WAVE& wave, TAG_AETIME time)
{
    // Recording ended because the file failed, not because the operator ended it.
    const bool recorded = dm_.kernel_->IsOscRecording() || writeFailed_;
    if (cut_ && recorded) {
        // After a restart's cut the waveform of a hit the next file takes is that file's.
        stampForWriting(channel, wave, time);
        pendingWave_ = wave;
        if (belongsToNextFile()) {
            holdPendingWave();
            return;
        }
    }
    // Otherwise it is one the measurement does not hold: its file failed, or there is none to
    // record into while the measurement runs (the waveform head found no room at a restart);
    // unless it had recorded all it was to.
    if ((writeFailed_ || (recorded && dm_.kernel_->GetSystemState() != SYSTEM_STOPPED)) && stillToRecord())
        countNotWritten(1);
}

void OscStream::announceWave(std::uint32_t channel, std::uint32_t input,
                            plat::Messenger::LParam lParam, const TAG_SDO_WAVE& wave,
                            TAG_AETIME time)
{
    dm_.Broadcast(HLIST_OSC, plat::Messenger::WParam{input} << 16 | channel, lParam);
    const TAG_AETIME trigger = triggerTime(wave, time);
    for (int watch = 0; watch < 2; ++watch) {
        if (dm_.kernel_->GetWatchChannel(watch) != channel)
            continue;
        dm_.kernel_->SetWatchTime(watch, trigger);
        dm_.callKernel([&] { dm_.kernel_->N_ReadyNewOSC(); });
    }
}

void OscStream::stampForWriting(std::uint32_t channel, TAG_SDO_WAVE& wave, TAG_AETIME time)
{
    if (wave.useChannelColor)
        wave.color = dm_.hardware_->GetChannelColor(channel);
    if (wave.thresholdFollows) {
        wave.thresholdDb = dm_.hardware_->GetChannelThresholdDb(channel);
        wave.thresholdAdc = static_cast<std::int32_t>(dm_.hardware_->GetChannelThreshold(channel));
    }
    wave.time = time;
    if (oscFile_ == nullptr)
        return;
    try {
        wave.setPosition(oscFile_->position());
    } catch (const FileError&) {
        // The position is stamped again when the waveform is written.
    }
}

// ---- The waveform stream ----

void OscStream::D_WriteSdoWave()
{
    std::lock_guard guard(dm_.lock_);
    WriteSdoWave();
}

bool OscStream::writeDecides() const
{
    if (recordingChannel_ < 0)
        return dm_.kernel_->IsOscRecording();
    const OscChannelState* channel = OscChannel(static_cast<std::uint32_t>(recordingChannel_));
    return channel && channel->record;
}

void OscStream::WriteSdoWave()
{
    if (!wavePending_ || dm_.dontWriteSdo_ || !oscFile_)
        return;
    if (dm_.kernel_->IsDiskFull()) {
        // The disk is full: the file takes nothing more, and a waveform it was to take is
        // counted.
        if (writeDecides() && stillToRecord())
            writingFailed();
        return;
    }
    if (!cut_ && dm_.settings_.IsLimitOn(CMeasSettings::LIMIT_WAVEFORMS) &&
        oscWritten_ >= dm_.settings_.WaveformLimit()) {
        dm_.limits_.Reached(4, 5);
        // A restart holds this waveform for the next file; a stop ends with the limit.
        if (!cut_)
            return;
    }
    if (cut_ && belongsToNextFile()) {
        holdPendingWave();
        return;
    }
    if (!writeDecides() || oscWritten_ >= numToRecord_)
        return;
    if (oscWritten_ == 0xFFFFFFFEu) {
        // The count cannot go further: recording ends as on a full disk.
        flushOscFile(kWriteLabel);
        dm_.kernel_->SetOscRecording(false);
        dm_.callKernel([&] {
            dm_.kernel_->H_SetOSCRecFlag(0);
            dm_.kernel_->SetDiskFull();
        });
        return;
    }
    writePendingWave();
}

bool OscStream::appendWave(TAG_SDO_WAVE& wave, const std::int16_t* samples)
{
    try {
        COscWaveWriter::Append(*oscFile_, wave, samples);
        return true;
    } catch (const FileError& error) {
        dm_.kernel_->SetOscRecording(false);
        reportOscFileError(kWriteLabel, error.osError(), false);
    } catch (const std::exception&) {
        dm_.kernel_->SetOscRecording(false);
        reportOscFileError(kWriteLabel, ENOSPC, true);
    }
    writeFailed_ = true;
    return false;
}

bool OscStream::stillToRecord() const
{
    return std::uint64_t{oscWritten_} + WavesNotWritten() < numToRecord_;
}

void OscStream::writingFailed()
{
    writeFailed_ = true;
    wavePending_ = false;
    countNotWritten(1);
}

void OscStream::writePendingWave()
{
    if (!appendWave(pendingWave_, oscBuffer_.Data())) {
        writingFailed();
        return;
    }
    noteWritten(pendingWave_, pendingWave_.position());
    oscSaved_ = false;
    wavePending_ = false;
    const std::uint32_t before = oscWritten_;
    oscWritten_ = before + 1;
    if (oscWritten_ == numToRecord_)
        dm_.kernel_->SetOscRecording(false);
    dm_.callKernel([&] { dm_.kernel_->N_UpdateSDONum(before); });
}

void OscStream::noteWritten(const TAG_SDO_WAVE& wave, std::uint64_t position)
{
    if (recentWaves_.size() == kRecentWaves)
        recentWaves_.pop_front();
    recentWaves_.push_back({{static_cast<std::uint32_t>(wave.channel), wave.time.sec,
                             static_cast<std::uint32_t>(wave.time.usec)},
                            position});
}

void OscStream::RecordingFailed(const std::vector<CDataStream::MarkedHit>& lostHits)
{
    writeFailed_ = true;
    if (oscFile_ == nullptr || lostHits.empty() || dm_.dontWriteSdo_)
        return;
    const std::uint32_t removed = removeWavesOf(lostHits);
    if (removed == 0)
        return;
    oscWritten_ = oscWritten_ - removed;
    countNotWritten(removed);
    dm_.callKernel([&] { dm_.kernel_->N_UpdateSDONum(oscWritten_); });
}

std::uint32_t OscStream::removeWavesOf(const std::vector<CDataStream::MarkedHit>& hits)
{
    const auto same = [](const CDataStream::MarkedHit& a, const CDataStream::MarkedHit& b) {
        return a.channel == b.channel && a.sec == b.sec && a.usec == b.usec;
    };
    const auto lost = [&](const CDataStream::MarkedHit& hit) {
        return std::any_of(hits.begin(), hits.end(), [&](const auto& h) { return same(h, hit); });
    };
    const auto first = std::find_if(recentWaves_.begin(), recentWaves_.end(),
                                    [&](const WrittenWave& w) { return lost(w.hit); });
    if (first == recentWaves_.end())
        return 0;
    // The waveforms after the first one to go move up over it, one at a time, within the
    // bytes the file holds already: a full disk takes nothing for it.
    std::uint32_t removed = 0;
    std::uint64_t writeAt = first->position;
    std::vector<std::int16_t> samples;
    try {
        const std::uint64_t end = oscFile_->length();
        for (auto it = first; it != recentWaves_.end();) {
            if (lost(it->hit)) {
                ++removed;
                it = recentWaves_.erase(it);
                continue;
            }
            TAG_SDO_WAVE wave{};
            oscFile_->seek(it->position);
            oscFile_->readExact(&wave, sizeof wave);
            if (it->position + sizeof wave + 2 * std::uint64_t{wave.samples} > end) {
                // Not the whole waveform noted: it and the rest go, counted, so that the file
                // ends with a whole one.
                removed += static_cast<std::uint32_t>(recentWaves_.end() - it);
                recentWaves_.erase(it, recentWaves_.end());
                break;
            }
            samples.resize(wave.samples);
            if (wave.samples != 0)
                oscFile_->readExact(samples.data(), 2 * std::size_t{wave.samples});
            oscFile_->seek(writeAt);
            COscWaveWriter::Append(*oscFile_, wave, samples.data());
            it->position = writeAt;
            writeAt = oscFile_->position();
            ++it;
        }
        oscFile_->truncate(writeAt);
        oscFile_->seek(writeAt);
    } catch (const FileError& error) {
        dm_.kernel_->SetOscRecording(false);
        reportOscFileError(kWriteLabel, error.osError(), false);
    }
    return removed;
}

void OscStream::reportOscFileError(const char* label, int osError, bool diskFull)
{
    dm_.callKernel([&] {
        if (diskFull)
            dm_.kernel_->SetDiskFull();
        dm_.kernel_->ShowFileError(label, osError);
    });
}

bool OscStream::flushOscFile(const char* label)
{
    try {
        oscFile_->flush();
        return true;
    } catch (const FileError& error) {
        dm_.kernel_->SetOscRecording(false);
        reportOscFileError(label, error.osError(), false);
    } catch (const std::exception&) {
        dm_.kernel_->SetOscRecording(false);
        reportOscFileError(label, ENOSPC, true);
    }
    writeFailed_ = true;
    return false;
}

void OscStream::Autosave()
{
    if (dm_.dontWriteSdo_ || dm_.kernel_->IsOscFileView() || !oscFile_)
        return;
    if (flushOscFile(kFlushLabel))
        oscSaved_ = true;
}

void OscStream::Stop()
{
    if (!dm_.dontWriteSdo_) {
        // A failed flush is reported and leaves the waveforms marked unsaved.
        if (!oscFile_ || flushOscFile(kFlushLabel))
            oscSaved_ = true;
    }
    // A restart stops the modules after this: the waveforms of this file's last hits that
    // they send meanwhile still go into it. So does the operator's stop: the modules stop
    // after the data manager, and the waveforms they send until then are the measurement's,
    // as their hits are; the main program lets go of the file once they have stopped.
    if (!cut_) {
        fileKeptAtStop_ = oscFile_ != nullptr && dm_.kernel_->GetSystemState() != SYSTEM_STOPPED;
        if (!fileKeptAtStop_)
            oscFile_ = nullptr;
        // Held at the last restart for this measurement's waveform file, which never came
        // (a full disk refused its head): they are not written, never carried to a later file.
        giveUpHeldWaves();
    }
}

void OscStream::CutForRestart(const std::vector<TAG_AETIME>* lastHits)
{
    // Waveforms still held here were held for this measurement's waveform file, which never
    // came; the ones this cut holds are the next file's alone.
    giveUpHeldWaves();
    cut_ = true;
    cutAll_ = lastHits == nullptr;
    cutTimes_ = lastHits != nullptr ? *lastHits : std::vector<TAG_AETIME>{};
}

bool OscStream::belongsToNextFile() const
{
    const auto channel = static_cast<std::uint32_t>(pendingWave_.channel);
    if (cutAll_ || channel >= cutTimes_.size())
        return true;
    return AeTimeToMicros(pendingWave_.time) > AeTimeToMicros(cutTimes_[channel]);
}

void OscStream::holdPendingWave()
{
    wavePending_ = false;
    const std::size_t samples = std::min<std::size_t>(pendingWave_.samples, oscBuffer_.Capacity());
    if (heldSamples_ + samples > kMaxHeldSamples) {
        ++heldRefused_;
        return;
    }
    HeldWave held{pendingWave_, std::vector<std::int16_t>(oscBuffer_.Data(), oscBuffer_.Data() + samples)};
    heldWaves_.push_back(std::move(held));
    heldSamples_ += samples;
    dm_.limits_.Restart().NoteRecord(pendingWave_.time.sec);
}

void OscStream::writeHeldWaves()
{
    // Those the hold had no room for are this measurement's, not written: told at its stop.
    countNotWritten(std::exchange(heldRefused_, 0));
    if (heldWaves_.empty())
        return;
    // Their hits went ahead of every other record into the data file, which could not take
    // them: a waveform of a hit no file holds is none this file takes.
    if (dm_.stream_.Sealed()) {
        giveUpHeldWaves();
        return;
    }
    std::vector<HeldWave> held;
    held.swap(heldWaves_);
    heldSamples_ = 0;
    if (dm_.dontWriteSdo_)
        return;
    for (std::size_t i = 0; i < held.size(); ++i) {
        HeldWave& h = held[i];
        if (!appendWave(h.wave, h.samples.data())) {
            countNotWritten(held.size() - i);
            return;
        }
        noteWritten(h.wave, h.wave.position());
        oscSaved_ = false;
        oscWritten_ = oscWritten_ + 1;
    }
    const std::uint32_t before = oscWritten_ - 1;
    dm_.callKernel([&] { dm_.kernel_->N_UpdateSDONum(before); });
}

void OscStream::giveUpHeldWaves()
{
    // Their hits came before the modules' stop that told the losses of the measurement they
    // were sent in, and the measurement they were held for never counts them: told here, once.
    const std::uint64_t givenUp = heldWaves_.size() + std::exchange(heldRefused_, 0);
    heldWaves_.clear();
    heldSamples_ = 0;
    if (givenUp != 0)
        dm_.logText(plat::format(text(dataman_ids::HELD_WAVES_NOT_WRITTEN), std::to_string(givenUp)));
}

void OscStream::DropHeldWaves()
{
    giveUpHeldWaves();
    cut_ = false;
    cutAll_ = false;
    cutTimes_.clear();
}

void OscStream::EndCut()
{
    cut_ = false;
    cutAll_ = false;
    cutTimes_.clear();
    if (oscFile_ != nullptr)
        writeHeldWaves();
    else
        DropHeldWaves();
}

// ---- Start ----

void OscStream::clearWatchTimes()
{
    for (int watch = 0; watch < 2; ++watch)
        dm_.kernel_->SetWatchTime(watch, TAG_AETIME{0, 0});
}

int OscStream::QueryStart()
{
    // The waveforms held for this measurement, if any, stay until its file comes.
    cut_ = false;
    cutAll_ = false;
    cutTimes_.clear();
    wavePending_ = false;
    oscNext_ = false;
    oscPrev_ = false;
    oscWritten_ = 0;
    recentWaves_.clear();
    writeFailed_ = false;
    wavesInFlight_ = false;
    fileKeptAtStop_ = false;
    wavesNotWritten_ = 0;
    recordingChannel_ = -1;
    pendingWave_ = TAG_SDO_WAVE{};
    if (!oscBuffer_.Allocate(oscSize_)) {
        dm_.callKernel([&] {
            dm_.kernel_->MemFailed(text(dataman_ids::SDO_BUFFER_FAILED), 2 * std::size_t{oscSize_});
        });
        dm_.log(dataman_ids::SDO_FRAMES_FAILED);
        return 0;
    }
    oscFile_ = nullptr;
    const std::uint32_t channels = dm_.hardware_->GetMaxChannel();
    if (!dm_.dontWriteSdo_ && channels > 0) {
        try {
            oscChannels_.assign(channels, OscChannelState{});
        } catch (const std::bad_alloc&) {
            oscChannels_.clear();
            dm_.callKernel([&] {
                dm_.kernel_->MemFailed(text(dataman_ids::OSC_FLAG_BUFFER_FAILED),
                                   channels * kOscChannelBytes);
            });
            dm_.log(dataman_ids::OSC_FLAG_FAILED);
            return 0;
        }
        for (OscChannelState& channel : oscChannels_) {
            channel.record = true;
            channel.pending = true;
        }
    }
    clearWatchTimes();
    return 1;
}

// ---- Browsing ----

int OscStream::D_LoadOSC(BinaryFile* file, std::uint64_t position, std::uint32_t bufferSize,
                        int reset, int force)
{
    if (!file || !file->isOpen())
        return 0;
    std::lock_guard guard(dm_.lock_);
    if (bufferSize > CDataMan::kLargestFrameSamples) {
        // The size comes from the file's head: more than any frame can have is not trusted,
        // and the buffer is sized by the largest frame the file really holds.
        try {
            bufferSize = largestFrameSamples(*file, position);
        } catch (const FileError& error) {
            dm_.callKernel([&] { dm_.kernel_->ShowFileError(file->path().string(), error.osError()); });
            return 0;
        }
    }
    if (bufferSize != 0) {
        if (!oscBuffer_.Allocate(bufferSize)) {
            dm_.callKernel([&] {
                dm_.kernel_->MemFailed(text(dataman_ids::SDO_BUFFER_FAILED), 2 * std::size_t{bufferSize});
            });
            dm_.log(dataman_ids::SDO_FRAMES_FAILED);
            return 0;
        }
        if (reset) {
            dm_.createAvgStorageLocked();
        } else {
            dm_.BroadcastChecked(HLIST_GDI, QUERYSTART, 0);
            dm_.BroadcastChecked(HLIST_OSC, QUERYSTART, 0);
        }
        clearWatchTimes();
    }
    oscBuffer_.Clear();
    const std::uint32_t before = oscWritten_;
    oscWritten_ = before + 1;
    const std::string path = file->path().string();
    try {
        if (loadWave(*file, position, force != 0))
            return 1;
    } catch (const FileError& error) {
        dm_.callKernel([&] { dm_.kernel_->ShowFileError(path, error.osError()); });
    } catch (const std::exception&) {
        dm_.callKernel([&] { dm_.kernel_->ShowFileError(path, 0); });
    }
    // A waveform that was not shown is not counted.
    oscWritten_ = before;
    return 0;
}

std::uint32_t OscStream::largestFrameSamples(BinaryFile& file, std::uint64_t position)
{
    // Frames follow one another from the first one browsed to the end of the file; the walk
    // stops at the first frame that cannot be whole.
    const std::uint64_t length = file.length();
    std::uint32_t largest = 1;
    TAG_SDO_WAVE wave{};
    while (position <= length && length - position >= sizeof wave) {
        file.seek(position);
        file.readExact(&wave, sizeof wave);
        const std::uint64_t bytes = 2 * std::uint64_t{wave.samples};
        if (wave.samples > CDataMan::kLargestFrameSamples || bytes > length - position - sizeof wave)
            break;
        largest = std::max(largest, wave.samples);
        position += sizeof wave + bytes;
    }
    return largest;
}

bool OscStream::loadWave(BinaryFile& file, std::uint64_t position, bool force)
{
    const std::uint64_t length = file.length();
    TAG_SDO_WAVE wave{};
    file.seek(position);
    file.readExact(&wave, sizeof wave);

    // Channel, input and sample count come from the file: each is checked before it is used.
    TAG_SDO_WAVE old{};
    const std::uint32_t channel = static_cast<std::uint32_t>(wave.channel);
    const std::uint32_t input = static_cast<std::uint32_t>(wave.input);
    if (wave.channel < 0 || channel >= dm_.hardware_->GetMaxChannel() || wave.input < 0 ||
        input >= CDataMan::kOscInputs || !dm_.hardware_->GetOscInput(channel, input, &old)) {
        dm_.logText(plat::format(text(dataman_ids::OSC_FILE_NO_CHANNEL), position, wave.channel,
                             wave.input));
        return false;
    }
    if (wave.samples > oscBuffer_.Capacity()) {
        dm_.logText(plat::format(text(dataman_ids::OSC_FILE_TOO_MANY), position, wave.samples,
                             oscBuffer_.Capacity()));
        return false;
    }
    const std::uint64_t samplesAt = position + sizeof wave;
    const std::uint64_t sampleBytes = 2 * std::uint64_t{wave.samples};
    if (sampleBytes > length - samplesAt) {
        dm_.logText(plat::format(text(dataman_ids::OSC_FILE_PAST_END), position));
        return false;
    }
    if (sampleBytes != 0)
        file.readExact(oscBuffer_.Data(), static_cast<std::size_t>(sampleBytes));

    // The waveform is whole: only now does it change the channel's settings and the windows.
    pendingWave_ = wave;
    dm_.hardware_->SetOscInput(channel, input, wave);
    if (force || layoutDiffers(old, wave)) {
        dm_.BroadcastChecked(HLIST_GDI, QUERYSTART, 0);
        dm_.BroadcastChecked(HLIST_OSC, QUERYSTART, wave.group);
        if (old.group != wave.group)
            dm_.BroadcastChecked(HLIST_OSC, QUERYSTART, old.group);
    }
    announceWave(channel, input, 1, wave, wave.time);
    oscNext_ = length - (samplesAt + sampleBytes) >= 2;
    oscPrev_ = oscWritten_ > 1;
    return true;
}
