#pragma once

#include <QWidget>

#include "common/GdiTypes.h"
#include "common/ui/ImageCanvas.h"

class GdiCanvas;
class IDataWindowHost;

// The base of the windows that draw in range units: the plot and the scales. It maps a
// rectangle of integer range units onto the window through the canvas (a 2000 x 2000
// logical window, so that a range value v sits at v * m_dScaleX logical units), fills the
// background, and lets the left button drag out a rubber band that zooms the data window.
class CWaveViewWnd : public QWidget {
    Q_OBJECT
public:
    static constexpr int kExtent = 2000;
    // Cursor kinds: plot, X scale, Y scale, second Y scale.
    enum CursorKind { CursorPlot = 0, CursorX = 1, CursorY = 2, CursorY2 = 3 };

    explicit CWaveViewWnd(IDataWindowHost* frame);
    ~CWaveViewWnd() override;

    // Shows the window over rect (null: 10, 10, 200, 200) with the range; a background of 0
    // is dark grey.
    bool Create(const QRect* rect, const GdiRect* range, COLORREF background, COLORREF text, int cursorKind);

    void SetRange(int x0, int y0, int x1, int y1);
    void GetRange(int* x0, int* y0, int* x1, int* y1) const;
    const GdiRect& Range() const { return m_rcRange; }

    // The mapping of range onto device (pixels) on a canvas; the window's own scales
    // follow. Degenerate rectangles leave everything as it was.
    bool PrepareDC(GdiCanvas& dc, const GdiRect& range, const QRect& device);

    void SetBkColor(COLORREF c, bool redraw);
    void SetTextColor(COLORREF c, bool redraw);
    void SetLineColor(COLORREF c, bool redraw);
    void SetEnvelopeColor(COLORREF c, bool redraw);
    void SetGrid(bool x, bool y, bool redraw);
    void SetDragMode(int mode) { m_nDragMode = mode; }
    COLORREF BkColor() const { return m_crBack; }
    COLORREF TextColor() const { return m_crText; }
    COLORREF LineColor() const { return m_crLine; }
    COLORREF EnvelopeColor() const { return m_crEnvelope; }
    bool GridX() const { return m_bGridX; }
    bool GridY() const { return m_bGridY; }

    // The rubber band in axis values (left, high, right, low); never empty.
    GdiRect GetDragRect() const;
    // Zooms the data window to the band on the asked axes; nothing without a band.
    void ApplyDragZoom(bool zoomX, bool zoomY);
    bool Dragging() const { return m_bDragging; }
    void CancelDrag();
    // The band in pixels (two corners), for tests and the repaint.
    QRect DragPixels() const;

    IDataWindowHost* GetParentWnd() const { return m_pFrame; }
    double ScaleX() const { return m_dScaleX; }
    double ScaleY() const { return m_dScaleY; }

    // Draws the window's contents on a canvas already mapped by PrepareDC.
    virtual void Draw(GdiCanvas& dc, bool printing);

    static QCursor MakeCursor(int kind);
    // The window's own font as the canvas draws text: the texts a window measures with its
    // font metrics are drawn in that font.
    GdiFont CanvasFont() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // Paints the screen image: background, mapping, Draw, band.
    virtual void RenderScreen(ImageCanvas& canvas);
    bool OutlineModeOn() const;

    IDataWindowHost* m_pFrame;
    GdiRect m_rcRange{};
    int m_nDragMode = 2;
    QPoint m_dragStart;
    QPoint m_dragEnd;
    COLORREF m_crText = 0;
    COLORREF m_crBack = RGB(70, 70, 70);
    COLORREF m_crLine = RGB(0, 0, 0);
    COLORREF m_crEnvelope = RGB(0, 0, 255);
    bool m_bGridX = true;
    bool m_bGridY = true;
    bool m_bDragging = false;
    double m_dScaleX = 1.0;
    double m_dScaleY = 1.0;
    ImageCanvas m_canvas;
};
