#pragma once

#include "main/graphs/AxisState.h"
#include "main/graphs/CMyWnd.h"
#include "main/view3d/model/View3DPageConfig.h"

#include <QRect>

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class C3DAxis;
class C3DGraphWnd;
struct GraphEnvironment;

// The MDI window every 3-D view of the program lives in: one view filling its client area and
// the view's three axes, with the page protocol of the main window (per page the view's display
// state, the placement and the three axis states, a 441-byte record). The dependence,
// histogram and location model windows derive from it; their owners keep the page records.
class C3DFrameWnd : public CMyWnd {
    Q_OBJECT
public:
    static constexpr unsigned kPageConfigSize = 441;
    static_assert(kPageConfigSize == View3DPageConfig::kSize);
    // The window's own command: the view's properties.
    static constexpr int ID_SETUP_WINDOW = 32804;
    // What the window shows (the view's model kind follows from it).
    enum ModelKind : int {
        kVessel = 2,
        kSphere = 3,
        kBottom = 4,
        kDataBox = 5,
        kPicture = 7,
        kCone = 8,
    };

    explicit C3DFrameWnd(GraphEnvironment& env, QWidget* parent = nullptr);
    ~C3DFrameWnd() override;

    // Makes the view and its axes for the model kind; the picture's argument is also the
    // window type. rect: the view's place (none: the whole client area). A window made by its
    // owner joins the main window's list through CMainFrame::AdoptWindow; the owner keeps its
    // page records (GetPageConfig / SetPageConfig).
    bool Create(const std::string& title, int modelKind, int modelArgument, const QRect* rect = nullptr);
    // Reads a model mesh into the view.
    void LoadModel(const std::filesystem::path& path);
    // After a recalculation: the automatic axes take the ranges (a logarithmic axis starts at
    // 1 at least; the caller's minima are raised with it).
    void ApplyAutoRanges(std::int32_t minima[3], const std::int32_t maxima[3]);

    C3DGraphWnd* Graph() const { return m_graph; }
    C3DAxis* Axis(int index) const { return m_axes.at(std::size_t(index)).get(); }

    // The scale commands (X, Y, Z) and the set-up command.
    void OnCommand(int id);
    bool CommandEnabled(int id) const;
    bool CommandChecked(int id) const;

    // --- CMyWnd ----------------------------------------------------------------------------
    bool SetPageConfig(const void* record, std::size_t size, int page, bool minimizeAllowed) override;
    bool GetPageConfig(void* record, std::size_t size, int page) override;
    void RestorePage(int page) override;
    bool StorePage(int page) override;
    unsigned GetPageConfigSize() const override { return kPageConfigSize; }
    void ZoomIn(bool x, bool y) override;
    void ZoomOut() override;
    void ResetZoom() override;
    void EndMouseMode() override {}
    bool Draw(QPainter& painter, const QRect& rect, bool print) override;
    bool SetRange(std::int32_t, std::int32_t, std::int32_t, std::int32_t, bool) override { return false; }
    void SetClearAllowed(bool on) override;
    void ApplyGeneralParams() override;
    bool OnWindowCommand(int id) override;
    bool WindowCommandUi(int id, bool* enabled, bool* checked) const override;

protected:
    // A post-processing window: the data box, on the kernel's graph list.
    bool CreateDataWindow(const std::string& title);
    // Every axis back to an automatic range with its divisions fixed.
    void ResetAxes();
    // The window's own refresh, drawn after the block that asked for it.
    void PostRefresh(std::uintptr_t code);
    // The kernel's display changes a data window takes: the shown channels, the channels'
    // colours, the axes' colours, the background.
    void ApplyDisplayCode(std::uintptr_t code);
    void ResizePageTables(int count) override;
    void SavePageTables() override;
    void CopyPageTables(const std::vector<std::pair<int, int>>& pairs) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    GraphEnvironment& m_env;

private:
    struct PageTables {
        std::vector<View3DPageState> states;
        std::array<std::vector<AxisState>, 3> axes;
    };

    void OnActivated(bool active);

    QWidget* m_client = nullptr;
    C3DGraphWnd* m_graph = nullptr;
    std::array<std::unique_ptr<C3DAxis>, 3> m_axes;
    PageTables m_tables;
    PageTables m_saved;
};
