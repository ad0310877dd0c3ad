#pragma once

#include <QColor>
#include <QFrame>

#include <functional>

// One bar indicator of the radio status panel: a narrow static that fills from its top value
// (pixels from its top, 130 for empty) down to its bottom.
class RadioBar : public QFrame {
public:
    static constexpr int kWidth = 10;
    static constexpr int kHeight = 130;

    RadioBar(QColor colour, std::function<int()> top, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor colour_;
    std::function<int()> top_;
};
