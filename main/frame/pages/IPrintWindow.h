#pragma once

#include <string>

class QPainter;
class QRect;

// A window as a printed sheet needs it: it draws itself into a rectangle of the sheet, and
// table-like windows get no channel legend.
class IPrintWindow {
public:
    virtual ~IPrintWindow() = default;
    virtual std::string Title() const = 0;
    virtual bool Draw(QPainter& painter, const QRect& rect, bool print) = 0;
    virtual bool IsTableWindow() const = 0;
};
