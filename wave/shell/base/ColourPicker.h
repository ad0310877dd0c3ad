#pragma once

#include <functional>

#include "common/GdiTypes.h"

class QWidget;

// The standard colour dialog, preset with a colour. Tests replace the dialog with a script.
class ColourPicker {
public:
    using Script = std::function<bool(COLORREF& colour)>;

    // True, with the chosen colour, when the user pressed OK.
    static bool Pick(QWidget* parent, COLORREF& colour);
    static void SetScript(Script script);
};
