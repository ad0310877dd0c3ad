/*
 * Draws the scale beside a plot and keeps the range, units and colours behind it. ApplyState and
 * the setters that redraw end in BuildTicks, which turns the state into labelled ticks; DrawTicks
 * then places and draws them, for the screen through RenderScreen and for a picture through
 * DrawTo. ApplyState and ApplyCommonRange also hand the range to the frame and repaint the plot.
 * Frame, plot and partner scale are plain pointers, and the code copes with each of them being
 * null.
 */
#include "wave/shell/datawnd/panes/CWaveAxisWnd.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QMenu>

#include <algorithm>
#include <cstdlib>

#include "common/ui/DialogRunner.h"
#include "wave/analysis/CProcMan.h"
#include "wave/shell/datawnd/panes/CPlotWnd.h"
#include "wave/shell/datawnd/panes/CWaveAxisSetupDlg.h"
#include "wave/shell/datawnd/panes/DataWindowContext.h"
#include "wave/shell/datawnd/panes/IDataWindowHost.h"

CWaveAxisWnd::CWaveAxisWnd(IDataWindowHost* frame, bool isX) : CWaveViewWnd(frame), m_bIsX(isX)
{
    SetDragMode(0);
    // These are the colours of the state only. Painting uses m_crBack and m_crText, which Create,
    // SetBkColor and SetTextColor set. Without a frame or a context the state keeps its defaults.
    if (frame && frame->Context()) {
        m_state.background = frame->Context()->scaleBack;
        m_state.text = frame->Context()->scaleText;
    }
}

// With a font 16 pixels high and no leading, an X strip is max(19, 2 + 4 + 16 + 1) = 23 pixels
// high. A Y strip is eight average characters wide, the same width that DrawTo reserves in a
// picture.
int CWaveAxisWnd::StripSize() const
{
    const QFontMetrics m(font());
    if (m_bIsX) {
        // The labels' line lies a quarter of the font's height below the axis line: the
        // strip holds it whole.
        return std::max(static_cast<int>(1.2 * (m.height() + m.leading())),
                        kAxisOffset + LabelOffset(m.height()) + m.height() + 1);
    }
    return 8 * m.averageCharWidth();
}

void CWaveAxisWnd::SetMinMax(std::int32_t minimum, std::int32_t maximum)
{
    m_state.minimum = minimum;
    m_state.maximum = maximum;
    BuildTicks();
    update();
}

// Only stores the two values: neither the ticks nor the window are refreshed.
void CWaveAxisWnd::SetDisplayRange(float minimum, float maximum)
{
    m_state.displayMinimum = minimum;
    m_state.displayMaximum = maximum;
}

void CWaveAxisWnd::SetUnitsFactor(double factor, int decimals)
{
    m_fUnitsFactor = factor;
    m_nDecimals = decimals;
    BuildTicks();
    update();
}

void CWaveAxisWnd::UpdateUnitsFactor(bool force)
{
    // Any other scale keeps the factor it has. The ticks are not rebuilt here either, so the
    // labels show a new factor only after BuildTicks or Layout.
    if (m_nAxisKind != 1 || m_bIsX)
        return;
    if (m_state.units != WaveAxisState::UnitsMicrovolts && !force) {
        m_fUnitsFactor = 1.0;
        return;
    }
    const DataWindowContext* c = m_pFrame ? m_pFrame->Context() : nullptr;
    const TAG_OSC_FRAME_INFO* r = c ? c->currentRecord(m_pFrame->FileIndex()) : nullptr;
    // A frame without a calibration keeps the ADC scale rather than a zero factor.
    m_fUnitsFactor = r && r->wave.mkvPerUnit > 0.0 ? r->wave.mkvPerUnit : 1.0;
}

