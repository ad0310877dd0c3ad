#pragma once

#include "common/ui/DialogBase.h"

// The About box: the program's name, version, the system it belongs to and the maker's
// notice and address, with an OK button.
class CAboutDlg : public DialogBase {
    Q_OBJECT
public:
    enum : int {
        IDC_VERSION = 28000,
        IDC_RIGHTS = 28001,
        IDC_SYSTEM = 28002,
        IDC_ADDRESS = 28003,
        IDC_PRODUCT = 28004,
    };

    explicit CAboutDlg(const plat::StringTable& strings, plat::IUserPrompt* prompt = nullptr,
                       QWidget* parent = nullptr);

protected:
    bool onInitDialog() override;
};
