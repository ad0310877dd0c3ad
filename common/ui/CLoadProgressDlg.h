#pragma once

#include "common/ui/DialogBase.h"

#include <QPointer>
#include <QString>

#include <cstdint>
#include <string>

class QLabel;
class QProgressBar;

// The small modeless progress window of long operations on the UI thread. The caller creates
// it over its window (which is disabled meanwhile, so the operator cannot start other work
// from it), reports progress with SetPos() or StepIt() and polls IsCancelled() between
// steps. Every report serves the UI thread's pending events, so windows keep painting and
// messages keep arriving while the operation runs: a caller whose data another handler may
// change must guard it for as long as the dialog is up.
//
// Escape (or closing the window) asks for cancellation and leaves the window open; Enter
// does nothing. DestroyWindow() (or the destructor) closes it and enables the owner again.
class CLoadProgressDlg : public DialogBase {
    Q_OBJECT
public:
    static constexpr int IDC_PROGRESS = 1003;
    static constexpr int IDC_PERCENT = 1004;
    static constexpr int IDC_TEXT = 1005;
    static constexpr std::uint32_t kDefaultTextId = 106;

    // The caption is the string textId (0: "Loading data... Please wait."). A dialog with a
    // 16-bit range (the waveform program's) limits both ends of SetRange to 16 bits.
    explicit CLoadProgressDlg(const plat::StringTable& strings, std::uint32_t textId = 0,
                              bool shortRange = false);
    ~CLoadProgressDlg() override;

    bool Create(QWidget* parent);
    bool DestroyWindow();

    void SetText(const std::string& text);
    void SetRange(int low, int high);
    void SetStep(int step);
    // Both serve pending events first and return the previous position.
    int SetPos(int position);
    // As SetPos, serving nothing: for a caller that serves the events at its own pace.
    int ShowPos(int position);
    // As ShowPos, but the bar and the percentage are drawn at the next pass of the event loop,
    // in one drawing of the window: for a caller that serves the events right after.
    int QueuePos(int position);
    int StepIt();
    void PumpMessages();

    bool IsCancelled() const { return m_cancelled; }
    // A caller whose operator declined to stop clears the request and goes on.
    void ClearCancel() { m_cancelled = false; }
    QWidget* Owner() const { return m_owner; }
    std::string PercentText() const;

    void onOK() override;
    void onCancel() override;

protected:
    bool onInitDialog() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void ShowPercent(int position);
    // now: each drawn at once; otherwise at the next pass of the event loop.
    void DrawChanges(bool now = true);
    void ApplyRange();

    bool m_cancelled = false;
    QPointer<QWidget> m_owner;
    QProgressBar* m_progress = nullptr;
    QLabel* m_percent = nullptr;
    QLabel* m_text = nullptr;
    // What the bar and the percentage line were last drawn with.
    int m_drawnFill = -1;
    QString m_drawnPercent;
    std::uint32_t m_textId;
    int m_low = 0;
    int m_high = 100;
    int m_step = 10;
    bool m_ownerDisabled = false;
    bool m_shortRange;
};
