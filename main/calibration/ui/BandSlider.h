#pragma once

#include <QSlider>

// A horizontal slider that shows a selection band (the values that may be chosen) as a
// coloured bar under its groove, and keeps its value inside the band.
class BandSlider : public QSlider {
    Q_OBJECT
public:
    explicit BandSlider(QWidget* parent = nullptr);

    void SetBand(int from, int to);
    int BandFrom() const { return from_; }
    int BandTo() const { return to_; }
    // The value clamped into the band (and the slider's range).
    int Clamp(int value) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int from_ = 0, to_ = 0;
};
