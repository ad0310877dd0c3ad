/*
 * Lets the user choose a colour in Qt's dialog, or hands the question to the one function
 * installed for the whole process.
 */
#include "wave/shell/base/ColourPicker.h"

#include <QColorDialog>

namespace {

ColourPicker::Script& Installed()
{
    static ColourPicker::Script script;
    return script;
}

} // namespace

bool ColourPicker::Pick(QWidget* parent, COLORREF& colour)
{
    if (Installed())
        return Installed()(colour);
    const QColor chosen =
        QColorDialog::getColor(QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour)), parent);
    // Cancelling gives an invalid QColor; the caller's colour stays as it was.
    if (!chosen.isValid())
        return false;
    colour = RGB(chosen.red(), chosen.green(), chosen.blue());
    return true;
}

void ColourPicker::SetScript(Script script)
{
    Installed() = std::move(script);
}
