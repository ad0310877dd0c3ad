#include "main/frame/measurement/CNewMeasurement.h"

#include "common/CfgText.h"
#include "main/datafiles/FileHeadLayout.h"
#include "main/frame/measurement/EmptyFileClose.h"
#include "main/frame/measurement/FileNaming.h"
#include "main/frame/measurement/HeaderPathLimit.h"
#include "main/frame/measurement/INewMeasHost.h"
#include "main/frame/measurement/MeasurementStrings.h"
#include "main/frame/services/FileCounters.h"
#include "platform/BinaryFile.h"
#include "platform/FileError.h"
#include "platform/Format.h"
#include "platform/StringTable.h"
#include "platform/UserPrompt.h"

#include <filesystem>
#include <system_error>

namespace {

// Opens the file and closes it at once: whether the name can be used at all, and what
// stands in the way when not. An existing file is not emptied by the trial.
std::optional<FileError> CreateFailure(const std::string& name)
{
    try {
        BinaryFile probe(name, BinaryFile::Mode::Append);
        return std::nullopt;
    } catch (const FileError& error) {
        return error;
    }
}

} // namespace

int CNewMeasurement::FreeNumber(const std::string& base, int counter, const std::string& extension)
{
    // Bounded: a folder where every number is taken leaves the last one tried, whose creation
    // then says why.
    constexpr int kNumbersTried = 1000;
    for (int tried = 0; tried < kNumbersTried; ++tried) {
        const std::string name = FileNaming::NumberedName(base, counter, extension);
        std::error_code error;
        if (!BinaryFile::IsRecordedInto(name) && !std::filesystem::exists(name, error) && !error)
            break;
        ++counter;
    }
    return counter;
}

std::unique_ptr<BinaryFile> CNewMeasurement::CreateRestartFile(const std::string& name)
{
    // Never under a cut name: that would be another file than the one named, or the one just
    // closed, emptied.
    if (const std::string refusal = HeaderPathLimit::Refusal(name, strings_); !refusal.empty()) {
        host_.ShowError(refusal);
        return nullptr;
    }
    try {
        // Held as this measurement's recording until it is closed.
        return std::make_unique<BinaryFile>(name, BinaryFile::Mode::Record);
    } catch (const FileError& error) {
        host_.ShowFileError(name, error);
        return nullptr;
    }
}

std::string CNewMeasurement::CreateQuestion(const std::string& name, const FileError& error) const
{
    // A folder that is not there is an invalid path; anything else (a read-only file system,
    // no permission) is said in the system's own words.
    if (error.cause() == FileError::fileNotFound || error.cause() == FileError::badPath)
        return plat::format(strings_.get(meas_ids::INVALID_PATH), name);
    return HeaderPathLimit::Failure(name, error, strings_) + strings_.get(meas_ids::CHANGE_IT);
}

CNewMeasurement::CNewMeasurement(INewMeasHost& host, TAG_MEAS_HEADER& header, FileCounters& counters,
                                 const plat::StringTable& strings)
    : host_(host), header_(header), counters_(counters), strings_(strings)
{
}

CNewMeasurement::~CNewMeasurement() = default;

std::optional<std::string> CNewMeasurement::AskAnotherName(const std::string& question, bool osc)
{
    if (host_.AskYesNo(question) != plat::IDYES)
        return std::nullopt;
    return host_.ChooseSaveName(osc);
}

