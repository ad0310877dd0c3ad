#pragma once

#include <QStatusBar>

#include <cstdint>
#include <string>

class QLabel;
class QMainWindow;

namespace plat {
class StringTable;
}

// The frame's status bar: pane 0 holds the command prompts and the channel panel's hover text;
// panes 1 to 3 the cursor read-outs of the graph windows.
class CMainStatusBar : public QStatusBar {
    Q_OBJECT
public:
    // Becomes the frame's status bar.
    CMainStatusBar(QMainWindow& frame, const plat::StringTable& strings);

    void SetPaneText(int pane, const QString& text);
    QString PaneText(int pane) const;
    // Pane 1 to 3's label, or null.
    QLabel* Pane(int pane) const;
    // Hits of the measurement that never reached the file: a pane that shows itself, in red,
    // only once one is lost.
    void ShowHitsLost(std::uint64_t lost);
    const QLabel& HitsLostPane() const { return *m_lost; }
    // Hits the program took that its data file could not take (a full disk): a pane of its
    // own beside, shown likewise.
    void ShowHitsNotWritten(std::uint64_t notWritten);
    const QLabel& HitsNotWrittenPane() const { return *m_notWritten; }
    // Waveforms to be recorded that the waveform file could not take: a pane beside, likewise.
    void ShowWavesNotWritten(std::uint64_t notWritten);
    const QLabel& WavesNotWrittenPane() const { return *m_wavesNotWritten; }

private:
    // A red pane that shows itself only while its count is above 0.
    static void ShowCount(QLabel& pane, const std::string& format, std::uint64_t count);
    QLabel* AddCountPane(const char* name);

    QLabel* m_panes[3];
    QLabel* m_lost;
    QLabel* m_notWritten;
    QLabel* m_wavesNotWritten;
    std::string m_lostFormat;
    std::string m_notWrittenFormat;
    std::string m_wavesNotWrittenFormat;
};
