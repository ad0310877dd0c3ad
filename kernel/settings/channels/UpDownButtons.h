#pragma once

#include <QElapsedTimer>
#include <QWidget>

#include <vector>

class QLineEdit;
class QToolButton;

// An up-down control that carries no number of its own: it reports each step (+1 or -1 times
// the acceleration) and the page decides the value. The buddy edit gets the focus on a click
// and steps with the arrow keys.
class UpDownButtons : public QWidget {
    Q_OBJECT
public:
    explicit UpDownButtons(QLineEdit* buddy, QWidget* parent = nullptr);

    // Step sizes by whole seconds of holding a button: {1, 5, 25} gives 1 from the start,
    // 5 after one second and 25 after two.
    void setAcceleration(std::vector<int> steps) { acceleration_ = std::move(steps); }

    QToolButton* UpButton() const { return up_; }
    QToolButton* DownButton() const { return down_; }

    // One step as a click gives it (tests and the arrow keys).
    void step(int direction);

signals:
    void stepped(int delta);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void pressed();
    int currentStep() const;

    QLineEdit* buddy_;
    QToolButton* up_;
    QToolButton* down_;
    std::vector<int> acceleration_{1};
    QElapsedTimer held_;
};
