#pragma once

#include "common/ui/DialogBase.h"

// The question before the filtered frames are saved: "Save as" or Cancel, and whether the
// program goes on with the filtered file. The box changes the caller's flag at once; the
// caller puts it back when the answer is Cancel.
class CFilterDlg : public DialogBase {
    Q_OBJECT
public:
    enum : int { IDC_LAUNCH = 1025, IDC_QUESTION = 26093 };

    CFilterDlg(const plat::StringTable& strings, plat::IUserPrompt* prompt, int* launchFlag,
               QWidget* parent = nullptr);

    // The box was clicked: the flag flips.
    void OnLaunchClicked();

    int m_bLaunch = 0;   // the flag's value when the dialog was shown

protected:
    bool onInitDialog() override;
    void doDataExchange(DataExchange& dx) override;

private:
    int* m_pLaunchFlag;
};
