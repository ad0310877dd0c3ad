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

#include <utility>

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
    const std::string base = systemTitle + strings_.get(meas_ids::DATA_COLLECTION);
    // A measurement that records its data never runs without its file (a restart that could
    // not make one, a stop that closed it before the kernel's start came).
    if (header_.noDataFile == 0 && !files_.dataFile) {
        host_.SetNewMeasFlag(0);
        return;
    }
    // The operator's Start begins nothing that no file would hold; a restart's head was tried
    // before the kernel restarted by itself.
    if (!files_.restartPending && !files_.HeadsFit())
        return;
    host_.StartAcquisition();
    acquiring = true;
    files_.restartPending = false;
    if (onStarted)
        onStarted();
    std::string started = base;
    if (files_.dataFile) {
        if (!host_.WriteDataHead(*files_.dataFile)) {
            // A head the disk cut short is no recording: the file holds nothing else and goes,
            // with the waveform file whose head was still to come.
            CloseRemoving(files_.dataFile);
            CloseRemoving(files_.oscFile);
            StopSystem();
            host_.Message("The file with collected data contains an error");
            return;
        }
        dataFileLength = files_.dataFile->length();
        lastDataPath_ = files_.dataFile->path();
        host_.HandDataFile(files_.dataFile.get());
        started = base + "- " + DataFileName();
        headerAvailable = true;
    }
    title = started;
    host_.SetWindowTitle(title);
    if (files_.oscFile) {
        if (host_.WriteOscHead(*files_.oscFile)) {
            host_.HandOscFile(files_.oscFile.get());
        } else {
            // A full disk cut its head (a restart's heads were tried before the files the
            // measurement under way still wrote took the room): it would be left as a waveform
            // file no reader opens.
            CloseRemoving(files_.oscFile);
            host_.Message("The SDO file with collected data contains an error");
        }
    }
    tStart = tNow = host_.Now();
    if (files_.oscRecordAtStart)
        OnOscRecord();
}

void CMeasurementControl::StopSystem(bool restarting)
{
    if (onStopping)
        onStopping(restarting);
    // Marked before the kernel stops: a limit's restart whose call comes while the stop waits
    // for the modules finds the measurement over and restarts nothing.
    acquiring = false;
    host_.StopAcquisition();
    if (std::exchange(files_.restartPending, false)) {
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
    const bool recording = host_.OscRecording();
    host_.SetOscRecFlag(recording ? 0 : 1);
    if (const auto raised = MeasStopRules::RaisedOscLimit(host_.OscLimit(), host_.OscWritten(),
                                                          header_.oscWavesToRecord))
        host_.SetOscLimit(*raised);
    host_.SetOscRecording(!recording);
    files_.oscRecordAtStart = false;
    files_.oscRecordWanted = !recording;
}
