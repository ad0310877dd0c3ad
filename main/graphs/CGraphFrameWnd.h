#pragma once

#include "main/graphs/AxisState.h"
#include "main/graphs/CMyWnd.h"
#include "main/graphs/model/GraphRecords.h"
#include "main/graphs/model/IGraphFrame.h"

#include <memory>
#include <optional>
#include <vector>

class CAxisWnd;
class CGraphWnd;
struct GraphEnvironment;
class QImage;

// The MDI child that holds one 2-D graph: the plotting window, the X and Y axis windows and,
// while an additional line is shown, a second Y axis. It lays them out, keeps their states
// per page, forwards zoom, range and keys, draws itself onto any painter (printers too) and
// copies itself to the clipboard.
class CGraphFrameWnd : public CMyWnd {
    Q_OBJECT
public:
    static constexpr unsigned kPageConfigSize = 317;
    static constexpr unsigned kGraphConfigSize = 288;

    explicit CGraphFrameWnd(GraphEnvironment& env, QWidget* parent = nullptr);
    ~CGraphFrameWnd() override;

    // Makes the children; range none: x from -200 to 200, y from -2048 to 2048.
    bool Create(const std::string& title, int windowType, const GraphDataRect* range = nullptr);

    CGraphWnd* Graph() const { return m_graph; }
    CAxisWnd* XAxis() const { return m_x; }
    CAxisWnd* YAxis() const { return m_y; }
    CAxisWnd* SecondYAxis() const { return m_y2; }
    // The widget inside the frame that holds the children.
    QWidget* Client() const { return m_client; }
    IGraphFrame& GraphFrame();
    void SetAreaFlag(bool on) { m_areaFlag = on; }
    bool AreaFlag() const { return m_areaFlag; }

    // --- slots -----------------------------------------------------------------------------
    bool SetPageConfig(const void* record, std::size_t size, int page, bool minimizeAllowed) override;
    bool GetPageConfig(void* record, std::size_t size, int page) override;
    bool SetGraphConfig(const void* record, std::size_t size);
    bool GetGraphConfig(void* record, std::size_t size) const;
    void RestorePage(int page) override;
    bool StorePage(int page) override;
    unsigned GetPageConfigSize() const override { return kPageConfigSize; }
    unsigned GetGraphConfigSize() const { return kGraphConfigSize; }
    void ZoomIn(bool x, bool y) override;
    void ZoomOut() override;
    void ResetZoom() override;
    void EndMouseMode() override;
    // Title, axes and the clipped graph onto the painter's rectangle.
    bool Draw(QPainter& painter, const QRect& rect, bool print) override;
    bool SetRange(std::int32_t xMin, std::int32_t yMax, std::int32_t xMax, std::int32_t yMin,
                  bool keepX) override;
    bool IsRegionSelected() const override;

    // --- frame operations ------------------------------------------------------------------
    void Layout();
    void OnAxisRangeChanged(bool horizontal, std::int32_t minimum, std::int32_t maximum);
    // Sets the graph's range along one axis whatever the setting-range flag says.
    void SetAxisRange(bool horizontal, std::int32_t minimum, std::int32_t maximum);
    void SetSecondYRange(std::int32_t maximum, std::int32_t minimum);
    void SetScrollMode(bool on);
    void SetFrameColor(COLORREF colour);
    COLORREF FrameColor() const { return m_frameColor; }
    GraphDataRect GetSelectedArea() const;
    bool AddSecondYAxis(int decimals, double valueFactor, const std::string& name);
    void RemoveSecondYAxis();
    // The client area as a picture (width rounded up to 4, white behind).
    QImage ClientImage();
    // The main window's graph-size (6) and graph-style (11) notifications.
    void OnUpdateGraphSettings(long lParam);
    void OnUpdateGraphStyle();
    // The length unit of the settings changed: the axes show it and the title names it.
    void UpdateLengthUnit();
    void CopyToClipboard();
    GraphPageState PageGraphState(int page) const { return m_graphStates.at(page); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void ResizePageTables(int count) override;
    void SavePageTables() override;
    void CopyPageTables(const std::vector<std::pair<int, int>>& pairs) override;

private:
    class Bridge;
    GraphPageState LiveGraphState() const;
    void ApplyGraphState(const GraphPageState& state);
    void LinkChildren();

    GraphEnvironment& m_env;
    std::unique_ptr<Bridge> m_bridge;
    QWidget* m_client = nullptr;
    CGraphWnd* m_graph = nullptr;
    CAxisWnd* m_x = nullptr;
    CAxisWnd* m_y = nullptr;
    CAxisWnd* m_y2 = nullptr;
    bool m_areaFlag = false;
    COLORREF m_frameColor = RGB(192, 192, 192);
    std::vector<AxisState> m_xStates{1};
    std::vector<AxisState> m_yStates{1};
    std::vector<GraphPageState> m_graphStates{1};
    std::vector<AxisState> m_savedX, m_savedY;
    std::vector<GraphPageState> m_savedGraph;
    bool m_settingRange = false;
    bool m_destroying = false;
};
