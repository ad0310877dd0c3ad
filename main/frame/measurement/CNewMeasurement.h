#pragma once

#include "common/TagMeasHeader.h"
#include "common/TagSdoHdr.h"
#include "main/frame/measurement/RestartSequence.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class BinaryFile;
class FileError;
class FileCounters;
class INewMeasHost;

namespace plat {
class StringTable;
}

// The files of a new measurement: their names from the naming scheme or the operator, their
// creation with the overwrite and invalid-path questions, the counters that follow the names
// the files really got, and the restart with new files at a kernel limit.
class CNewMeasurement {
public:
    CNewMeasurement(INewMeasHost& host, TAG_MEAS_HEADER& header, FileCounters& counters,
                    const plat::StringTable& strings);
    ~CNewMeasurement();

    std::unique_ptr<BinaryFile> dataFile;
    std::unique_ptr<BinaryFile> oscFile;
    TAG_SDO_HDR sdoHeader{};
    bool oscRecordAtStart = false;
    // The operator's OSC Record is on: a full disk that ends the recording does not change
    // that, and the next files of a restart record waveforms again.
    bool oscRecordWanted = false;
    // A limit's restart from its stop to the start of its files (awaiting the start once the
    // kernel has its new measurement: until then the new files are about to be the kernel's),
    // and the gate of every start, stop and restart.
    RestartSequence restart;

    // The files of the operator's measurement after the dialog: extensions, the data file,
    // the oscilloscope block, the waveform file, base names and counters, the kernel's new
    // measurement. 1 when prepared; 0 leaves it unprepared (the kernel's flag cleared).
    int PrepareFiles();
    // The kernel's restart at a limit: stop, the next free names (passing over those of
    // earlier files and those another program records into), the files, the kernel restarts
    // by itself; no question is asked. 1 when prepared; 0 leaves the system stopped, its
    // failure told.
    int Restart();

    int CreateDataFile();
    int CreateOscFile();
    // Whether the files take their heads (a full disk); when not, the failure told, the
    // measurement is given up (GiveUp).
    bool HeadsFit();
    // A measurement whose heads did not fit, its failure told: the kernel lets go of the files
    // (what it held for them told as not written), they go from the disk whatever they got, a
    // restart ends, and the kernel's new-measurement flag is cleared.
    void GiveUp();

    // Base name and counter of each open file from the path it really got.
    void FollowNames();
    // Closes the files still open from before; an empty one is removed from disk.
    void CloseEmptyFiles();

private:
    std::unique_ptr<BinaryFile> CreateFile(char* field, int fieldSize, bool osc);
    // The question (a string with the name) answered Yes, then the save dialog: the name
    // chosen, or nothing.
    std::optional<std::string> AskAnotherName(const std::string& question, bool osc);
    // The question after a failed trial of the name: what stands in the way, "Change it?".
    std::string CreateQuestion(const std::string& name, const FileError& error) const;
    void ResetSdoHeader();
    // The counter from `counter` on whose numbered name is free: no file has it, no
    // measurement records into it.
    static int FreeNumber(const std::string& base, int counter, const std::string& extension);
    // A restart's file under its name, without a question; a failure (also a name the header
    // cannot hold whole) is told once.
    std::unique_ptr<BinaryFile> CreateRestartFile(const std::string& name);
    struct NextNames {
        std::string data, osc;
    };
    // The restart's next data and waveform names, counted on from the base names past those
    // taken, into the header where it holds them.
    NextNames NameNextFiles();

    INewMeasHost& host_;
    TAG_MEAS_HEADER& header_;
    FileCounters& counters_;
    const plat::StringTable& strings_;
};
