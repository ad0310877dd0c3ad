#pragma once

#include "main/graphs/model/BufferStore.h"
#include "main/graphs/model/GraphRecords.h"

#include <cstdint>
#include <memory>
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
    CLoadLinesDlg* Dialog() const { return m_dialog.get(); }

    // The dialog's table applied: the record, the points and their range, the report, the
    // windows.
    void SetLoadLines(const CLoadLinesDlg& dialog);
    const AdditionalLineSettings& Settings() const { return m_settings; }
    const std::vector<PointI>& Points() const { return m_points; }
    std::int32_t Minimum() const { return m_min; }
    std::int32_t Maximum() const { return m_max; }

private:
    CMainApp& m_app;
    CMainFrame& m_frame;
    FrameGraphDialogs& m_dialogs;
    std::unique_ptr<CLoadLinesDlg> m_dialog;
    AdditionalLineSettings m_settings{};
    std::vector<PointI> m_points;
    std::int32_t m_min = 0;
    std::int32_t m_max = 0;
};
