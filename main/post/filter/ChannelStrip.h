#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

class QTableView;

// The narrow strip left of the event list: beside each visible row a rectangle in the colour
// of the row's channel, below an empty header as tall as the list's.
class ChannelStrip : public QWidget {
    Q_OBJECT
public:
    ChannelStrip(QTableView& list, QWidget* parent = nullptr);

    // The channel (from 0) of a row; a channel without a colour gets no rectangle.
    std::function<std::int64_t(int row)> channelOf;
    // Colours per channel as the configuration keeps them (0x00BBGGRR).
    std::vector<std::uint32_t> colours;

    // Repaints when the list's top row moved, or always with force; the top row painted.
    int PaintChannelStrip(bool force);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTableView& list_;
    int top_ = -1;
};
