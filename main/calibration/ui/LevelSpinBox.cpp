/*
 * Converts between a fractional level and the whole hundredths the spin box counts in, so that
 * stepping works on integers.
 */
#include "main/calibration/ui/LevelSpinBox.h"

#include "platform/Format.h"

#include <QLineEdit>

#include <cmath>

LevelSpinBox::LevelSpinBox(QWidget* parent) : AcceleratedSpinBox(parent)
{
    setRange(1, 100);
    ArrowsOnly();
    setMinimumWidth(70);
    setMaximumWidth(90);
}

void LevelSpinBox::SetLevel(float level)
{
    // Truncation would lose a step: a float 0.29 times 100 gives 28.999999, which must become 29.
    setValue(int(std::lround(double(level) * 100.0)));
}

QString LevelSpinBox::textFromValue(int value) const
{
    return QString::fromStdString(plat::format("%.2f", double(value) / 100.0));
}

int LevelSpinBox::valueFromText(const QString& text) const
{
    return int(std::lround(text.toDouble() * 100.0));
}
