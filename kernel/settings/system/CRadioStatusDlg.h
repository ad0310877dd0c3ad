#pragma once

#include "common/ui/DialogBase.h"
#include "kernel/hardware/ISettingsUi.h"
#include "kernel/settings/core/RadioStatusWords.h"

#include <QString>

#include <atomic>
#include <cstdint>

class QTabBar;

// The radio status panel: five bars per radio station (transmitter and receiver signal,
// received and error data intensity, power supply), eight stations at a time on two tabs.
// The kernel's data thread stores the station words and asks for a repaint; the repaint runs
// on the panel's own thread.
class CRadioStatusDlg : public DialogBase, public IRadioPanel {
    Q_OBJECT
public:
    static constexpr int IDC_TAB = 1377;
    static constexpr int IDC_FIRST_GROUP = 1386;
    static constexpr int IDC_FIRST_BAR = 1326;
    static constexpr int kShown = 8;

    explicit CRadioStatusDlg(std::uint32_t moduleVersion, QWidget* parent = nullptr);

    // IRadioPanel; SetSlot and Invalidate may be called from any thread.
    bool IsVisible() const override { return isVisible(); }
    void Show(bool visible) override { setVisible(visible); }
    void SetSlot(int slot, const std::uint16_t words[5]) override { words_.SetSlot(slot, words); }
    void Invalidate() override;

    void OnTabChanged(int index);
    int FirstShown() const { return firstShown_; }
    QString GroupCaption(int position) const;
    std::uint32_t ModuleVersion() const { return moduleVersion_; }
    // The bar top of position s (0..7) and bar k (0..4) from the words shown now.
    int BarTop(int position, int bar) const;

protected:
    bool onInitDialog() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void captionGroups();

    std::uint32_t moduleVersion_;
    RadioStatusWords words_;
    int firstShown_ = 0;
    std::atomic<bool> repaintPosted_{false};
    QTabBar* tabs_ = nullptr;
};
