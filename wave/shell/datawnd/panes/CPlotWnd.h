#pragma once

#include <QCursor>
#include <QImage>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "wave/shell/datawnd/panes/CWaveViewWnd.h"

class CWaveAxisWnd;
struct DataWindowContext;

// The drawing area of every data window: the staircase curve of a signal (kind 0), the bar
// spectrum with its entropy (13), the correlation curve (14) and the time-frequency map
// (15) with its annotations and dispersion overlay. It draws from series the data windows
// fill, follows the mouse with read-outs in the status bar, lets the ends of the spectrum
// and correlation intervals, the overlay's anchors and the map's cross sections be dragged,
// and copies itself to the clipboard.
class CPlotWnd : public CWaveViewWnd {
    Q_OBJECT
public:
    static constexpr int KindSignal = 0;
    static constexpr int KindSpectrum = 13;
    static constexpr int KindCorrelation = 14;
    static constexpr int KindMap = 15;

    // Context-menu commands.
    static constexpr int ID_PROPERTIES = 32803;
    static constexpr int ID_X_SCALE = 32801;
    static constexpr int ID_Y_SCALE = 32802;
    static constexpr int ID_SECOND_Y_SCALE = 32891;
    static constexpr int ID_HIDE = 32817;
    static constexpr int ID_SHOW_SECTIONS = 32799;
    static constexpr int ID_EXPORT = 32791;
    static constexpr int ID_COPY = 32832;

    explicit CPlotWnd(IDataWindowHost* frame);

    void SetKind(int kind) { m_nKind = kind; }
    int Kind() const { return m_nKind; }
    void SetScales(CWaveAxisWnd* x, CWaveAxisWnd* y, CWaveAxisWnd* y2);
    CWaveAxisWnd* AxisX() const { return m_pScaleX; }
    CWaveAxisWnd* AxisY() const { return m_pScaleY; }
    bool SetSeriesCount(int n);
    // The map's cells: `lines` rows of `columns` cells (X the intensity, Y the colour, filled
    // with background), a row never wider than a frame can be.
    bool SetMapSize(int lines, int columns, COLORREF background);
    int MapColumns() const { return m_nMapColumns; }
    int MapRows() const { return static_cast<int>(m_pSeriesY.size() / static_cast<std::size_t>(m_nMapColumns)); }
    void ResetSeries(int v);
    void AllocSectionCurves(int n);
    void FitRange(bool fitY, bool fitX);
    // Draws the plot into area of a picture canvas (pixels).
    void Print(ImageCanvas& canvas, const QRect& area);
    void Draw(GdiCanvas& dc, bool printing) override;
    // The map's cells changed: the cached picture of them is made again on the next paint.
    void MapChanged() { ++m_mapGeneration; }
    // A map cell whose share and colour are worked out when the plot first draws or reads it
    // out: a picture shows a few hundred of a map's columns, and working out the colours of
    // all of them (millions of cells) took longer than computing the map.
    static constexpr std::int32_t kCellPending = -1;
    // The share (percent) and colour of a cell of the map shown, for the pending cells; set
    // by the map window.
    std::function<void(std::size_t row, std::size_t column, std::int32_t& percent, std::int32_t& colour)>
        m_mapCellSource;

    // The copy of the data window as a 16-bit picture of the plot's size, rows padded to
    // 4 pixels; CopyToClipboard puts it on the clipboard.
    QImage CopyImage();
    void CopyToClipboard();

    void OnCommand(int id);
    bool IsCommandEnabled(int id) const;
    bool IsCommandChecked(int id) const;

    // Fed by the data windows.
    int m_nLevelDb = 0;
    double m_dUnitToMicrovolts = 0.0;
    float m_fEntropy = 0.0f;
    int m_nThreshold = 0;
    int m_nFreqExtent = 1000;
    bool m_bShowMain = true;
    bool m_bShowEnvelope = false;
    bool m_bShowSections = false;
    std::int32_t m_nPickT1 = 0;
    std::int32_t m_nPickT2 = 0;
    int m_nCursorLine = 0;
    int m_nCursorSample = 0;
    double m_dOverlayPath = 0.0;
    double m_dOverlayT0 = 0.0;
    std::vector<std::int32_t> m_pSeriesX;
    std::vector<std::int32_t> m_pSeriesY;
    std::vector<std::int32_t> m_pSeriesEnv;
    std::vector<std::int32_t> m_pSections;
    int m_nPoints = 0;
    int m_nMapColumns = 65536;
    // A map window holds a map drawn from the processing manager (not one cleared since).
    bool m_bMapShown = false;

