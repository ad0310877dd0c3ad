#pragma once

#include "main/frame/bars/CChannelColorBox.h"
#include "main/frame/bars/IChannelKernel.h"

#include <QScrollArea>

#include <cstdint>
#include <functional>
#include <vector>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace plat {
class StringTable;
}

// The scrolling list of acquisition channels in the view bar: per channel a toggle button with
// its number (switches the channel on and off), a colour box, a check box that shows the
// channel in the graphs and one that records its waveforms. Unless channels are numbered
// straight through, the rows are grouped by board in titled frames with a field for one
// service value of the board. On a board system the channels that carry the calibrator blink
// while acquiring, and double-clicking a colour box moves the calibrator there.
class CChannelPanelView : public QScrollArea {
    Q_OBJECT
public:
    CChannelPanelView(QWidget* parent, IChannelKernel& kernel, const plat::StringTable& strings);

    // The frame's services the panel calls.
    std::function<void(int channel)> onToggleShow;
    std::function<void(int channel)> onToggleOsc;
    std::function<bool()> isCalibrRunning;
    std::function<void(const QString&)> showStatus;  // pane 0 of the status bar

    // Rebuilds the rows for n channels on m boards, scrolled to the top.
    void SetChannels(std::uint32_t n, std::uint32_t m);
    // Check marks, numbers and enabling from the kernel.
    void RefreshChecks();
    // Repaints one channel's colour box, or all for −1 or a channel not below n; then one blink
    // step, whose previous phase it returns.
    int RedrawChannelBoxes(int channel);
    // One step of the calibrator sign; returns the phase before the step.
    int BlinkCalibrated();
    void ShowServiceValues();

    std::uint32_t ChannelCount() const { return m_nChanCount; }
    std::uint32_t BoardCount() const { return m_nBoardCount; }

    // The controls, for the frame and for tests (null past the end or for straight-through
    // numbering's missing board controls).
    QPushButton* ChanButton(std::uint32_t i) const;
    QCheckBox* ShowCheck(std::uint32_t i) const;
    QCheckBox* OscCheck(std::uint32_t i) const;
    CChannelColorBox* ColorBox(std::uint32_t i) const;
    QFrame* BoardFrame(std::uint32_t k) const;
    QLabel* BoardTitle(std::uint32_t k) const;
    QLineEdit* BoardValue(std::uint32_t k) const;
    // The total height of the scrolled contents.
    int ContentHeight() const;

    bool IsHovering() const { return m_bHover; }
    int HoverChannel() const { return m_nHoverChannel; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FreeControls();
    void AllocControls(std::uint32_t n, std::uint32_t m);
    void CreateControls();
    void CreateRowsAndGroups();
    void UpdateScrollSizes();
    std::uint32_t ChannelsOfBoardFrom(std::uint32_t first, std::uint32_t board) const;
    void OpenBoardGroup(std::uint32_t group, int top, std::uint32_t channels, const ChannelBoardInfo& info);
    void CreateRow(std::uint32_t i, const QRect& row, std::uint16_t number);
    void OnCommand(int id);
    // The channel whose colour square lies under the point of the contents, or −1.
    int BoxAt(QPoint pos) const;
    void OnMouseMove(QPoint contentPos);
    void OnDoubleClick();
    QString ChannelNumberText(std::uint32_t i) const;
    CChannelColorBox::Look BoxLook(std::uint32_t i) const;
    QColor ChannelColor(std::uint32_t i) const;
    QColor SignColor(std::uint32_t i) const;

    IChannelKernel& m_kernel;
    const plat::StringTable& m_strings;
    QWidget* m_content;

    std::uint32_t m_nChanCount = 0;
    std::uint32_t m_nBoardCount = 0;
    int m_bBlinkPhase = 0;
    std::vector<CChannelColorBox*> m_pColorBoxes;
    std::vector<QFrame*> m_pBoardFrames;
    std::vector<QLabel*> m_pBoardTitles;
    std::vector<QPushButton*> m_pChanButtons;
    std::vector<QCheckBox*> m_pShowChecks;
    std::vector<QCheckBox*> m_pOscChecks;
    std::vector<QLineEdit*> m_pBoardValues;
    bool m_bHover = false;
    int m_nHoverChannel = -1;
};
