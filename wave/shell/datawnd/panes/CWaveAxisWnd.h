#pragma once

#include <QRect>

#include <vector>

#include "wave/shell/base/AxisTickBuilder.h"
#include "wave/shell/datawnd/panes/CWaveViewWnd.h"
#include "wave/shell/datawnd/panes/WaveAxisState.h"

class CPlotWnd;
class QFontMetrics;

// The scale of one axis of a data window: the axis state, the ticks with their labels, the
// strip beside the plot (below it for X, left of it for Y), the drawing on screen and into
// a picture, and the context menu with the axis set-up dialog.
class CWaveAxisWnd : public CWaveViewWnd {
    Q_OBJECT
public:
    // Context-menu commands.
    static constexpr int ID_PROPERTIES = 32794;
    static constexpr int ID_HIDE = 32797;
    static constexpr int ID_SHOW_OTHER = 32800;

    CWaveAxisWnd(IDataWindowHost* frame, bool isX);

    const WaveAxisState& GetState() const { return m_state; }
    // Takes over a state whose minimum lies below its maximum; false (nothing changed)
    // otherwise. From the dialog, an automatic range also fits the plot.
    bool ApplyState(const WaveAxisState* state, bool fromDialog);
    void SetAutoRange(bool on) { m_state.automatic = on; }
    bool AutoRange() const { return m_state.automatic != 0; }
    void SetDivisions(std::uint32_t n) { m_state.divisions = n; }
    void SetUnits(int units) { m_state.units = units > 2 ? 0 : units; }
    void SetMinMax(std::int32_t minimum, std::int32_t maximum);
    void SetDisplayRange(float minimum, float maximum);
    void SetAxisKind(int kind) { m_nAxisKind = kind; }
    int AxisKind() const { return m_nAxisKind; }
    bool IsX() const { return m_bIsX; }

    double UnitsFactor() const { return m_fUnitsFactor; }
    void SetUnitsFactor(double factor, int decimals);
    int Decimals() const { return m_nDecimals; }
    // The amplitude scale's factor: µV per ADC unit of the frame shown (in µV units or when
    // forced), else 1.
    void UpdateUnitsFactor(bool force);
    std::uint32_t SavedDivisions() const { return m_nSavedDivisions; }
    void SetSavedDivisions(std::uint32_t n) { m_nSavedDivisions = n; }
    std::int32_t AutoExtent() const { return m_nAutoExtent; }
    void SetAutoExtent(std::int32_t e) { m_nAutoExtent = e; }

    void SetPlot(CPlotWnd* plot) { m_pPlot = plot; }
    void SetPartner(CWaveAxisWnd* partner) { m_pPartner = partner; }
    CWaveAxisWnd* Partner() const { return m_pPartner; }

    // Strip size in pixels (height of an X scale, width of a Y scale).
    int StripSize() const;
    // Lays the frame's children out again and rebuilds the ticks.
    void Layout();
    void BuildTicks();
    const std::vector<AxisTickBuilder::Tick>& Ticks() const { return m_ticks; }
    // Where the screen drew each tick's label, in the scale's pixels; an empty rectangle
    // for a label left out because it would have covered its neighbour or could not stand
    // at its own tick.
    const std::vector<QRect>& LabelPlaces() const { return m_labelPlaces; }
    // The same for the last drawing into a picture (print or copy), in its pixels.
    const std::vector<QRect>& PrintedLabelPlaces() const { return m_printedLabelPlaces; }
    // Where the screen draws the tick of a value, in the scale's pixels along its axis.
    int TickPixel(std::int32_t value) const { return PixelOf(value, rect()); }

    void ToggleVisible();
    bool IsShown() const { return m_state.visible != 0; }
    void ApplyColors();
    void ApplyCommonRange();
    // Draws the scale into its strip of area on a picture canvas (pixels) and returns the
    // rest of area through it. False without a canvas area.
    bool DrawTo(ImageCanvas& canvas, QRect& area);

    void OnCommand(int id);
    void RunProperties();

protected:
    void RenderScreen(ImageCanvas& canvas) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    // The axis line's distance from the strip's plot side, in pixels.
    static constexpr int kAxisOffset = 2;
    // The X labels' line below the axis line: a quarter of the font's height.
    static int LabelOffset(int fontHeight) { return fontHeight / 4; }
    void DrawTicks(ImageCanvas& canvas, const QRect& strip, bool printing);
    QRect LabelPlace(std::size_t i, const QRect& strip, int axis, int tick, const QFontMetrics& m) const;
    std::vector<QRect> LabelPlaces(const QRect& strip, std::size_t count, int axis, int tick,
                                   const QFontMetrics& m) const;
    int PixelOf(std::int32_t value, const QRect& strip) const;

    WaveAxisState m_state;
    bool m_bIsX;
    int m_nAxisKind = 0;
    double m_fUnitsFactor = 1.0;
    int m_nDecimals = 0;
    std::uint32_t m_nSavedDivisions = 5;
    std::int32_t m_nAutoExtent = 2048;
    CPlotWnd* m_pPlot = nullptr;
    CWaveAxisWnd* m_pPartner = nullptr;
    std::vector<AxisTickBuilder::Tick> m_ticks;
    std::vector<QRect> m_labelPlaces;
    std::vector<QRect> m_printedLabelPlaces;
};
