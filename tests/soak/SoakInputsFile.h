#pragma once

#include "SoakCheck.h"

#include <filesystem>
#include <optional>

// What a soak run's check reads besides the files, kept in the run's folder (check-inputs.txt)
// so that a kept run is checked again as it was (soak-operator --check FOLDER): the journals,
// each program's log, journals and lives, the data files the run deleted and the clocks'
// difference. One item a line, its key first.
class SoakInputsFile {
public:
    static constexpr const char* kName = "check-inputs.txt";

    static bool Write(const SoakCheck::Inputs& inputs, const std::filesystem::path& file);
    static std::optional<SoakCheck::Inputs> Read(const std::filesystem::path& file);
};