void CWaveAxisWnd::BuildTicks()
{
    // The difference of two 32-bit values can need 33 bits, so it is taken in 64. An empty range
    // gives a factor of 0 instead of a division by zero.
    const std::int64_t range = std::int64_t{m_state.maximum} - m_state.minimum;
    const double logicalPerUnit = range != 0 ? double(kExtent) / static_cast<double>(range) : 0.0;
    m_ticks = AxisTickBuilder::Build(m_state.minimum, m_state.maximum, m_state.divisions, logicalPerUnit,
                                     m_fUnitsFactor, m_nDecimals);
}

void CWaveAxisWnd::Layout()
{
    if (m_pFrame)
        m_pFrame->LayoutChildren(false);
    BuildTicks();
    update();
}

bool CWaveAxisWnd::ApplyState(const WaveAxisState* s, bool fromDialog)
{
    if (!s || !(s->minimum < s->maximum))
        return false;
    // The corrections below go into a copy, which becomes m_state further down; the caller's state
    // stays as it was.
    WaveAxisState next = *s;
    const std::int64_t span = std::int64_t{next.maximum} - next.minimum;
    // A division covers at least one whole unit: a range of 0 to 3 with 10 divisions gets 3.
    if (next.divisions > span)
        next.divisions = static_cast<std::uint32_t>(span);
    if (next.background != m_state.background || next.text != m_state.text) {
        // The background is set without a repaint and the text colour with one, so both changes
        // cost a single repaint.
        SetBkColor(next.background, false);
        SetTextColor(next.text, true);
        if (m_bIsX && m_pFrame)
            m_pFrame->SetBkColor(next.background);
    }
    if (next.units > 2)
        next.units = 0;
    if (m_nAxisKind == 1 && !m_bIsX) {
        // The units go into m_state ahead of the rest because UpdateUnitsFactor reads them from
        // there.
        m_state.units = next.units;
        UpdateUnitsFactor(false);
        if (m_pFrame)
            m_pFrame->ShowUnitsCaption(next.units == WaveAxisState::UnitsMicrovolts);
        // An automatic amplitude range ignores the limits passed in and lies evenly around zero:
        // with the initial extent of 2048 it runs from -2048 to 2048.
        if (next.automatic) {
            next.minimum = -m_nAutoExtent;
            next.maximum = m_nAutoExtent;
        }
    }
    // Only a count that comes from the dialog together with an automatic range is remembered;
    // other calls of ApplyState leave the saved one alone.
    if (fromDialog && next.automatic)
        m_nSavedDivisions = next.divisions;
    m_state = next;
    if (m_pFrame) {
        if (m_bIsX)
            m_pFrame->SetAxisRange(true, m_state.minimum, m_state.maximum);
        else
            m_pFrame->SetAxisRange(false, m_state.minimum, m_state.maximum);
        // Exactly one flag is true, the second for an X scale and the first for a Y scale, so the
        // fit is asked for this scale's axis alone.
        if (fromDialog && m_state.automatic && m_pPlot)
            m_pPlot->FitRange(!m_bIsX, m_bIsX);
    }
    setVisible(m_state.visible != 0);
    Layout();
    if (m_pPlot)
        m_pPlot->update();
    return true;
}

// Takes the range shared through the context into this scale. It passes the range to the frame as
// the X range whatever m_bIsX says, so it is meant to be called on an X scale.
void CWaveAxisWnd::ApplyCommonRange()
{
    const DataWindowContext* c = m_pFrame ? m_pFrame->Context() : nullptr;
    if (!c)
        return;
    const bool wasAuto = m_state.automatic != 0;
    m_state.minimum = c->commonRange.minimum;
    m_state.maximum = c->commonRange.maximum;
    m_state.divisions = c->commonRange.divisions;
    m_state.automatic = c->commonRange.automatic;
    m_pFrame->SetAxisRange(true, m_state.minimum, m_state.maximum);
    // The fit runs only on the change from a fixed to an automatic range; a scale that was
    // automatic already is not fitted again.
    if (m_state.automatic && !wasAuto && m_pPlot)
        m_pPlot->FitRange(false, true);
    setVisible(m_state.visible != 0);
    Layout();
    if (m_pPlot)
        m_pPlot->update();
    // If the calls above changed this scale's limits, for instance through SetMinMax, the shared
    // range takes the outcome. Divisions and the automatic flag are not written back.
    auto* shared = const_cast<DataWindowContext*>(c);
    shared->commonRange.minimum = m_state.minimum;
    shared->commonRange.maximum = m_state.maximum;
}

