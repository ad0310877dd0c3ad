#include "wave/shell/base/AcceleratingSpin.h"

#include <QDateTime>

namespace {

// Seconds after which the spin's step grows tenfold, and the steps.
constexpr double kAccelSeconds[6] = {4, 7, 11, 14, 18, 22};
constexpr int kAccelSteps[6] = {1, 10, 100, 1000, 10000, 100000};

// A press of an arrow that comes this long after the last step starts a new hold.
constexpr qint64 kHoldGapMs = 600;

} // namespace

AcceleratingSpin::AcceleratingSpin(QWidget* parent) : QSpinBox(parent)
{
    setRange(-32767, 32767);
    setButtonSymbols(QAbstractSpinBox::UpDownArrows);
}

int AcceleratingSpin::StepAfter(double seconds)
{
    int step = kAccelSteps[0];
    for (int k = 0; k < 6; ++k) {
        if (seconds >= kAccelSeconds[k])
            step = kAccelSteps[k];
    }
    return step;
}

void AcceleratingSpin::stepBy(int steps)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (m_lastStep < 0 || now - m_lastStep > kHoldGapMs)
        m_heldSince = now;
    m_lastStep = now;
    const int step = StepAfter((now - m_heldSince) / 1000.0);
    if (onStep)
        onStep(steps * step);
}
