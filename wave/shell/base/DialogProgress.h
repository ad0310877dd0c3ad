#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>
#include <string>

#include "wave/files/IProgress.h"
#include "wave/shell/base/ProgressPacer.h"

class CLoadProgressDlg;
namespace plat {
class IUserPrompt;
class StringTable;
} // namespace plat

// A loop's progress shown in the shared progress dialog over the main frame. With
// cancelling, closing the dialog asks "Complete the operation?"; No goes on. When the
// dialog cannot be created the loop runs without it. Moving the bar draws only what changed,
// and neither that nor polling for a stop serves the pending events more than a few tens of
// times a second, however often they are asked. Shown, it takes
// the keyboard, so that an Escape typed while the loop runs reaches it, and gives it back to
// its owner at the end.
class DialogProgress final : public IProgress {
public:
    DialogProgress(const plat::StringTable& strings, plat::IUserPrompt& prompt, QWidget* owner,
                   std::uint32_t captionId, bool cancellable);
    ~DialogProgress() override;

    void setPos(int percent) override;
    void setText(const std::string& text) override;
    // "OSC frame № %i" with the frame's number.
    void setFrame(unsigned index) override;
    bool stopRequested() override;
    // As though the dialog had been closed: with cancelling, the question is asked now.
    bool confirmStop() override;

    // While one lives, no progress dialog is made: the loops run as they do when it cannot be
    // created (benchmarks only, to weigh what showing progress costs the program's commands).
    class ScopedWithout {
    public:
        ScopedWithout();
        ~ScopedWithout();
        ScopedWithout(const ScopedWithout&) = delete;
        ScopedWithout& operator=(const ScopedWithout&) = delete;

    private:
        bool m_Previous;
    };

private:
    std::unique_ptr<CLoadProgressDlg> dialog_;
    QPointer<QWidget> owner_;
    plat::IUserPrompt& prompt_;
    const plat::StringTable& strings_;
    bool cancellable_;
    ProgressPacer pacer_;
    // The progress window asked for the keyboard again after its stop question.
    bool keyboardTakenBack_ = false;
};
