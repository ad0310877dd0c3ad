#pragma once

#include "main/calibration/ui/AcceleratedSpinBox.h"

// A value held as hundredths (a passing level 0.01 to 1.00 unless given another range): only
// the arrows change it, and it shows with two decimals.
class LevelSpinBox : public AcceleratedSpinBox {
    Q_OBJECT
public:
    explicit LevelSpinBox(QWidget* parent = nullptr);

    float Level() const { return float(value()) / 100.0f; }
    void SetLevel(float level);

protected:
    QString textFromValue(int value) const override;
    int valueFromText(const QString& text) const override;
};
