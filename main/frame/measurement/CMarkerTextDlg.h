#pragma once

#include "common/ui/DialogBase.h"

#include <cstdint>
#include <string>

// The text of a time marker: one multi-line edit of at most 67 characters and OK. The caption
// names the marker's time.
class CMarkerTextDlg : public DialogBase {
    Q_OBJECT
public:
    enum : int { IDC_TEXT = 1008 };
    static constexpr int MAX_CHARS = 67;

    CMarkerTextDlg(const plat::StringTable& strings, plat::IUserPrompt* prompt = nullptr, QWidget* parent = nullptr);

    std::string markerText;
    std::int32_t seconds = 0;

protected:
    bool onInitDialog() override;
    void doDataExchange(DataExchange& dx) override;
};
