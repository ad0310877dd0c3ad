#pragma once

#include <QWidget>

#include <cstdint>

// The axis beside the dispersion dialog's plot: a line with ticks and labels over a range
// the dialog sets. Horizontal below the plot, vertical (labels on its left) beside it.
class CDAxis : public QWidget {
    Q_OBJECT
public:
    CDAxis(Qt::Orientation orientation, QWidget* parent = nullptr);

    void setRange(std::int32_t low, std::int32_t high);
    std::int32_t low() const { return m_low; }
    std::int32_t high() const { return m_high; }
    // The tick values, 5 divisions of the range.
    std::vector<std::int32_t> tickValues() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Qt::Orientation m_orientation;
    std::int32_t m_low = 0;
    std::int32_t m_high = 1000;
};
