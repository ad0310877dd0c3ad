#pragma once

#include "kernel/settings/channels/ChannelPageBase.h"

#include <array>
#include <string>

class QLineEdit;

// Page "Additional settings" (board systems): the preamplifier gain Gpre and the zero shift
// per channel. The channel gain always contains the present Gpre.
class CGainDefDlg : public ChannelPageBase {
    Q_OBJECT
public:
    static constexpr int IDC_LIST = 1319;
    static constexpr int IDC_GPRE = 1317;
    static constexpr int IDC_SHIFT = 1318;

    explicit CGainDefDlg(CGenChanSetupMod& sheet);

    bool OnKillActive() override;
    void OnOKStep() override;
    bool ValidateEdits();

protected:
    bool onInitDialog() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void UpdateControls() override;

private:
    enum Kind { kGpre, kShift, kKinds };
    QLineEdit* Edit(Kind kind) const;
    static bool IsValidValue(Kind kind, const std::string& text);
    // Stores a value into a channel, Gpre carrying its change into the channel gain.
    void Store(std::size_t channel, Kind kind, long long value);
    std::string Shown(std::size_t channel, Kind kind) const;
    void OnEditSetFocus(Kind kind);
    void OnEditChange(Kind kind);
    void OnEditKillFocus(Kind kind);

    std::array<std::string, kKinds> accepted_;
};
