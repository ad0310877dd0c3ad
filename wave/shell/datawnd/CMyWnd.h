#pragma once

#include <QPointer>
#include <QWidget>

#include <array>
#include <string>

#include "common/GdiTypes.h"
#include "wave/shell/datawnd/panes/IDataWindowHost.h"

class CPlotWnd;
class CWaveAxisWnd;
class QMdiArea;
class QMdiSubWindow;
class QPainter;
struct DataWindowContext;

// The base of every data window: an MDI child holding one plot between an X scale (below)
// and a Y scale (left). It keeps the plot's range and the scales' ranges in step (the
// scales' echo of a range it pushes is ignored), answers the zoom commands, switches its
// captions, and renders itself (caption, scales, plot) into a picture for the clipboard and
// for printing. The user cannot close it: it lasts as long as the main window.
class CMyWnd : public QWidget, public IDataWindowHost {
    Q_OBJECT
public:
    // Where RenderImage put its parts, for the printout's checks.
    struct RenderLayout {
        QRect caption;
        QRect xStrip;
        QRect yStrip;
        QRect plot;
    };

    explicit CMyWnd(DataWindowContext* context);
    ~CMyWnd() override;

    // Creates the MDI child in mdi with its plot and scales; the range (left = x minimum,
    // top = y maximum, right = x maximum, bottom = y minimum) defaults to x -200..200 and
    // y -2048..2048.
    bool Create(const std::string& title, QMdiArea* mdi, const GdiRect* range = nullptr);

    void SetRange(int xMin, int yMax, int xMax, int yMin, bool keepXScale) override;
    void SetAxisRange(bool isX, int low, int high) override;
    void ZoomToSelection(bool x, bool y);
    void ResetScale(bool x, bool y);
    void LayoutChildren(bool plotOnly) override;
    void SetBkColor(COLORREF colour) override;
    void ApplyScaleColors() override;
    void ApplyPlotBkColor() override;
    void ApplyPlotLineColor() override;
    // Draws caption, scales and plot into area of the painter's device; the screen layout
    // stays as it was. False without a painter or area.
    bool RenderImage(QPainter* painter, const QRect* area) override;
    const RenderLayout& LastRender() const { return m_lastRender; }

    QWidget* HostWidget() override { return this; }
    CPlotWnd* Plot() const override { return m_pPlot; }
    CWaveAxisWnd* XScale() const override { return m_pXScale; }
    CWaveAxisWnd* YScale() const override { return m_pYScale; }
    QMdiSubWindow* SubWindow() const { return m_pSub; }
    DataWindowContext* Context() const override { return m_pContext; }
    int FileIndex() const override { return m_nFile; }
    void SetFileIndex(int f) { m_nFile = f; }
    bool ShowsSignal() const override { return m_bShowsSignal; }
    void SetShowsSignal(bool on) { m_bShowsSignal = on; }

    void SetCaptions(const std::array<std::string, 7>& captions) { m_captions = captions; }
    const std::string& Caption(int i) const { return m_captions[static_cast<std::size_t>(i)]; }
    void SetCaption(const std::string& text);
    std::string CaptionText() const override;
    // The oscillogram switches between its ADC and µV captions.
    void ShowUnitsCaption(bool microvolts) override;

    // Commands of the frame's menu: toggle the X or Y scale.
    void OnToggleScale(bool x);

    // The size a cascade of the frame's windows gives each: two thirds of the frame's area,
    // so that a cascaded graph can still be read.
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    DataWindowContext* m_pContext;
    CPlotWnd* m_pPlot = nullptr;
    CWaveAxisWnd* m_pXScale = nullptr;
    CWaveAxisWnd* m_pYScale = nullptr;

private:
    bool m_bRangeGuard = false;
    bool m_bShowsSignal = false;
    bool m_bDestroying = false;
    int m_nFile = 0;
    COLORREF m_crBack;
    std::array<std::string, 7> m_captions;
    QMdiSubWindow* m_pSub = nullptr;
    RenderLayout m_lastRender;
};
