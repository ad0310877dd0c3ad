#pragma once

#include "common/ui/DialogBase.h"

#include <string>

// The preview of the test report: the report text read-only, "Print" and "Close".
class CPrintProtocolDlg : public DialogBase {
    Q_OBJECT
public:
    static constexpr int IDC_REPORT_TEXT = 1135;

    explicit CPrintProtocolDlg(const plat::StringTable& strings, plat::IUserPrompt* prompt = nullptr,
                               QWidget* parent = nullptr);

    std::string m_strText;

protected:
    bool onInitDialog() override;
    void doDataExchange(DataExchange& dx) override;
};
