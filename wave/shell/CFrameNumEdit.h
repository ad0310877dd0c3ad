#pragma once

#include <QLineEdit>

#include <functional>

// The view bar's frame-number edit of one slot: read-only until it has the focus (and then
// only while the slot shows a waveform file); Enter jumps to the frame typed into it, and does
// nothing while nothing was typed.
class CFrameNumEdit : public QLineEdit {
    Q_OBJECT
public:
    CFrameNumEdit(int slot, QWidget* parent = nullptr);

    int slot() const { return slot_; }
    // Whether the slot holds waveform data (asked when the edit gains the focus).
    std::function<bool(int slot)> hasWaveform;
    // The typed text when Enter is pressed.
    std::function<void(int slot, const QString& typed)> jump;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int slot_;
};
