#pragma once

#include <QWidget>

#include <functional>

// The colour box of one channel in the channel panel: a 13 × 13 square in the channel's
// colour, an "R" over it for a radio channel, and the calibrator's pulse sign while the channel
// carries the calibrator.
class CChannelColorBox : public QWidget {
    Q_OBJECT
public:
    // What the box shows, asked afresh at every repaint.
    struct Look {
        QColor color;
        bool radio = false;
        bool calibrated = false;
        QColor signColor;
    };
    using LookSource = std::function<Look()>;

    CChannelColorBox(QWidget* parent, LookSource look);

signals:
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    LookSource m_look;
};
