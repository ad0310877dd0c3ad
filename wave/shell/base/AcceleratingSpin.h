#pragma once

#include <QSpinBox>

#include <functional>

// The width spin: its step grows with the time the arrow is held (1 at first, then 10,
// 100 … 100000 after 4, 7, 11, 14, 18 and 22 seconds).
class AcceleratingSpin : public QSpinBox {
    Q_OBJECT
public:
    explicit AcceleratingSpin(QWidget* parent = nullptr);
    // The step after the arrow has been held for the given seconds.
    static int StepAfter(double seconds);
    void stepBy(int steps) override;

    std::function<void(int step)> onStep;

private:
    qint64 m_heldSince = -1;
    qint64 m_lastStep = -1;
};
