/*
 * Shows the progress of zone building in a window that exists only between Begin and End; Advance
 * and End do nothing while there is none.
 */
#include "main/locsetup/ZoneBuildProgressWindow.h"

#include "common/ui/CLoadProgressDlg.h"
#include "platform/Format.h"
#include "platform/StringTable.h"

namespace {
constexpr std::uint32_t kFillingTitle = 20385, kTestingTitle = 20386;
} // namespace

ZoneBuildProgressWindow::ZoneBuildProgressWindow(const plat::StringTable& strings, QWidget* owner)
    : strings_(strings), owner_(owner)
{
}

ZoneBuildProgressWindow::~ZoneBuildProgressWindow()
{
    End();
}

// Closes the window of a previous step first, so steps can follow each other without an End
// between them.
void ZoneBuildProgressWindow::Begin(Step step, std::uint32_t count)
{
    End();
    window_ = std::make_unique<CLoadProgressDlg>(strings_);
    // Without a window the building goes on unseen.
    if (!window_->Create(owner_)) {
        window_.reset();
        return;
    }
    // The count appears only while filling: 120 adds " (120) ..." to the title.
    window_->SetText(step == FillingCandidates
                         ? strings_.get(kFillingTitle) + plat::format(" (%u) ", count) + "..."
                         : strings_.get(kTestingTitle));
    // The range matches the percentages that Advance passes on unchanged.
    window_->SetRange(0, 100);
    window_->SetPos(0);
}

void ZoneBuildProgressWindow::Advance(int percent)
{
    if (window_)
        window_->SetPos(percent);
}

void ZoneBuildProgressWindow::End()
{
    if (!window_)
        return;
    window_->DestroyWindow();
    window_.reset();
}
