#pragma once

#include "main/locsetup/CChannelPickDlg.h"
#include "main/locsetup/model/ChannelLists.h"
#include "main/location/TagLocElements.h"

// The sensors of a scheme dialog's list (five-word sensor records); OK returns the selected
// records in the order the moves left them. Lines are checked only on systems of type 0 and 1.
class CSensorSelectDlg : public CChannelPickDlg {
    Q_OBJECT
public:
    explicit CSensorSelectDlg(LocSetupEnvironment& env, QWidget* parent = nullptr);

    ChannelLists<TAG_LOC_SENSOR> m_lists;

protected:
    std::vector<std::int32_t> Channels(bool selected) const override { return m_lists.Channels(selected); }
    void MoveItems(bool fromSelected, const std::vector<std::pair<std::size_t, bool>>& shown) override
    {
        m_lists.MoveHighlighted(fromSelected, shown);
    }
    void MoveAll(bool fromSelected) override { m_lists.MoveAll(fromSelected); }
    bool MixedLines() const override;
};
