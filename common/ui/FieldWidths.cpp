#include "common/ui/FieldWidths.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QString>

namespace field_widths {

void FitDigits(QLineEdit& edit, int digits)
{
    // The frame and the text margins come on top of the digits themselves.
    constexpr int kMargins = 12;
    const int text = edit.fontMetrics().horizontalAdvance(QString(digits, QLatin1Char('0')));
    edit.setMinimumWidth(text + kMargins);
}

void FitEntries(QComboBox& box)
{
    box.setSizeAdjustPolicy(QComboBox::AdjustToContents);
}

} // namespace field_widths