    // Hover and drag state.
    bool m_bOverFirst = false;
    bool m_bOverSecond = false;
    bool m_bOverCorrBegin = false;
    bool m_bOverCorrEnd = false;
    bool m_bOverCrossFreq = false;
    bool m_bOverSection = false;
    bool m_bDragging2 = false;
    bool m_bDragCorr = false;
    std::int32_t m_nDragT1 = 0;
    // The dragged second time, or, while a cross section is hovered or dragged, its index.
    std::int32_t m_nDragT2 = 0;
    // The dragged crossing frequency (kHz) or cross-section position.
    std::int32_t m_nDragValue = 0;

protected:
    void RenderScreen(ImageCanvas& canvas) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct Axes {
        std::int32_t xmin, xmax, ymin, ymax;
    };
    // The range values under the mouse and those within kNear pixels of it.
    struct CursorRange {
        int xlo, xhi, xc, ylo, yhi, yc;
        bool NearX(std::int32_t v) const { return xlo <= v && v <= xhi; }
        bool NearY(std::int32_t v) const { return ylo <= v && v <= yhi; }
    };
    using MapLayer = void (CPlotWnd::*)(GdiCanvas&, const Axes&);
    Axes CurrentAxes() const;
    CursorRange CursorRangeAt(QPoint p, const Axes& a) const;
    int X(double v) const { return static_cast<int>(v * m_dScaleX); }
    int Y(double v) const { return static_cast<int>(v * m_dScaleY); }
    int RX(double v) const;
    int RY(double v) const;
    std::int32_t ClampY(std::int32_t v, const Axes& a) const;
    void DrawGrid(GdiCanvas& dc, const Axes& a);
    void DrawSignalMarks(GdiCanvas& dc, const Axes& a);
    void Staircase(GdiCanvas& dc, const std::int32_t* ys, int from, int to, const Axes& a);
    void DrawBars(GdiCanvas& dc, const Axes& a);
    void DrawCornerText(GdiCanvas& dc, const Axes& a, const std::string& text);
    void DrawMapAnnotations(GdiCanvas& dc, const Axes& a);
    void DrawOverlay(GdiCanvas& dc, const Axes& a);
    bool MapDragOnScreen() const;
    void InvertOnScreen(MapLayer layer);
    void DrawLabel(GdiCanvas& dc, const std::string& text, int xRange, int yRange, COLORREF colour);
    void DrawSectionCurves(GdiCanvas& dc, const Axes& a, int kind);
    void DrawSections(GdiCanvas& dc, const Axes& a);
    void DrawDraggedSection(GdiCanvas& dc, const Axes& a);
    void SectionLine(GdiCanvas& dc, const Axes& a, std::int32_t kind, std::int32_t position);
    void ToPixels(GdiCanvas& dc);
    void BackToRange(GdiCanvas& dc);
    QImage MapImage(QSize size, const Axes& a);
    // The cell's colour, worked out first when it is pending.
    std::int32_t MapCellColour(std::size_t cell);
    DataWindowContext* Context() const;
    int File() const;
    int MapType() const;
    void ReadOuts(QPoint p);
    void HoverAndDrag(QPoint p);
    void HoverSpectrumInterval(const CursorRange& r);
    void HoverCorrelInterval(const CursorRange& r);
    void HoverIntervalEnds(const CursorRange& r, std::int32_t begin, std::int32_t end, bool& overBegin, bool& overEnd);
    void HoverMap(const CursorRange& r);
    void DragOnMap(const CursorRange& r, const Axes& a);
    void CommitMapDrag();
    // Shows an object's resize cursor, keeping the cursor it replaces.
    void MarkObject(Qt::CursorShape shape);
    // Clears a group's hover flags; the kept cursor returns when one of them was set.
    void UnmarkGroup(std::initializer_list<bool*> flags);
    bool AnyHoverOrDrag() const;
    double UnitsX() const;
    double UnitsY() const;

    int m_nKind = 0;
    CWaveAxisWnd* m_pScaleX = nullptr;
    CWaveAxisWnd* m_pScaleY = nullptr;
    CWaveAxisWnd* m_pScaleY2 = nullptr;
    GdiRect m_drawRange{};
    QRect m_drawDevice;
    int m_mapGeneration = 0;
    mutable QImage m_mapCache;
    mutable int m_mapCacheGeneration = -1;
    mutable GdiRect m_mapCacheRange{};
    int m_nLabelWidth = 0;
    QCursor m_hPrevCursor;
    bool m_bCursorKept = false;
};
