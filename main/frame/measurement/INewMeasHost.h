#pragma once

#include <cstdint>
#include <optional>
#include <string>

class BinaryFile;
class FileError;

// What preparing a new measurement's files needs of the kernel and the frame.
class INewMeasHost {
public:
    virtual ~INewMeasHost() = default;

    virtual int GetSdoState() = 0;
    virtual bool OscRecording() = 0;
    // A full disk has ended the files' writing (the waveforms' recording with it).
    virtual bool DiskFull() = 0;
    // The frame's stop of a measurement that the next one follows at once: both files closed
    // with their final headers, counters moved on; whatever ran in it (a calibration stage, a
    // noise-level test) ends with it.
    virtual void StopForRestart() = 0;
    virtual void ClearTimeMarkersAll() = 0;
    // The kernel lets go of the measurement's files, writing first what it holds for them: a
    // file it was handed is never closed under it.
    virtual void TakeBackFiles() = 0;
    virtual void NewMeas(int restart, int osc) = 0;
    virtual void SetNewMeasFlag(int value) = 0;
    // No data or waveform file is held for review any more: the live channels a review set
    // aside are the kernel's again.
    virtual void ClearLoaded() = 0;
    virtual std::uint32_t OscBufferSize() = 0;
    virtual std::uint32_t Din() = 0;
    // After a restart: the elapsed time from now, the view bar and the channel panel.
    virtual void RestartedClock() = 0;

    // Questions and prompts of file creation: Yes/No (plat::IDYES or IDNO), a save dialog
    // (osc: for a waveform file) that gives the chosen name or nothing, a file error.
    virtual int AskYesNo(const std::string& textUtf8) = 0;
    // The question whose Yes empties an existing file: where the answer is not chosen, No.
    virtual int AskOverwrite(const std::string& textUtf8) { return AskYesNo(textUtf8); }
    virtual std::optional<std::string> ChooseSaveName(bool osc) = 0;
    virtual void ShowFileError(const std::string& pathUtf8, const FileError& error) = 0;
    // A file that is not made, and why, where nobody is asked (a restart).
    virtual void ShowError(const std::string& textUtf8) = 0;
    // The new files' heads (either may be null) written as the start will write them, before
    // anything starts; false, the first failure reported, when one cannot be written (a full
    // disk).
    virtual bool TryHeads(BinaryFile* data, BinaryFile* osc) = 0;
    virtual void SetOscWriteFailed(bool failed) = 0;
};
