#pragma once

#include <cstdint>
#include <filesystem>

class CFileHeaderChecker;
class IFilterServices;
class QWidget;

namespace plat {
class IUserPrompt;
class StringTable;
} // namespace plat

// The options a data file is opened with in a view; the two viewing options are only shown.
struct ViewOpenChoice {
    bool readSettings = false;
    bool openWaves = false;
    std::int32_t showOnline = 0;
    std::int32_t resultOnly = 0;
};

// Before a data file opens in a view: its heads are read and checked, then its header shown
// (its module text from the file's own image, the kernel's configuration untouched) with the
// two opening options to change; "Open OSC waves file" is offered when the waveform file the
// header names is found as the view will look for it. False when the file is refused (the reason shown) or the
// operator declines; on true `choice` holds the options chosen.
bool AskDataFileHeader(const std::filesystem::path& file, IFilterServices& services, const CFileHeaderChecker& checker,
                       const plat::StringTable& strings, plat::IUserPrompt* prompt, QWidget* parent,
                       ViewOpenChoice& choice);