std::unique_ptr<BinaryFile> CNewMeasurement::CreateFile(char* field, int fieldSize, bool osc)
{
    std::string name = ReadCfgUtf8(field, fieldSize);
    // A name chosen after an invalid path is used without the overwrite question.
    bool askOverwrite = true;
    for (;;) {
        // A file is made under exactly the name the header holds: a longer one is refused
        // before anything else is asked about it.
        if (const std::string refusal = HeaderPathLimit::Refusal(name, strings_); !refusal.empty()) {
            const auto chosen = AskAnotherName(refusal + strings_.get(meas_ids::CHANGE_IT), osc);
            if (!chosen)
                return nullptr;
            name = *chosen;
            askOverwrite = true;
            continue;
        }
        // A file another program records into is never offered for overwriting.
        if (BinaryFile::IsRecordedInto(name)) {
            const auto chosen = AskAnotherName(plat::format(strings_.get(meas_ids::FILE_IN_USE), name), osc);
            if (!chosen)
                return nullptr;
            name = *chosen;
            askOverwrite = true;
            continue;
        }
        // An existing file is replaced only when the operator says so.
        if (askOverwrite && std::filesystem::exists(name) &&
            host_.AskOverwrite(plat::format(strings_.get(meas_ids::FILE_EXISTS), name)) != plat::IDYES) {
            const auto chosen = host_.ChooseSaveName(osc);
            if (!chosen)
                return nullptr;
            name = *chosen;
            continue;
        }
        if (const auto failure = CreateFailure(name)) {
            const auto chosen = AskAnotherName(CreateQuestion(name, *failure), osc);
            if (!chosen)
                return nullptr;
            name = *chosen;
            askOverwrite = false;
            continue;
        }
        WriteCfgUtf8(name, field, fieldSize);
        try {
            // Held as this measurement's recording until it is closed.
            return std::make_unique<BinaryFile>(name, BinaryFile::Mode::Record);
        } catch (const FileError& error) {
            // Another program began recording into it since the question: asked again.
            if (error.cause() == FileError::sharingViolation && BinaryFile::IsRecordedInto(name))
                continue;
            host_.ShowFileError(name, error);
            return nullptr;
        }
    }
}

int CNewMeasurement::CreateDataFile()
{
    dataFile = CreateFile(header_.dataFileName, sizeof header_.dataFileName, false);
    return dataFile ? 1 : 0;
}

bool CNewMeasurement::HeadsFit()
{
    // Tried before anything starts, every head: started, the measurement took hits that no
    // file held while the full disk's box was read, and left its files behind, empty or cut.
    if (!dataFile && !oscFile)
        return true;
    if (host_.TryHeads(dataFile.get(), oscFile.get())) {
        // Empty again until the start writes the heads with its start time: a measurement
        // never started still leaves nothing behind.
        for (BinaryFile* file : {dataFile.get(), oscFile.get()}) {
            try {
                if (file != nullptr)
                    file->truncate(0);
            } catch (const FileError&) {
            }
        }
        return true;
    }
    GiveUp();
    return false;
}

void CNewMeasurement::GiveUp()
{
    host_.TakeBackFiles();
    CloseRemoving(dataFile);
    CloseRemoving(oscFile);
    restart.End();
    host_.SetNewMeasFlag(0);
}

int CNewMeasurement::CreateOscFile()
{
    oscFile = CreateFile(header_.oscFileName, sizeof header_.oscFileName, true);
    host_.SetOscWriteFailed(!oscFile);
    return oscFile ? 1 : 0;
}

void CNewMeasurement::ResetSdoHeader()
{
    sdoHeader = TAG_SDO_HDR{};
    sdoHeader.waveBufferSize = host_.OscBufferSize();
    sdoHeader.descriptorSize = file_head::SDO_WAVE_SIZE;
    sdoHeader.din = host_.Din();
}

void CNewMeasurement::FollowNames()
{
    if (dataFile) {
        const auto named = FileNaming::FromPath(dataFile->path().string());
        counters_.BaseDataName = named.base;
        counters_.NumDataFile = named.counter;
    }
    if (oscFile) {
        const auto named = FileNaming::FromPath(oscFile->path().string());
        counters_.BaseSDOName = named.base;
        counters_.NumSDOFile = named.counter;
    }
}

void CNewMeasurement::CloseEmptyFiles()
{
    if (dataFile || oscFile)
        host_.TakeBackFiles();
    CloseDroppingEmpty(dataFile);
    CloseDroppingEmpty(oscFile);
}

