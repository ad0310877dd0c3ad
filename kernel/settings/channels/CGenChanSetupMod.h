#pragma once

#include "common/ui/DialogBase.h"
#include "kernel/hardware/ISettingsUi.h"
#include "kernel/settings/core/ChannelSheetData.h"

#include <functional>
#include <memory>
#include <vector>

class CChanSetupMod;
class COSCSetupMod;
class ChannelPageBase;
class QPushButton;
class QTabWidget;

// The modal sheet "Channel settings" on which the operator edits every channel's settings
// in five pages. It works on one working copy of the channel records; Apply hands the copy to
// the hardware model and keeps the sheet open, OK ends the run, and the opener takes the
// results back with WriteBack.
class CGenChanSetupMod : public DialogBase {
    Q_OBJECT
public:
    static constexpr int ID_APPLY_NOW = 12321;
    static constexpr int IDHELP = 9;
    static constexpr int kPageCount = 5;

    CGenChanSetupMod(const ISettingsUi::ChannelSheet& input, plat::IUserPrompt* prompt = nullptr);
    ~CGenChanSetupMod() override;

    ChannelSheetData& Data() { return data_; }
    const ChannelSheetData& Data() const { return data_; }

    int ActivePage() const;
    // Leaves the active page (it may refuse) and activates page index; false when refused.
    bool SetActivePage(int index);
    ChannelPageBase* Page(int index) const;
    QString PageCaption(int index) const;
    CChanSetupMod* MainPage() const;
    COSCSetupMod* OscPage() const;
    QPushButton* CancelButton() const { return cancel_; }
    QPushButton* ApplyButton() const { return apply_; }

    // A page was edited: Apply becomes possible, unless the sheet edits a new configuration.
    void SetModified(ChannelPageBase* page);
    bool ApplyEnabled() const;
    // The Apply button: the active page's leave step, the pages' OK steps, then the hardware
    // model takes the records. Nothing happens when the records are the profiles dialog's.
    void OnApplyNow();

    double CalcThreshdB(std::uint32_t adc, std::size_t channel) const { return data_.CalcThreshdB(adc, channel); }
    std::int32_t CalcThreshADC(double dB, std::size_t channel) const { return data_.CalcThreshADC(dB, channel); }

    // The threshold unit chosen on the oscilloscope page (0 dB, 1 ADC units).
    int OscUnit() const;

    // The results after OK: the records, the names, the additional settings and the unit
    // choice of the main page.
    void WriteBack(ISettingsUi::ChannelSheet& output) const;

    // Sounds the refusal of a typed character; tests count them.
    std::function<void()> beep;
    void Beep();

    void onOK() override;
    void onCancel() override;

protected:
    bool onInitDialog() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void pageChanged(int index);
    void activate(int index);
    void detachPages();

    ChannelSheetData data_;
    int startPage_;
    int unit_;
    bool fromProfiles_;
    std::function<void(const std::vector<TAG_CHANNEL_CFG>&, const std::u16string (&)[4], const AdditionalSettings&)>
        applyStep_;
    QTabWidget* tabs_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* apply_ = nullptr;
    std::vector<ChannelPageBase*> pages_;
    std::vector<bool> modified_;
    int active_ = -1;
    bool switching_ = false;
};
