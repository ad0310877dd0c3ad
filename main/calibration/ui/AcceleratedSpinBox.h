#pragma once

#include <QElapsedTimer>
#include <QLineEdit>
#include <QSpinBox>

// A spin box whose held arrows speed up as the calibration dialogs' spins do: a step of 1,
// then 5, 25, 125 and 625 after one, two, three and four seconds. A pause of more than the
// auto-repeat interval starts over at 1.
class AcceleratedSpinBox : public QSpinBox {
    Q_OBJECT
public:
    using QSpinBox::QSpinBox;

    // The step after a button was held this long.
    static int StepFor(qint64 heldMs);

    void stepBy(int steps) override;
    // Only the arrows change the value: its text cannot be typed into.
    void ArrowsOnly();

private:
    QElapsedTimer held_;
    QElapsedTimer sinceLast_;
};
