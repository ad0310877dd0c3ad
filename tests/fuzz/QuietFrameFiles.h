#pragma once

#include "main/datafiles/SorvikStrings.h"
#include "main/datafiles/IFrameFileHost.h"
#include "platform/FileError.h"
#include "platform/StringTable.h"

namespace fuzz {

// The frame as its small settings files see it, with boxes nobody sees.
class QuietFrameFiles final : public IFrameFileHost {
public:
    void ErrMsg(std::uint32_t) override {}
    void ShowFileError(const std::string&, const FileError&) override {}
    int MemFailed(const std::string&, std::size_t) override { return 0; }
    std::uint32_t GetContrVersion() override { return 1; }
    std::string Text(std::uint32_t id) override { return sorvikStrings().get(id); }
};

} // namespace fuzz
