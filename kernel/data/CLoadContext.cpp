/*
 * Frames every pass over a data file. Run refuses a nested loader, takes the data manager's lock,
 * allocates the reader, opens the deferred statistics and hands a Pass to the body, which can pull
 * its records through ReadToEnd. A hit's recorded values are counted at once, while its conversion
 * by the hardware model waits in deferred_ as long as that is active. Settle brings those
 * conversions up to date and drops the cached kernel options and energy modes, so anything derived
 * from settings holds only between two Settles.
 */
#include "kernel/data/CLoadContext.h"

#include "kernel/data/CDataMan.h"
#include "kernel/data/DataManStrings.h"
#include "kernel/data/IDataHardware.h"
#include "kernel/data/IDataKernel.h"
#include "kernel/data/LoadedRecord.h"
#include "platform/BinaryFile.h"
#include "platform/Clock.h"
#include "platform/StringTable.h"

#include <mutex>

namespace {

// Marks a loader as running for the lifetime of the object.
class LoaderEntry {
public:
    // Only a reference is kept, so the flag must outlive this object.
    explicit LoaderEntry(bool& running) : running_(running) { running_ = true; }
    ~LoaderEntry() { running_ = false; }
    // A copy would clear the flag at the first destruction, while the loader still runs.
    LoaderEntry(const LoaderEntry&) = delete;
    LoaderEntry& operator=(const LoaderEntry&) = delete;

private:
    bool& running_;
};

} // namespace

// Swallows a FileError, so that a failed positioning after a completed read does not turn that
// read into an error.
void CLoadContext::LeaveFileAt(BinaryFile& file, std::uint64_t position)
{
    try {
        file.seek(position);
    } catch (const FileError&) {
        // The file stays wherever the failed positioning left it.
    }
}

void CLoadContext::SetReplayClock(const plat::IClock* clock,
                                  std::function<void(std::chrono::nanoseconds)> sleep)
{
    clock_ = clock;
    sleep_ = std::move(sleep);
}

std::unique_ptr<CReplayPacer> CLoadContext::MakePacer() const
{
    const plat::IClock& clock = clock_ ? *clock_ : plat::SystemClock::instance();
    return std::make_unique<CReplayPacer>(clock, sleep_);
}

// On failure the kernel is told the buffer size and Run answers 0 before the statistics or
// passRunning_ are touched.
bool CLoadContext::allocateReader(Pass& pass)
{
    if (pass.reader.Allocate())
        return true;
    dm_.callKernel([&] {
        dm_.kernel_->MemFailed(datamanStrings().get(dataman_ids::READ_BUFFER_FAILED),
                               CDataFileLoader::kBufferBytes);
    });
    return false;
}

void CLoadContext::ReportReadError(const BinaryFile& file, int osError)
{
    const std::string label = file.path().string();
    dm_.callKernel([&] { dm_.kernel_->ShowFileError(label, osError); });
}

// The data manager's lock is held for the whole pass (sends release it); a file error is
// reported once and answered with 0.
int CLoadContext::Run(BinaryFile* file, std::uint32_t coordFlags, const std::function<int(Pass&)>& body)
{
    // A loader that a replay's message pump reached again would read the same storages
    // while the replay holds pointers into them: it is refused.
    if (file == nullptr || loading_)
        return 0;
    // Declared before the lock and the pass, so it is destroyed after them: loading_ turns false
    // only once the reader is gone and the lock released, on every way out.
    LoaderEntry entry(loading_);
    std::unique_lock guard(dm_.lock_);
    Pass pass(*file);
    if (!allocateReader(pass))
        return 0;
    pass.coordFlags = coordFlags;
    optionsStale_ = true;
    deferred_.Begin(hardware_, &hitStats_, &dm_.energy_);
    passRunning_ = true;
    int result = 0;
    try {
        result = body(pass);
    } catch (const FileError& error) {
        // Ending the pass before the report settles the hits added ahead of the error, and
        // passRunning_ is already false when the kernel is called.
        endPass();
        ReportReadError(*file, error.osError());
        return 0;
    }
    endPass();
    return result;
}

