#pragma once

#include "main/frame/files/IRecoveryHost.h"

#include <cstdint>
#include <filesystem>
#include <vector>

class BinaryFile;

// Checks a recorded data file record by record and, when it finds damage, writes a recovered
// copy holding only the records it could recognise. Damage is an unknown record kind, a known
// kind with another body length, or a record naming a channel the file's configuration does
// not have; the scan steps one byte on after an unknown tag, so the records after a damaged
// stretch are kept. A last record cut short by the end of the file is dropped (and counted as
// damage): nothing is written that was not read whole. The channel count comes from a
// detached reading of the file's configuration image, so the kernel's stays as it was.
class CDataFileRecovery {
public:
    enum class Outcome {
        Failed,     // a file could not be read or written, or its head was refused
        Clean,      // no damage found; nothing written
        Declined,   // damage found, the operator wanted no copy
        Recovered,  // the recovered copy was written
    };

    explicit CDataFileRecovery(IRecoveryHost& host);

    // The command: asks for the source, scans it and offers the copy.
    Outcome OnRecoverDataFile();
    // The same for a source already chosen.
    Outcome Recover(const std::filesystem::path& source);

    std::uint32_t Errors() const { return errors_; }
    std::uint32_t Hits() const { return hits_; }
    std::uint64_t DataFileLength() const { return dataFileLength_; }

private:
    struct Source;
    Outcome ReadHead(BinaryFile& file, Source& source);
    // One pass over the record stream; target is null in the search pass.
    void Pass(BinaryFile& file, const Source& source, BinaryFile* target);
    Outcome SaveCopy(BinaryFile& file, const std::filesystem::path& sourcePath, Source& source);
    void ShowProgress(std::uint64_t position);

    IRecoveryHost& host_;
    std::uint32_t errors_ = 0;
    std::uint32_t hits_ = 0;
    std::uint64_t dataFileLength_ = 0;
    int lastPercent_ = 0;
};
