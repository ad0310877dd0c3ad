#include "main/calibration/ui/AcceleratedSpinBox.h"

namespace {

// Longer than the spin box's auto-repeat interval: steps closer than this are one hold.
constexpr qint64 kSameHoldMs = 400;

} // namespace

int AcceleratedSpinBox::StepFor(qint64 heldMs)
{
    static constexpr int kSteps[] = {1, 5, 25, 125, 625};
    const qint64 second = heldMs < 0 ? 0 : heldMs / 1000;
    return kSteps[second > 4 ? 4 : second];
}

void AcceleratedSpinBox::stepBy(int steps)
{
    if (!sinceLast_.isValid() || sinceLast_.elapsed() > kSameHoldMs)
        held_.start();
    sinceLast_.start();
    QSpinBox::stepBy(steps * StepFor(held_.elapsed()));
}

void AcceleratedSpinBox::ArrowsOnly()
{
    lineEdit()->setReadOnly(true);
}
