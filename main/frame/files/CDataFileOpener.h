#pragma once

#include "main/frame/files/IDataFileHost.h"

#include <cstdint>
#include <string>

// Opens a recorded data file for review, continues a paused reading, and replays it through
// the kernel. The header dialog is shown from a detached reading of the file: the kernel's
// configuration changes only once the operator confirmed, so a cancelled opening changes
// nothing.
class CDataFileOpener {
public:
    explicit CDataFileOpener(IDataFileHost& host);

    // 1 when the file was read (or its reading paused), 0 when it was refused or cancelled.
    int LoadDataFile(const std::string& path, int continueReading, int fromOscFile);

    const std::string& DataFileName() const { return dataFileName_; }
    std::uint64_t DataPos() const { return dataPos_; }
    DataOpenOptions options;

private:
    IDataFileHost& host_;
    std::string dataFileName_;
    DataOpenRequest lastRequest_;
    std::uint64_t dataPos_ = 0;
};
