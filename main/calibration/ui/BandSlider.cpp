/*
 * Draws a bar under the slider for the band given to SetBand; Clamp returns a value moved into
 * that band without moving the slider.
 */
#include "main/calibration/ui/BandSlider.h"

#include <QPainter>
#include <QStyleOptionSlider>

#include <algorithm>

BandSlider::BandSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent)
{
    setTickPosition(QSlider::TicksBelow);
    setMinimumHeight(34);
}

void BandSlider::SetBand(int from, int to)
{
    from_ = from;
    // An upper end below the lower one collapses the band: 5 and 3 give 5 to 5, which paints no
    // bar.
    to_ = std::max(from, to);
    update();
}

int BandSlider::Clamp(int value) const
{
    const int lo = std::max(from_, minimum());
    // std::clamp needs lo <= hi, which a band beyond the slider's range would otherwise break.
    const int hi = std::max(lo, std::min(to_, maximum()));
    return std::clamp(value, lo, hi);
}

void BandSlider::paintEvent(QPaintEvent* event)
{
    QSlider::paintEvent(event);
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    // The handle's centre travels the groove less one handle width, so the bar's ends match it.
    const int span = groove.width() - handle.width();
    auto x = [&](int value) {
        return groove.left() + handle.width() / 2 +
               QStyle::sliderPositionFromValue(minimum(), maximum(), std::clamp(value, minimum(), maximum()), span);
    };
    const int left = x(from_), right = x(to_);
    if (right <= left)
        return;
    QPainter painter(this);
    painter.fillRect(QRect(left, groove.bottom() + 2, right - left, 4), QColor(0, 120, 215));
}
