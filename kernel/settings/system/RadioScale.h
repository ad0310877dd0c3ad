#pragma once

#include <QWidget>

// The fixed scale beside a radio station's bars: ten divisions over the bars' height.
class RadioScale : public QWidget {
public:
    explicit RadioScale(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
