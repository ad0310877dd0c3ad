#pragma once

#include "main/locsetup/ChannelListsLayout.h"
#include "main/locsetup/model/ChannelLists.h"

#include "common/ui/DialogBase.h"

#include <cstdint>
#include <vector>

class ILocSetupKernel;
struct LocSetupEnvironment;
class QListWidget;

// The two lists of the channel selection dialogs: selected channels on the left, available ones
// on the right, both sorted by name with several items selectable; entries move between them
// by the arrow buttons and by double clicks. OK refuses channels of different lines where the
// controller cannot mix them. The two dialogs differ in the records they carry.
class CChannelPickDlg : public DialogBase {
    Q_OBJECT
public:
    using enum ChannelListsLayout::ControlIds;

    void OnAdd() { MoveHighlighted(false); }
    void OnRemove() { MoveHighlighted(true); }
    void OnAddAll();
    void OnRemoveAll();
    void onOK() override;

    QListWidget* List(bool selected) const;

protected:
    CChannelPickDlg(LocSetupEnvironment& env, QWidget* parent);

    bool onInitDialog() override;

    // The channels of a list's records, in array order.
    virtual std::vector<std::int32_t> Channels(bool selected) const = 0;
    // Moves the items (record index, highlighted) of a list walked in its shown order.
    virtual void MoveItems(bool fromSelected, const std::vector<std::pair<std::size_t, bool>>& shown) = 0;
    virtual void MoveAll(bool fromSelected) = 0;
    // Whether the selected records mix lines where that is refused.
    virtual bool MixedLines() const = 0;
    // The last step of OK.
    virtual void Finish() {}

    const ILocSetupKernel& kernel_;

private:
    void Build();
    ChannelListsLayout::Moves Moves();
    void MoveHighlighted(bool fromSelected);
    void Fill();
};

// The pick dialog over the two lists of one record type.
template <typename Record>
class ChannelPickOf : public CChannelPickDlg {
public:
    ChannelLists<Record> m_lists;

protected:
    using CChannelPickDlg::CChannelPickDlg;

    std::vector<std::int32_t> Channels(bool selected) const override { return m_lists.Channels(selected); }
    void MoveItems(bool fromSelected, const std::vector<std::pair<std::size_t, bool>>& shown) override
    {
        m_lists.MoveHighlighted(fromSelected, shown);
    }
    void MoveAll(bool fromSelected) override { m_lists.MoveAll(fromSelected); }
    // Whether the selected records lie on lines the controller cannot mix.
    bool SelectedOnMixedLines() const { return ChannelLists<Record>::MixedLines(m_lists.selected, kernel_).has_value(); }
};
