#pragma once

#include "main/graphs/IGraphDialogHost.h"
#include "main/graphs/ILoadLineSource.h"
#include "main/graphs/IParamChannelKernel.h"

#include <vector>

class CKernel;
class CMainApp;
class CMainFrame;

// What the graph windows' set-up dialog asks of the main window and the kernel: colour and
// file dialogs, the length unit of the settings, the default additional line handed to every
// time window, the graphs' background, and the parameter channels the additional line can
// follow. Installed in the frame's graph environment, so that a window's properties (its
// context menu, or "&Current window") open the dialog. The default additional line is the
// main window's load line, which the locally-dynamic criterion reads.
class FrameGraphDialogs final : public IGraphDialogHost, public IParamChannelKernel, public ILoadLineSource {
public:
    FrameGraphDialogs(CMainApp& app, CMainFrame& frame);

    // --- IGraphDialogHost ------------------------------------------------------------------
    std::optional<COLORREF> ChooseColor(COLORREF initial) override;
    std::optional<std::filesystem::path> PromptFileName(bool open, const std::string& filter,
                                                        const std::string& defaultExt) override;
    int LengthUnitKind() const override;
    void SetDefaultAdditionalLine(const AdditionalLineSettings& settings, const std::vector<PointI>* points,
                                  std::int32_t minY, std::int32_t maxY) override;
    void UpdateWindowsFromData() override;
    void ApplyBackColorToAll(COLORREF colour) override;

    // --- IParamChannelKernel ---------------------------------------------------------------
    int MaxChannel() const override;
    int IsEnableParametChan(int channel) const override;
    std::string ChannelName(int channel) const override;
    std::string ParName(int index) const override;
    int SystemType() const override;
    COLORREF ChannelColor(int channel) const override;
    COLORREF TotalColor() const override;
    void ShowFileError(const std::string& pathUtf8, const FileError& error) override;

    // --- ILoadLineSource -------------------------------------------------------------------
    bool LoadLineShown() const override { return m_line.shown != 0; }
    const std::vector<LoadPoint>& LoadLinePoints() const override { return m_loadPoints; }

    const AdditionalLineSettings& DefaultLine() const { return m_line; }

private:
    CMainApp& m_app;
    CMainFrame& m_frame;
    CKernel& m_kernel;
    AdditionalLineSettings m_line{};
    std::vector<PointI> m_points;
    // The same points as the criterion reads them.
    std::vector<LoadPoint> m_loadPoints;
    std::int32_t m_minY = 0;
    std::int32_t m_maxY = 0;
};
