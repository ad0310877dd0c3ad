/*
 * Stands in for the frame's file host and keeps what it is told in vectors, so that a test can
 * look at the failures afterwards instead of meeting a message box.
 */
#pragma once

#include "main/datafiles/SorvikStrings.h"
#include "main/datafiles/IFrameFileHost.h"
#include "platform/StringTable.h"
#include "platform/FileError.h"

#include <string>
#include <utility>
#include <vector>

// The frame's file host of the tests: every message is recorded.
class RecordingFileHost : public IFrameFileHost {
public:
    std::vector<std::uint32_t> errors;
    std::vector<int> fileErrors;
    std::vector<std::pair<std::string, std::size_t>> memFailed;

    void ErrMsg(std::uint32_t stringId) override { errors.push_back(stringId); }
    // Only the cause of the error is kept; the text that comes with it is dropped.
    void ShowFileError(const std::string&, const FileError& error) override { fileErrors.push_back(error.cause()); }
    // Notes the request that failed and answers 0 each time, without asking anyone.
    int MemFailed(const std::string& label, std::size_t bytes) override
    {
        memFailed.emplace_back(label, bytes);
        return 0;
    }
    std::uint32_t GetContrVersion() override { return 77; }
    std::string Text(std::uint32_t id) override { return sorvikStrings().get(id); }
};
