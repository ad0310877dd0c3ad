#pragma once

#include <QRect>

// Windows placed from stored rectangles stay where the operator can reach them: a rectangle
// is moved, and shrunk when it is larger, until it lies inside the area that shows it (the
// screen for the main window, the window area for a child window).
namespace rect_fit {

QRect Inside(const QRect& rect, const QRect& bounds);

} // namespace rect_fit
