/*
 * Shrinks a rectangle to its bounds, then slides it inside them.
 */
#include "common/ui/RectFit.h"

#include <algorithm>

namespace rect_fit {

QRect Inside(const QRect& rect, const QRect& bounds)
{
    if (bounds.isEmpty())
        return rect;
    const int width = std::min(rect.width(), bounds.width());
    const int height = std::min(rect.height(), bounds.height());
    // QRect::right() is left + width - 1, hence the + 1: width 30 at 90 in bounds 0 to 99 moves to
    // 70.
    const int left = std::clamp(rect.left(), bounds.left(), bounds.right() + 1 - width);
    const int top = std::clamp(rect.top(), bounds.top(), bounds.bottom() + 1 - height);
    return {left, top, width, height};
}

} // namespace rect_fit
