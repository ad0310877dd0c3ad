#pragma once

#include "kernel/settings/channels/ChannelPageBase.h"

#include <array>
#include <string>

class QLineEdit;

// Page "Time definitions": SCETO, dead time and maximum duration per channel, typed into
// edits and written into the selected channels when the edit loses the focus. RTTO is kept
// but never shown.
class CTimeSetupMod : public ChannelPageBase {
    Q_OBJECT
public:
    static constexpr int IDC_LIST = 1276;
    static constexpr int IDC_SCETO = 1277;
    static constexpr int IDC_RTTO = 1278;
    static constexpr int IDC_DEAD = 1279;
    static constexpr int IDC_MAXDUR = 1280;

    explicit CTimeSetupMod(CGenChanSetupMod& sheet);

    bool OnKillActive() override;
    void OnOKStep() override;

    bool IsValidText(const std::string& text) const;
    bool ValidateEdits();

protected:
    bool onInitDialog() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void UpdateControls() override;

private:
    // The values in the order of the remembered texts.
    enum Kind { kSceto, kRtto, kDead, kMaxDur, kKinds };
    struct Value {
        int id;
        int column;
        std::uint32_t errorText;
    };
    static const Value& ValueOf(Kind kind);
    static std::int32_t& Field(TAG_CHANNEL_CFG& r, Kind kind);
    QLineEdit* Edit(Kind kind) const;
    void EnableEdits(bool enable);
    void OnEditSetFocus(Kind kind);
    void OnEditChange(Kind kind);
    void OnEditKillFocus(Kind kind);

    std::array<std::string, kKinds> remembered_;
    std::array<bool, kKinds> pending_{};
};
