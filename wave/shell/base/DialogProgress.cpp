#include "wave/shell/base/DialogProgress.h"

#include "common/ui/CLoadProgressDlg.h"

#include <QApplication>
#include "platform/Format.h"
#include "platform/SessionEnd.h"
#include "platform/StringTable.h"
#include "platform/UserPrompt.h"
#include "wave/shell/base/ProgressTimeSpent.h"

#include <utility>

namespace {

bool& Suppressed()
{
    static bool suppressed = false;
    return suppressed;
}

} // namespace

DialogProgress::ScopedWithout::ScopedWithout() : m_Previous(std::exchange(Suppressed(), true)) {}

DialogProgress::ScopedWithout::~ScopedWithout()
{
    Suppressed() = m_Previous;
}

DialogProgress::DialogProgress(const plat::StringTable& strings, plat::IUserPrompt& prompt, QWidget* owner,
                               std::uint32_t captionId, bool cancellable)
    : prompt_(prompt), strings_(strings), cancellable_(cancellable)
{
    const ProgressTimeSpent::Measure measure;
    if (Suppressed())
        return;
    auto dialog = std::make_unique<CLoadProgressDlg>(strings, captionId, true);
    if (dialog->Create(owner)) {
        // The owner is disabled while the loop runs: the keys typed meanwhile (Escape) are the
        // progress window's, whether or not a window manager hands it the focus.
        dialog->raise();
        dialog->activateWindow();
        dialog->SetRange(0, 100);
        dialog->SetPos(0);
        dialog_ = std::move(dialog);
        owner_ = owner ? owner->window() : nullptr;
    }
}

DialogProgress::~DialogProgress()
{
    const ProgressTimeSpent::Measure measure;
    if (!dialog_)
        return;
    // Taken back after the question, the keyboard may still be on its way to the progress
    // window: no other window has it meanwhile.
    const bool wasActive =
        dialog_->isActiveWindow() || (keyboardTakenBack_ && QApplication::activeWindow() == nullptr);
    dialog_->DestroyWindow();
    if (wasActive && owner_ && owner_->isVisible())
        owner_->activateWindow();
}

void DialogProgress::setPos(int percent)
{
    const ProgressTimeSpent::Measure measure;
    if (!dialog_)
        return;
    // The bar and its percentage are drawn as they change (at most once a percent); the
    // events are served at the pacer's passes, as when a stop is asked for. At a pass they
    // are drawn there, with the rest of the window: each drawing is a trip to the display.
    if (pacer_.Due()) {
        dialog_->QueuePos(percent);
        dialog_->PumpMessages();
    } else {
        dialog_->ShowPos(percent);
    }
}

void DialogProgress::setText(const std::string& text)
{
    const ProgressTimeSpent::Measure measure;
    if (dialog_)
        dialog_->SetText(text);
}

void DialogProgress::setFrame(unsigned index)
{
    const ProgressTimeSpent::Measure measure;
    constexpr std::uint32_t kOscFrame = 57811;
    if (dialog_)
        dialog_->SetText(plat::format(strings_.get(kOscFrame), index));
}

bool DialogProgress::confirmStop()
{
    const ProgressTimeSpent::Measure measure;
    if (!dialog_ || !cancellable_)
        return true;
    dialog_->onCancel();
    return stopRequested();
}

bool DialogProgress::stopRequested()
{
    const ProgressTimeSpent::Measure measure;
    if (!dialog_ || !cancellable_)
        return false;
    // Asked once for every frame, or every few microseconds by a search: the close box and
    // Escape are heard at the paced passes, the flag they set is read every time.
    if (pacer_.Due())
        dialog_->PumpMessages();
    // The session has ended the program: the loop stops at once, nothing asked, and the
    // program is back in its main loop within the signal's grace.
    if (SessionEnd::Begun())
        return true;
    if (!dialog_->IsCancelled())
        return false;
    constexpr std::uint32_t kCompleteTheOperation = 57758;
    const bool hadKeyboard = dialog_->isActiveWindow();
    const int answer = prompt_.messageBox(strings_.get(kCompleteTheOperation), {},
                                          plat::MB_YESNO | plat::MB_ICONQUESTION);
    // The box took the keyboard and, closed, leaves it with no window at all: the progress
    // window takes it back, to hand it on at the end (or to hear the next Escape).
    if (hadKeyboard && QApplication::activeWindow() == nullptr) {
        dialog_->activateWindow();
        keyboardTakenBack_ = true;
    }
    if (answer == plat::IDYES)
        return true;
    // Declined: the request is cleared and the work goes on.
    dialog_->ClearCancel();
    return false;
}
