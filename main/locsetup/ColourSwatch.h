#pragma once

#include <QWidget>

#include <cstdint>

// A rectangle filled with one colour (a COLORREF, 0x00BBGGRR), drawn from the widget's corner
// to two pixels short of its width and height with a black outline: the legend's class colours.
class ColourSwatch : public QWidget {
    Q_OBJECT
public:
    explicit ColourSwatch(QWidget* parent = nullptr);

    void SetColour(std::uint32_t colour);
    std::uint32_t Colour() const { return colour_; }

    static QColor ToQColor(std::uint32_t colour);
    static std::uint32_t FromQColor(const QColor& colour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::uint32_t colour_ = 0;
};
