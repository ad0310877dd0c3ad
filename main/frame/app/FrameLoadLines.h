#pragma once

#include "main/graphs/model/BufferStore.h"
#include "main/graphs/model/GraphRecords.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CLoadLinesDlg;
class CMainApp;
class CMainFrame;
class CommandHandlers;
class FrameGraphDialogs;

// "Additional lines": the load lines dialog, shown by its command and kept while the frame
// lives; an applied table becomes the frame's load line (a settings record and integer
// points), is reported with its range, and is handed to every time window.
class FrameLoadLines {
public:
    FrameLoadLines(CMainApp& app, CMainFrame& frame, FrameGraphDialogs& dialogs);
    ~FrameLoadLines();

    void RegisterCommands(CommandHandlers& handlers);
    // Shows the dialog (made on first use), restored when it was minimised or hidden.
    void OnAdditionalLines();
    // A load-line file of a project: read into the dialog and applied at once (edit false), or
    // shown in the dialog with its lines (edit true).
    void OpenLoadingFile(const std::filesystem::path& path, bool edit);
    // A new project's load-line file: the table is emptied, the line leaves the windows and
    // the empty table is written. True when the file was written.
    bool SaveLoadingFile(const std::filesystem::path& path);
    CLoadLinesDlg* Dialog() const { return m_dialog.get(); }

    // A table as the load lines dialog hands it over: whole times, values already multiplied
    // by 10 to the exponent, and the line's attributes.
    struct Table {
        std::vector<std::int32_t> x;
        std::vector<double> y;
        std::string fileName;
        std::string lineName;
        std::int16_t thickness = 0;
        std::uint32_t colour = 0;
        // The line is shown; also whether the table read is reported.
        bool shown = false;
        double exponent = 0;
    };

    // The dialog's table applied.
    void SetLoadLines(const CLoadLinesDlg& dialog);
    // The record, the points (values truncated toward zero) and their range, the report, the
    // windows.
    void ApplyLoadLines(const Table& table);
    const AdditionalLineSettings& Settings() const { return m_settings; }
    const std::vector<PointI>& Points() const { return m_points; }
    std::int32_t Minimum() const { return m_min; }
    std::int32_t Maximum() const { return m_max; }

    // A line was applied on: the locally-dynamic criterion relates the loaded data file to
    // it again; may be empty.
    std::function<void()> lineApplied;

    // The configuration's block of the load line's settings record.
    static constexpr std::uint32_t CFG_BLOCK_LOAD_LINES = 252;

private:
    // The dialog, made hidden on first use.
    CLoadLinesDlg& MadeDialog();
    // The record from the configuration (the points start empty); a record the graphs'
    // additional-line dialog wrote goes to the windows at once.
    void RestoreState();
    void SaveState();

    CMainApp& m_app;
    CMainFrame& m_frame;
    FrameGraphDialogs& m_dialogs;
    std::unique_ptr<CLoadLinesDlg> m_dialog;
    AdditionalLineSettings m_settings{};
    std::vector<PointI> m_points;
    std::int32_t m_min = 0;
    std::int32_t m_max = 0;
    int m_stateOwner = 0;
    // The record as last read or written: an unchanged one is not written again.
    std::vector<std::uint8_t> m_restoredBlock;
};