int CNewMeasurement::PrepareFiles()
{
    restart.End();
    oscRecordWanted = false;
    // Only a limit's restart records from its start: a restart given up before its start
    // (a stop, a file opened) leaves nothing that switches the next measurement's recording.
    oscRecordAtStart = false;
    // The files of a measurement prepared before and never started go first (removed when
    // still empty).
    CloseEmptyFiles();
    WriteCfgUtf8(FileNaming::WithExtension(ReadCfgUtf8(header_.dataFileName, sizeof header_.dataFileName), "qrd"),
                 header_.dataFileName, sizeof header_.dataFileName);
    WriteCfgUtf8(FileNaming::WithExtension(ReadCfgUtf8(header_.oscFileName, sizeof header_.oscFileName), "osc"),
                 header_.oscFileName, sizeof header_.oscFileName);
    if (header_.noDataFile == 0 && CreateDataFile() == 0) {
        host_.SetNewMeasFlag(0);
        return 0;
    }
    host_.ClearLoaded();
    ResetSdoHeader();
    if (header_.noOscData == 0 && CreateOscFile() == 0) {
        host_.SetNewMeasFlag(0);
        return 0;
    }
    FollowNames();
    host_.NewMeas(0, 0);
    return 1;
}

CNewMeasurement::NextNames CNewMeasurement::NameNextFiles()
{
    // Nobody may be there to answer: a name another program records into, or one an earlier
    // file has, is passed over for the next number, never asked about with the modules
    // stopped.
    if (header_.noDataFile == 0)
        counters_.NumDataFile = FreeNumber(counters_.BaseDataName, counters_.NumDataFile, strings_.get(10600));
    if (header_.noOscData == 0)
        counters_.NumSDOFile = FreeNumber(counters_.BaseSDOName, counters_.NumSDOFile, strings_.get(10610));
    NextNames next{FileNaming::NumberedName(counters_.BaseDataName, counters_.NumDataFile, strings_.get(10600)),
                   FileNaming::NumberedName(counters_.BaseSDOName, counters_.NumSDOFile, strings_.get(10610))};
    // The header names the files as they are made; a name it cannot hold is never cut into
    // it (that file is not made).
    if (HeaderPathLimit::Fits(next.data))
        WriteCfgUtf8(next.data, header_.dataFileName, sizeof header_.dataFileName);
    if (HeaderPathLimit::Fits(next.osc))
        WriteCfgUtf8(next.osc, header_.oscFileName, sizeof header_.oscFileName);
    return next;
}

int CNewMeasurement::Restart()
{
    // Nothing the stop or the files wait for (the modules' stop, a file error's box) lets
    // another stop, restart or start in before this one has ended.
    const RestartSequence::Transition transition(restart);
    restart.Begin();
    const int sdoState = host_.GetSdoState();
    // The waveforms are recorded as the measurement recorded them: also when a full disk
    // ended their recording in the file before, which is no reason for the next to hold none.
    oscRecordAtStart = host_.OscRecording() || (oscRecordWanted && host_.DiskFull());
    host_.StopForRestart();
    // The markers the stop put in the measurement (a stage it interrupted) are its own, and
    // its files were completed with them; the next one numbers its markers from 0.
    host_.ClearTimeMarkersAll();
    const NextNames next = NameNextFiles();
    // A measurement that records its data never goes on without a file: one that cannot be
    // made (its failure told once), or whose heads do not fit (a full disk), leaves the system
    // stopped, as a failed head at a start does, and no file behind.
    if (header_.noDataFile == 0) {
        dataFile = CreateRestartFile(next.data);
        if (!dataFile) {
            restart.End();
            host_.SetNewMeasFlag(0);
            return 0;
        }
    }
    host_.ClearLoaded();
    ResetSdoHeader();
    if (header_.noOscData == 0) {
        oscFile = CreateRestartFile(next.osc);
        host_.SetOscWriteFailed(!oscFile);
        if (!oscFile) {
            CloseEmptyFiles();
            restart.End();
            host_.SetNewMeasFlag(0);
            return 0;
        }
    }
    if (!HeadsFit())
        return 0;
    // Marked before the kernel is handed the restart: its start may be asked for at once.
    restart.Prepared(sdoState);
    host_.NewMeas(1, sdoState);
    host_.RestartedClock();
    host_.SetNewMeasFlag(1);
    return 1;
}
