#pragma once

#include "common/ui/DialogBase.h"

#include <cstdint>
#include <string>

// The small dialog in which one device address is typed: four numbers 0 to 255 separated by
// dots, as an address control takes them (an empty field is 0).
class CIPInputDlg : public DialogBase {
    Q_OBJECT
public:
    static constexpr int IDC_ADDRESS = 1081;

    explicit CIPInputDlg(plat::IUserPrompt* prompt = nullptr, QWidget* parent = nullptr);

    // First octet in the top byte.
    std::uint32_t address = 0;
    // After OK: the address as the control showed it.
    std::string addressText;

    // A typed address; fields beyond 255 are cut to 255 and missing fields are 0.
    static std::uint32_t ParseAddress(const std::string& text);

    void onOK() override;

protected:
    bool onInitDialog() override;
};