void CWaveAxisWnd::ApplyColors()
{
    const DataWindowContext* c = m_pFrame ? m_pFrame->Context() : nullptr;
    if (!c)
        return;
    // The colours are held twice: ApplyState compares new ones with those in m_state, while
    // painting uses the window's own. Both have to change together.
    m_state.background = c->scaleBack;
    m_state.text = c->scaleText;
    SetBkColor(c->scaleBack, false);
    SetTextColor(c->scaleText, true);
    if (m_bIsX)
        m_pFrame->SetBkColor(c->scaleBack);
}

void CWaveAxisWnd::ToggleVisible()
{
    m_state.visible = !m_state.visible;
    setVisible(m_state.visible != 0);
    Layout();
    if (m_pPlot)
        m_pPlot->update();
}

int CWaveAxisWnd::PixelOf(std::int32_t value, const QRect& strip) const
{
    const double span = double(m_state.maximum) - m_state.minimum;
    // With no span there is nothing to divide by, so every value falls on the end where the
    // minimum stands.
    if (span == 0.0)
        return m_bIsX ? strip.left() : strip.bottom();
    const double t = (double(value) - m_state.minimum) / span;
    if (m_bIsX)
        return strip.left() + static_cast<int>(t * strip.width());
    // Pixels grow downwards and values upwards, hence 1 - t. In a strip 200 pixels high from 0,
    // with a range of -100 to 100, the value 100 lands on 0 and the value 0 on 100.
    return strip.top() + static_cast<int>((1.0 - t) * strip.height());
}

QRect CWaveAxisWnd::LabelPlace(std::size_t i, const QRect& strip, int axis, int tick, const QFontMetrics& m) const
{
    // An X label starts half a character right of its tick, a Y label ends beside the ticks
    // at its tick's height; a label that would leave the strip is moved back inside it, as
    // far as it still reads as its own tick's label.
    const QString text = QString::fromStdString(m_ticks[i].label);
    const QSize size(m.horizontalAdvance(text), m.height());
    const int at = PixelOf(m_ticks[i].value, strip);
    QRect place;
    int anchor = 0; // where the label's tick seems to be
    if (m_bIsX) {
        const int half = m.averageCharWidth() / 2;
        // The outer max wins, so a label wider than the strip starts at its left edge. In a strip
        // of pixels 0 to 199, a 30-pixel label for a tick at 195 with half = 3 moves from 198 to
        // 170, and its anchor becomes 167.
        const int left = std::max(strip.left(), std::min(at + half, strip.right() + 1 - size.width()));
        place = QRect(QPoint(left, axis + LabelOffset(m.height())), size);
        anchor = left - half;
    } else {
        const int top = std::max(strip.top(), std::min(at - size.height() / 2, strip.bottom() + 1 - size.height()));
        place = QRect(QPoint(std::max(strip.left(), axis - tick - 1 - size.width()), top), size);
        anchor = top + size.height() / 2;
    }
    // Moved nearer a neighbouring tick than its own, it would be read as that tick's label:
    // such a label is left out.
    for (const std::size_t j : {i - 1, i + 1}) {
        // For the first tick i - 1 wraps round to the largest size_t, so this one test covers both
        // missing neighbours.
        if (j >= m_ticks.size())
            continue;
        // An unmoved label has a distance of 0 and always stays. The label above, 28 pixels from
        // its own tick, is dropped when a neighbour stands at 155, only 12 away, and kept when the
        // neighbour stands at 100.
        if (std::abs(anchor - PixelOf(m_ticks[j].value, strip)) < std::abs(anchor - at))
            return {};
    }
    return place;
}

