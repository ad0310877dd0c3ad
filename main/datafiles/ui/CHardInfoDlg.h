#pragma once

#include "common/ui/DialogBase.h"

#include <string>

// A block of text in a read-only, scrollable edit: the build information saved with a data or
// waveform file.
class CHardInfoDlg : public DialogBase {
    Q_OBJECT
public:
    enum : int { IDC_TEXT = 1097 };

    CHardInfoDlg(const plat::StringTable& strings, plat::IUserPrompt* prompt = nullptr, QWidget* parent = nullptr);

    std::string m_strText;

protected:
    bool onInitDialog() override;
};
