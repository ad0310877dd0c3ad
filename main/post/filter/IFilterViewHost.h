#pragma once

#include "main/post/filter/engine/FilterRegion.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

class CFileHeaderChecker;
class CFilterSetList;
class IFilterServices;

// What a data-file view needs of the main frame that opened it: the kernel's services, the
// file prompts, the recent filter sets and their files, the region the operator closed in a
// graph, the project tree, and the main window's own opening of data and waveform files.
class IFilterViewHost {
public:
    virtual ~IFilterViewHost() = default;

    virtual IFilterServices& Services() = 0;
    virtual const CFileHeaderChecker& Checker() = 0;
    // The program's file dialog: open or save (asking before an existing file is replaced);
    // the filter "text|pattern|...||". False when the operator cancelled.
    virtual bool PromptFile(std::filesystem::path& path, bool open, const std::string& filter,
                            const std::string& extension) = 0;
    virtual CFilterSetList& RecentFilterSets() = 0;
    // Writes the recent sets into a file the operator names.
    virtual void SaveFilterFile() = 0;
    // Reads a filters file (empty: the operator names it) into the recent sets; 1 when read.
    virtual int LoadFilterFile(const std::filesystem::path& path) = 0;
    // The kernel's export settings, whose group 5 holds the view's columns; may be null.
    virtual std::uint8_t* ExportRecord() = 0;
    // The unit of lengths (0 mm to 3 m).
    virtual int LengthUnit() = 0;
    // The region the operator closed in the active graph window, with that window's title.
    virtual std::optional<FilterRegion> ActiveRegion() = 0;
    // A file made from another joins the open project beside it.
    virtual void AddFileBeside(const std::filesystem::path& file, const std::filesystem::path& beside) = 0;
    // The main window opens a data file as its current one.
    virtual void OpenDataFile(const std::filesystem::path& path) = 0;
    // The main window shows wave `index` (from 0) of a waveform file; non-zero when shown.
    virtual int LoadNumOSC(const std::filesystem::path& osc, std::uint32_t index, int showWindow) = 0;
    // The view has loaded a file (closing 0) or is closing (1); delivered after the view's
    // own handling, as a posted message is.
    virtual void FilterViewChanged(int viewNumber, int closing) = 0;
};