std::vector<QRect> CWaveAxisWnd::LabelPlaces(const QRect& strip, std::size_t count, int axis, int tick,
                                             const QFontMetrics& m) const
{
    // A label that would cover the one placed before it is left out (an empty place; its
    // tick stays), so that a narrow window keeps readable labels. The end of the range is
    // the label a reader looks for: when it fits the strip it stays, and the labels it
    // would cover go instead.
    std::vector<QRect> places(count);
    const int gap = m_bIsX ? m.averageCharWidth() / 2 : 0;
    const auto clash = [gap](const QRect& place, const QRect& other) {
        // The new label is widened to the left by the gap before the test. With a gap of 3 and a
        // label ending at pixel 29, one starting at 32 is refused and one starting at 33 fits.
        return !other.isNull() && place.adjusted(-gap, 0, 0, 0).intersects(other);
    };
    QRect last;
    for (std::size_t i = 0; i < count; ++i) {
        const QRect place = LabelPlace(i, strip, axis, tick, m);
        if (clash(place, last))
            continue;
        places[i] = place;
        last = place;
    }
    // The size test comes first so that places[count - 1] is never read from an empty vector.
    if (count < 2 || !places[count - 1].isNull())
        return places;
    const QRect end = LabelPlace(count - 1, strip, axis, tick, m);
    if (end.isNull() || (m_bIsX ? end.width() > strip.width() : end.height() > strip.height()))
        return places;
    // Runs from the last label but one down to the first, since a wide end label can cover
    // several.
    for (std::size_t i = count - 1; i-- > 0;) {
        if (clash(end, places[i]))
            places[i] = QRect();
    }
    places[count - 1] = end;
    return places;
}

void CWaveAxisWnd::DrawTicks(ImageCanvas& canvas, const QRect& strip, bool printing)
{
    const QFontMetrics m(font());
    const COLORREF colour = printing ? RGB(0, 0, 0) : m_crText;
    canvas.SelectPen({PS_SOLID, 0, colour});
    canvas.SetTextColor(colour);
    canvas.SetBkMode(TRANSPARENT);
    canvas.SetTextAlign(TA_LEFT | TA_TOP);
    // Every tick is drawn, printed or not: a label that would leave the strip is moved back
    // inside it, or left out where it would then stand at another tick.
    const std::size_t count = m_ticks.size();
    // In a picture the ticks start one pixel inside the strip, because DrawTo draws the axis line
    // on the strip's very edge; on screen the line is drawn here.
    const int axis = m_bIsX ? strip.top() + (printing ? 1 : kAxisOffset) : strip.right() - (printing ? 1 : kAxisOffset);
    if (!printing) {
        canvas.MoveTo(m_bIsX ? strip.left() : axis, m_bIsX ? axis : strip.top());
        // LineTo leaves out its end point, as in GDI, so the target lies one pixel past the strip.
        canvas.LineTo(m_bIsX ? strip.right() + 1 : axis, m_bIsX ? axis : strip.bottom() + 1);
    }
    // An X tick reaches half the font's height down while its label starts a quarter down, so the
    // two overlap in height and the label has to stand beside the tick.
    const int tick = m_bIsX ? std::max(2, m.height() / 2) : m.averageCharWidth();
    const std::vector<QRect> places = LabelPlaces(strip, count, axis, tick, m);
    for (std::size_t i = 0; i < count; ++i) {
        const int at = PixelOf(m_ticks[i].value, strip);
        canvas.MoveTo(m_bIsX ? at : axis, m_bIsX ? axis : at);
        canvas.LineTo(m_bIsX ? at : axis - tick, m_bIsX ? axis + tick : at);
        if (!places[i].isNull())
            canvas.TextOut(places[i].left(), places[i].top(), m_ticks[i].label);
    }
    (printing ? m_printedLabelPlaces : m_labelPlaces) = places;
}

