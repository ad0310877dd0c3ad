#include "main/frame/measurement/CMeasurementControl.h"

#include "common/CfgText.h"
#include "common/TagMeasHeader.h"
#include "main/frame/measurement/CNewMeasurement.h"
#include "main/frame/measurement/EmptyFileClose.h"
#include "main/frame/measurement/IMeasControlHost.h"
#include "main/frame/measurement/MeasStopRules.h"
#include "main/frame/measurement/MeasurementStrings.h"
#include "main/frame/services/FileCounters.h"
#include "platform/BinaryFile.h"
#include "platform/FileError.h"
#include "platform/StringTable.h"

CMeasurementControl::CMeasurementControl(IMeasControlHost& host, CNewMeasurement& files, TAG_MEAS_HEADER& header,
                                         FileCounters& counters, const plat::StringTable& strings)
    : host_(host), files_(files), header_(header), counters_(counters), strings_(strings)
{
}

std::string CMeasurementControl::DataFileName() const
{
    return ReadCfgUtf8(header_.dataFileName, sizeof header_.dataFileName);
}

void CMeasurementControl::OnStart()
{
    // A box or a wait inside the start lets no stop, restart or other start in before it ends.
    const RestartSequence::Transition transition(files_.restart);
    const std::string base = systemTitle + strings_.get(meas_ids::DATA_COLLECTION);
    // A measurement that records its data never runs without its file (a restart that could
    // not make one, a stop that closed it before the kernel's start came).
    if (header_.noDataFile == 0 && !files_.dataFile) {
        host_.SetNewMeasFlag(0);
        return;
    }
    // The heads go first: the modules start only into files that hold them whole, and a full
    // disk's box never stands over a measurement whose hits no file takes.
    if (!WriteHeads()) {
        files_.GiveUp();
        return;
    }
    if (onStarting)
        onStarting();
    // Handed over before the modules start: what a restart carries over (the hits and
    // waveforms after the limit) goes into them before any new hit could reach a limit.
    if (files_.dataFile) {
        dataFileLength = files_.dataFile->length();
        lastDataPath_ = files_.dataFile->path();
        host_.HandDataFile(files_.dataFile.get());
    }
    if (files_.oscFile)
        host_.HandOscFile(files_.oscFile.get());
    host_.StartAcquisition();
    acquiring = true;
    files_.restart.End();
    host_.TakeStartTime();
    if (onStarted)
        onStarted();
    title = base;
    if (files_.dataFile) {
        title = base + "- " + DataFileName();
        headerAvailable = true;
    }
    host_.SetWindowTitle(title);
    tStart = tNow = host_.Now();
    if (files_.oscRecordAtStart)
        OnOscRecord();
}

bool CMeasurementControl::WriteHeads()
{
    // Each failure is told once, by the writer.
    if (files_.dataFile && !host_.WriteDataHead(*files_.dataFile))
        return false;
    if (!files_.oscFile || host_.WriteOscHead(*files_.oscFile))
        return true;
    // The operator's Start begins nothing the waveform file would not hold. A restart's data
    // file, whose head fitted, records on alone (the files the measurement under way wrote
    // took the room after its heads were tried): its waveform file, a head cut short that no
    // reader opens, goes.
    if (!files_.restart.AwaitingStart() || !files_.dataFile)
        return false;
    CloseRemoving(files_.oscFile);
    return true;
}

void CMeasurementControl::StopSystem(bool restarting)
{
    // The final heads' box, or the modules' stop, lets no start or restart in halfway.
    const RestartSequence::Transition transition(files_.restart);
    if (onStopping)
        onStopping(restarting);
    // Marked before the kernel stops: a limit's restart whose call comes while the stop waits
    // for the modules finds the measurement over and restarts nothing.
    acquiring = false;
    host_.StopAcquisition();
    if (files_.restart.Abandon()) {
        // A limit's restart whose files never started: they hold nothing, not even their
        // heads, and go; their names are the next measurement's.
        files_.CloseEmptyFiles();
        title = systemTitle;
        host_.SetWindowTitle(title);
        paused = false;
        return;
    }
    const std::int64_t now = host_.StopTime();
    // The kernel has let go of both files: their final heads, then they are closed.
    host_.RewriteHeads(files_.dataFile.get(), files_.oscFile.get(), now, kernelStop);
    title = systemTitle;
    // A waveform file a full disk cut at the start went: the data file recorded alone, and the
    // next files still share one number.
    const bool oscWent = files_.dataFile && !files_.oscFile && header_.noOscData == 0;
    if (files_.dataFile) {
        try {
            dataFileLength = files_.dataFile->length();
        } catch (const FileError&) {
        }
        files_.dataFile.reset();
        title = systemTitle + "- " + DataFileName();
        ++counters_.NumDataFile;
    }
    if (files_.oscFile) {
        host_.WavesFlushed();
        files_.oscFile.reset();
        ++counters_.NumSDOFile;
    }
    host_.SetWindowTitle(title);
    MeasStopRules::SyncCounters(counters_, header_);
    if (oscWent && counters_.BaseDataName == counters_.BaseSDOName)
        counters_.NumSDOFile = counters_.NumDataFile;
    paused = false;
}

void CMeasurementControl::OnPause()
{
    paused = !paused;
    if (!paused) {
        host_.ContinueAcquisition();
        title = pauseTitle_;
        host_.SetWindowTitle(title);
        return;
    }
    host_.PauseAcquisition();
    pauseTitle_ = title;
    title = pauseTitle_ + strings_.get(meas_ids::SYSTEM_PAUSED);
    host_.SetWindowTitle(title);
    // A pause makes what was recorded so far safe on disk, but only when something is unsaved.
    if (!host_.UnsavedData())
        return;
    if (files_.dataFile) {
        files_.dataFile->flush();
        dataFileLength = files_.dataFile->length();
        host_.DataFlushed(dataFileLength);
    }
    if (host_.UnsavedWaves() && files_.oscFile) {
        try {
            files_.oscFile->flush();
        } catch (const FileError&) {
            host_.SetOscRecording(false);
        }
        host_.WavesFlushed();
    }
}

void CMeasurementControl::OnOscRecord()
{
    // A limit's restart whose files wait for the modules records its waveforms as the
    // measurement before it did, or as the operator switches meanwhile: the start takes the
    // choice up (the kernel's recording switch is off until then).
    if (files_.restart.AwaitingStart()) {
        files_.oscRecordAtStart = !files_.oscRecordAtStart;
        files_.oscRecordWanted = files_.oscRecordAtStart;
        return;
    }
    const bool recording = host_.OscRecording();
    host_.SetOscRecFlag(recording ? 0 : 1);
    if (const auto raised = MeasStopRules::RaisedOscLimit(host_.OscLimit(), host_.OscWritten(),
                                                          header_.oscWavesToRecord))
        host_.SetOscLimit(*raised);
    host_.SetOscRecording(!recording);
    files_.oscRecordAtStart = false;
    files_.oscRecordWanted = !recording;
}
