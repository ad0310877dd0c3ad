#pragma once

#include "common/ui/DialogBase.h"

#include <string>

class QProgressBar;

// The small please-wait window the kernel shows on top of all windows while the boards load
// their filters. Its bar shows activity only: it fills in 499 steps, empties and starts again.
// Layout 156 (preparing to work) has a picture across the top; layout 227 (reloading
// filters) a small picture at the left of its text and bar.
class CProgressDlg : public DialogBase {
    Q_OBJECT
public:
    static constexpr int IDC_PICTURE = 1032;
    static constexpr int IDC_HIDDEN = 1009;
    static constexpr int IDC_BAR = 1369;
    static constexpr int IDC_TEXT_PREPARING = 26028;
    static constexpr int IDC_TEXT_RELOADING = 26004;
    static constexpr int kRange = 500;

    CProgressDlg(int layout, std::string textUtf8 = {}, QWidget* parent = nullptr);

    void Step();
    int Counter() const { return counter_; }
    int Layout() const { return layout_; }
    QProgressBar* Bar() const;
    int TextId() const;

protected:
    bool onInitDialog() override;

private:
    void buildPreparing();
    void buildReloading();

    int layout_;
    std::string text_;
    int counter_ = 0;
};