void CWaveAxisWnd::RenderScreen(ImageCanvas& canvas)
{
    canvas.resize(size());
    canvas.clear(m_crBack);
    // Unlike the base window, a scale draws in plain pixels and does not use PrepareDC.
    canvas.SetMapMode(MM_TEXT);
    DrawTicks(canvas, rect(), false);
}

// The labels are measured with this widget's font but no font is selected here, so the canvas
// should already hold a matching one.
bool CWaveAxisWnd::DrawTo(ImageCanvas& canvas, QRect& area)
{
    if (area.width() <= 0 || area.height() <= 0)
        return false;
    const QFontMetrics m(font());
    const int xStrip = 3 * m.height();
    const int yStrip = 8 * m.averageCharWidth();
    QRect strip;
    if (m_bIsX) {
        // The corner where the scales meet stays free. For an area of 600 x 400 at the origin, a
        // font height of 16 and a character width of 7, X takes columns 56 to 599 of rows 352 to
        // 399, and Y takes columns 0 to 55 of rows 0 to 351.
        strip = QRect(area.left() + yStrip, area.bottom() - xStrip + 1, area.width() - yStrip, xStrip);
        area.setBottom(strip.top() - 1);
    } else {
        strip = QRect(area.left(), area.top(), yStrip, area.height() - xStrip);
        area.setLeft(strip.right() + 1);
    }
    canvas.SetMapMode(MM_TEXT);
    canvas.SetWindowOrg(0, 0);
    canvas.SetViewportOrg(0, 0);
    // Setters such as SetDivisions only store their value, so the ticks are built afresh before
    // drawing.
    BuildTicks();
    DrawTicks(canvas, strip, true);
    canvas.SelectPen({PS_SOLID, 0, RGB(0, 0, 0)});
    if (m_bIsX) {
        canvas.MoveTo(strip.left(), strip.top());
        canvas.LineTo(strip.right() + 1, strip.top());
    } else {
        canvas.MoveTo(strip.right(), strip.top());
        canvas.LineTo(strip.right(), strip.bottom() + 1);
    }
    return true;
}

void CWaveAxisWnd::mouseMoveEvent(QMouseEvent* event)
{
    // Goes straight to QWidget, past the rubber band of CWaveViewWnd.
    QWidget::mouseMoveEvent(event);
}

void CWaveAxisWnd::RunProperties()
{
    const DataWindowContext* c = m_pFrame ? m_pFrame->Context() : nullptr;
    if (!c || !c->strings)
        return;
    CWaveAxisSetupDlg dialog(*c->strings, c->prompt, this);
    dialog.SetAxisKind(m_nAxisKind);
    DialogRunner::run(dialog);
    if (m_pPlot)
        m_pPlot->update();
}

void CWaveAxisWnd::OnCommand(int id)
{
    switch (id) {
    case ID_PROPERTIES: RunProperties(); break;
    case ID_HIDE: ToggleVisible(); break;
    case ID_SHOW_OTHER:
        // ToggleVisible would hide a partner that is already shown, so it is called only for a
        // hidden one.
        if (m_pPartner && !m_pPartner->IsShown())
            m_pPartner->ToggleVisible();
        Layout();
        break;
    default: break;
    }
}

void CWaveAxisWnd::contextMenuEvent(QContextMenuEvent* event)
{
    const DataWindowContext* c = m_pFrame ? m_pFrame->Context() : nullptr;
    if (!c)
        return;
    QMenu menu(this);
    menu.addAction(QString::fromStdString(c->text(26103)), [this] { OnCommand(ID_PROPERTIES); });
    menu.addAction(QString::fromStdString(c->text(26104)), [this] { OnCommand(ID_HIDE); });
    QAction* other = menu.addAction(QString::fromStdString(c->text(26105)), [this] { OnCommand(ID_SHOW_OTHER); });
    other->setEnabled(m_pPartner && !m_pPartner->IsShown());
    // exec returns only after the menu has closed, so the local menu outlives its actions.
    menu.exec(event->globalPos());
}
