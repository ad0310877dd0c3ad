#pragma once

#include "common/ui/DialogBase.h"

#include <cstdint>
#include <string>

// "Auto threshold parameters settings": the five parameters of the automatic threshold.
// Its value controls are disabled when hardware settings may not be edited now.
class CAutoThreshDlg : public DialogBase {
    Q_OBJECT
public:
    static constexpr int IDC_BUFFER = 1275;
    static constexpr int IDC_EXCESS = 1273;
    static constexpr int IDC_MINIMUM = 1277;
    static constexpr int IDC_INCREASE = 1274;
    static constexpr int IDC_CHANGE = 1276;

    CAutoThreshDlg(const plat::StringTable& strings, plat::IUserPrompt* prompt, bool enabled, std::uint32_t excess,
                   std::uint32_t increase, std::string bufferLength, std::uint32_t change, std::uint32_t minimum,
                   QWidget* parent = nullptr);

    // After OK: the five words in their stored order (excess, increase, buffer length,
    // smallest change, smallest threshold).
    void Store(std::uint32_t params[5]) const;

protected:
    bool onInitDialog() override;
    void doDataExchange(DataExchange& dx) override;

private:
    bool enabled_;
    std::int32_t excess_, increase_, change_, minimum_;
    std::string buffer_;
};
