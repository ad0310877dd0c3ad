#pragma once

#include "common/ui/DialogBase.h"
#include "kernel/hardware/ISettingsUi.h"

#include <QColor>

#include <cstdint>
#include <string>
#include <vector>

class QTreeWidget;
class ServiceColourStrip;

// The controller settings dialog: for each of the 24 service values of a controller line,
// whether it is shown, its colour, its coefficients K1 and K2 and whether it is shown as text.
// It edits a copy of the service settings; OK and Apply hand the whole copy back.
class CServSetup : public DialogBase {
    Q_OBJECT
public:
    static constexpr int ID_APPLY = 3;
    static constexpr int IDC_SELECT_ALL = 4;
    static constexpr int IDC_COLOUR = 5;
    static constexpr int IDC_SHOW = 1023;
    static constexpr int IDC_K1 = 1024;
    static constexpr int IDC_K2 = 1025;
    static constexpr int IDC_LIST = 1026;
    static constexpr int IDC_STRIP = 1027;
    static constexpr int IDC_TEXT = 1028;
    static constexpr int IDC_LINE = 1030;
    static constexpr int kRowsPerLine = 24;
    static constexpr std::size_t kRecordSize = 40;

    CServSetup(const ISettingsUi::ServiceSheet& sheet, plat::IUserPrompt* prompt = nullptr);

    void FillList();
    void UpdateControls();
    void PaintStrip();
    void StoreSettings();

    void OnShow();
    void OnText();
    void OnK1Changed();
    void OnK2Changed();
    void OnColour();
    void OnSelectAll();
    void OnLineChanged(int index);
    void OnApply();
    void onOK() override;

    QTreeWidget* List() const { return list_; }
    const std::vector<std::uint8_t>& Records() const { return records_; }
    // The record field of a row of the line shown (offsets 0 shown, 4 colour, 8 K1, 12 K2, 16 text).
    std::int32_t Field(int row, std::size_t offset) const;
    QColor RowColour(int row) const;
    int ShowState() const { return showState_; }
    std::uint32_t CommonColour() const { return colour_; }

protected:
    bool onInitDialog() override;
    void doDataExchange(DataExchange& dx) override;

private:
    void buildControls();
    std::vector<int> selectedRows() const;
    bool hasRecord(int row) const;
    void setField(int row, std::size_t offset, std::int32_t value);
    void showRow(int row);
    void coefficientChanged(int id, std::size_t offset, int column);

    std::vector<std::uint8_t> records_;
    std::vector<ISettingsUi::ServiceSheet::Line> lines_;
    std::function<void(const std::vector<std::uint8_t>&)> store_;
    std::uint32_t lineOrder_ = 0;
    int showState_ = 0;
    int textState_ = 0;
    std::uint32_t colour_ = 0;
    std::string k1Text_;
    std::string k2Text_;
    bool filling_ = false;
    QTreeWidget* list_ = nullptr;
    ServiceColourStrip* strip_ = nullptr;
};
