#pragma once

#include "common/ui/DialogBase.h"
#include "kernel/hardware/TagChannelCfg.h"
#include "kernel/settings/channels/ColorStrip.h"

#include <QString>

#include <cstdint>
#include <string>
#include <vector>

class CGenChanSetupMod;
class ChannelList;
class ChannelSheetData;
class QCheckBox;
class QHBoxLayout;
class QKeyEvent;
class QLineEdit;
class QTreeWidgetItem;

// What every page of the channel settings sheet shares: its list of channels with the colour
// strip and the Select all button, the shared selection, and the page's part in the sheet's
// activation, leaving, OK and Apply. A page lives inside the sheet's tabs; the sheet runs it.
class ChannelPageBase : public DialogBase {
    Q_OBJECT
public:
    static constexpr int IDC_STRIP = 1282;
    static constexpr int IDC_SELECT_ALL = 1281;

    ChannelPageBase(CGenChanSetupMod& sheet, std::uint32_t captionId);

    QString Caption() const;

    // The page becomes the sheet's active page (after its initialisation).
    virtual void OnSetActive();
    // The page is to be left; false keeps it.
    virtual bool OnKillActive();
    // The sheet's OK or Apply reaches the page (only once it was initialised).
    virtual void OnOKStep() { updateData(true); }

    ChannelList* List() const { return list_; }
    const std::vector<int>& RowChannels() const { return rowChannels_; }
    std::vector<int> SelectedRows() const;
    std::vector<int> SelectedChannelsOfList() const;
    void SaveSelection();
    void RestoreSelection();
    void SelectAll();

    // The sheet is closing: focus changes no longer commit or report anything.
    void Detach() { detached_ = true; }
    bool Detached() const { return detached_; }

    // A page inside a sheet never closes by itself.
    void onOK() override {}
    void onCancel() override {}

protected:
    // Escape goes on to the sheet, which closes as a whole.
    void keyPressEvent(QKeyEvent* event) override;

    ChannelSheetData& Data() const;
    CGenChanSetupMod& Sheet() const { return sheet_; }
    // The sheet's Apply is enabled unless the sheet edits a new configuration.
    void SetModified();
    void Beep();
    std::string Text(std::uint32_t id) const { return text(id); }
    QString QText(std::uint32_t id) const { return QString::fromStdString(text(id)); }

    struct Column {
        std::uint32_t heading;
        Qt::Alignment alignment;
        int width;
    };
    // The list, its colour strip and Select all, laid out in a row; the page adds its controls
    // to the right.
    QHBoxLayout* CreateListArea(int listId, const std::vector<Column>& columns, std::uint32_t selectAllText);
    void SetColumnText(int row, int column, const std::string& text);
    std::string ColumnText(int row, int column) const;
    void SetRowChannels(std::vector<int> rows);
    // A read-only centred edit that shows a value stepped by an up-down control.
    QLineEdit* CreateValueEdit(int id);
    // A three-state box that the page sets itself (a click only reports).
    QCheckBox* CreateStateBox(int id, const QString& text);
    static void ShowState(QCheckBox* box, std::int32_t state);

    // Typed text: the edit's text and caret selection as a filter takes them, and the
    // filtered result shown back with one beep per refused character (the text is set only
    // when it changed, so the caret stays where the operator typed).
    struct Typed {
        std::string text;
        int selStart;
        int selEnd;
    };
    static Typed TypedText(const QLineEdit* edit);
    template <typename Filtered>
    void ShowFiltered(QLineEdit* edit, const Filtered& f)
    {
        for (int i = 0; i < f.removed; ++i)
            Beep();
        ShowFilteredText(edit, f.text, f.selStart, f.selEnd);
    }
    void ShowFilteredText(QLineEdit* edit, const std::string& text, int selStart, int selEnd);
    // The focus is on its way to the sheet's Cancel button: a typed value is neither
    // committed nor reported.
    bool FocusGoesToCancel() const;
    // "Input error": the text of the id with the range; the edit takes the focus back with its
    // whole text selected.
    void ReportRange(QLineEdit* edit, std::uint32_t textId, int low, int high);
    void RepaintStrip(bool force);

    // The list's rows changed selection, or Select all ran.
    virtual void OnListChanged() { UpdateControls(); }
    virtual void UpdateControls() = 0;
    virtual ColorStrip::RowColour StripColour(int row) const;

    // Keeps the selection notifications from running while the page sets many rows at once.
    bool restoring_ = false;

private:
    CGenChanSetupMod& sheet_;
    std::uint32_t captionId_;
    ChannelList* list_ = nullptr;
    ColorStrip* strip_ = nullptr;
    std::vector<int> rowChannels_;
    bool detached_ = false;
};
