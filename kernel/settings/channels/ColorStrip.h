#pragma once

#include <QColor>
#include <QFrame>

#include <functional>

class ChannelList;

// The framed strip beside a page's list that shows each visible row's colour, lined up with
// the rows: a header-high cap on top stands over the list's header.
class ColorStrip : public QFrame {
    Q_OBJECT
public:
    struct RowColour {
        QColor colour;
        bool inset = false; // drawn inside a light grey frame (an oscilloscope channel in the channel's colour)
    };
    using ColourOf = std::function<RowColour(int row)>;

    ColorStrip(ChannelList* list, ColourOf colourOf, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    ChannelList* list_;
    ColourOf colourOf_;
    QFrame* cap_;
};
