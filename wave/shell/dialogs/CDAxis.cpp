/*
 * Draws one axis line with ticks and number labels over the range last given to setRange. The
 * constructor fixes the thickness by orientation, and paintEvent places what tickValues returns in
 * proportion to the widget's length, so a resize needs no new ticks.
 */
#include "wave/shell/dialogs/CDAxis.h"

#include <QPainter>

#include "wave/shell/base/AxisTickBuilder.h"

namespace {

constexpr std::uint32_t kDivisions = 5;

} // namespace

CDAxis::CDAxis(Qt::Orientation orientation, QWidget* parent) : QWidget(parent), m_orientation(orientation)
{
    // An axis is as thick as its labels and as long as the plot beside it: the plot takes
    // the rest of the room.
    if (orientation == Qt::Horizontal) {
        setFixedHeight(fontMetrics().height() + 8);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    } else {
        // Room for six digits, plus 8 pixels that cover the 4 pixel tick and the 2 pixel gap
        // before the label.
        setFixedWidth(fontMetrics().horizontalAdvance("000000") + 8);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }
}

void CDAxis::setRange(std::int32_t low, std::int32_t high)
{
    m_low = low;
    m_high = high;
    update();
}

std::vector<std::int32_t> CDAxis::tickValues() const
{
    std::uint32_t divisions = kDivisions;
    std::vector<std::int32_t> values;
    for (const auto& t : AxisTickBuilder::Build(m_low, m_high, divisions, 1.0, 1.0, 0))
        values.push_back(t.value);
    return values;
}

void CDAxis::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    p.setPen(palette().windowText().color());
    // Widened first, so a very large range does not overflow. An empty or reversed range stops
    // after the background, which also avoids dividing by zero below.
    const double span = double(m_high) - m_low;
    if (span <= 0.0)
        return;
    const int tick = 4;
    for (std::int32_t v : tickValues()) {
        const QString label = QString::number(v);
        const double t = (v - m_low) / span;
        if (m_orientation == Qt::Horizontal) {
            // With a range of 0 to 1000 and a width of 501, the value 200 gives t = 0.2 and x =
            // 100.
            const int x = static_cast<int>(t * (width() - 1));
            p.drawLine(x, 0, x, tick);
            const int w = fontMetrics().horizontalAdvance(label);
            // The label is centred on its tick but pushed inwards at both ends; max keeps the
            // upper bound from going below 0 when the label is wider than the axis.
            p.drawText(std::clamp(x - w / 2, 0, std::max(0, width() - w)), tick + fontMetrics().ascent() + 1, label);
        } else {
            // Pixel rows grow downwards, so t is turned round to put the low value at the bottom.
            const int y = static_cast<int>((1.0 - t) * (height() - 1));
            p.drawLine(width() - tick, y, width() - 1, y);
            const int w = fontMetrics().horizontalAdvance(label);
            const int baseline = std::clamp(y + fontMetrics().ascent() / 2, fontMetrics().ascent(), height() - 1);
            p.drawText(width() - tick - 2 - w, baseline, label);
        }
    }
    if (m_orientation == Qt::Horizontal)
        p.drawLine(0, 0, width() - 1, 0);
    else
        p.drawLine(width() - 1, 0, width() - 1, height() - 1);
}
