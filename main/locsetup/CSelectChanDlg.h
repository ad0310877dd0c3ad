#pragma once

#include "main/locsetup/CChannelPickDlg.h"
#include "main/locsetup/model/ChannelLists.h"
#include "main/location/TagLocElements.h"

// The channels of a three-dimensional or zonal group (six-word sensor records); OK returns the
// selected records sorted by channel.
class CSelectChanDlg : public CChannelPickDlg {
    Q_OBJECT
public:
    explicit CSelectChanDlg(LocSetupEnvironment& env, QWidget* parent = nullptr);

    ChannelLists<TAG_LOC_SENSOR3D> m_lists;

protected:
    std::vector<std::int32_t> Channels(bool selected) const override { return m_lists.Channels(selected); }
    void MoveItems(bool fromSelected, const std::vector<std::pair<std::size_t, bool>>& shown) override
    {
        m_lists.MoveHighlighted(fromSelected, shown);
    }
    void MoveAll(bool fromSelected) override { m_lists.MoveAll(fromSelected); }
    bool MixedLines() const override;
    void Finish() override;
};