void CLoadContext::endPass()
{
    // Must come first, because Settle does nothing once passRunning_ is false.
    Settle();
    deferred_.End();
    passRunning_ = false;
}

void CLoadContext::Settle()
{
    // Only a pass has anything to settle; the flag changes under the data manager's lock,
    // which every caller holds.
    if (!passRunning_)
        return;
    ++settles_;
    deferred_.Settle();
    optionsStale_ = true;
    std::fill(energyModes_.begin(), energyModes_.end(), std::int8_t{-1});
}

void CLoadContext::refreshOptions()
{
    options_.coordStatistics = Kernel().IsCoordStatistics();
    options_.hitMax = Kernel().IsHitMaxOption();
    options_.maxAmp = Kernel().IsMaxAmpOption();
    optionsStale_ = false;
}

int CLoadContext::askEnergyMode(std::uint32_t channel)
{
    // Channel 5 on an empty table grows it to six entries, all still marked as not asked.
    if (channel >= energyModes_.size())
        energyModes_.resize(std::size_t{channel} + 1, -1);
    std::int8_t& mode = energyModes_[channel];
    if (mode < 0) {
        // Modes beyond 0 and 1 all mean a factor of 1.
        const int asked = Hardware().EnergyMode(channel);
        // Folding also keeps a negative answer from being stored as the "not asked" mark, and a
        // large one from overflowing the 8 bits.
        mode = static_cast<std::int8_t>(asked == 0 || asked == 1 ? asked : 2);
    }
    return mode;
}

bool CLoadContext::ReadToEnd(Pass& pass, const std::function<void(const CDataFileLoader::Record&)>& each)
{
    skipped_ = 0;
    CDataFileLoader::Record record;
    while (pass.reader.Next(&record))
        each(record);
    // Added rather than assigned, because the callback may have called CountSkipped during the
    // loop.
    skipped_ += pass.reader.Skipped();
    NoteEnd(pass.reader.Ended());
    if (pass.reader.Ended() == CDataFileLoader::End::ReadError) {
        ReportReadError(pass.file, pass.reader.ReadErrorCode());
        return false;
    }
    LeaveFileAt(pass.file, pass.reader.NextPosition());
    return true;
}

double CLoadContext::factoredEnergy(const TAG_EV_DATA_OUT& hit) const
{
    // Asks the hardware model directly: this const path cannot fill the energyModes_ cache that
    // factoredOf uses.
    return static_cast<double>(HitEnergy(hit)) *
           loaded_record::EnergyFactor(Hardware().EnergyMode(hit.channel), hit.duration, hit.counts);
}

double CLoadContext::EnergyValue(const TAG_EV_DATA_OUT& hit) const
{
    return Hardware().EnergyValue(hit, factoredEnergy(hit));
}

void CLoadContext::convertHit(const TAG_EV_DATA_OUT& hit, double factoredEnergy)
{
    HitValues values;
    Hardware().ConvertHit(hit, factoredEnergy, &values);
    hitStats_.AddConverted(values);
    dm_.energy_.Add(values.energy);
}

void CLoadContext::AddHitRun(HitRun& run, std::uint32_t coordFlags)
{
    hitStats_.AddRecordedRun(run, coordFlags, Options().coordStatistics);
    // Filled before either branch below, since both the deferred and the immediate conversion work
    // from run.factored.
    for (std::size_t i = 0; i < run.count; ++i)
        run.factored[i] = factoredOf(run.channel[i], run.energy[i], run.duration[i], run.counts[i]);
    if (deferred_.IsActive()) {
        deferred_.AddRun(run);
    } else {
        for (std::size_t i = 0; i < run.count; ++i)
            convertHit(run.Hit(i), run.factored[i]);
    }
}
