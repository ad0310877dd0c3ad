#pragma once

class QComboBox;
class QLineEdit;
class QString;

// Fields of dialogs laid out in narrow columns keep room for what they show: an edit for the
// given number of digits, a list box for its longest entry, in the font the widget uses.
namespace field_widths {

void FitDigits(QLineEdit& edit, int digits);
// Room for the text whole, as the edit measures itself.
void FitText(QLineEdit& edit, const QString& text);
void FitEntries(QComboBox& box);

} // namespace field_widths
