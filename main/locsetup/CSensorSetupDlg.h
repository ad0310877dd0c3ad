#pragma once

#include "main/locsetup/model/SensorCountTable.h"
#include "main/location/TagLocElements.h"

#include "main/locsetup/ChannelListsLayout.h"

#include "common/ui/DialogBase.h"

#include <memory>
#include <vector>

class ILocSetupKernel;
struct LocSetupEnvironment;
class QListWidget;

// The sensors of a linear, planar, RVS-wall or picture group, counted per channel (a channel
// may carry several sensors), and the antenna type (triangular or rectangular zones) or the
// picture type (two- or three-dimensional). OK rebuilds the list from the counts, keeping the
// position of each sensor that remains; the opener reads the count, the type and the list of
// the kind the type selects.
class CSensorSetupDlg : public DialogBase {
    Q_OBJECT
public:
    using enum ChannelListsLayout::ControlIds;
    enum : int {
        IDC_TYPE_GROUP = 1447,
        IDC_FIRST_TYPE = 1448,
        IDC_SECOND_TYPE = 1449,
    };

    explicit CSensorSetupDlg(LocSetupEnvironment& env, QWidget* parent = nullptr);
    ~CSensorSetupDlg() override;

    std::uint32_t m_channelCount = 0;
    std::uint32_t m_sensorCount = 0;
    std::vector<TAG_LOC_SENSOR> m_sensors;
    std::vector<TAG_LOC_SENSOR3D> m_sensors3D;
    std::int32_t m_schemeType = 0;
    int m_secondType = 0;

    void OnAdd() { Step(false, false, 1); }
    void OnAddAll() { Step(false, true, 1); }
    void OnRemove() { Step(true, false, -1); }
    void OnRemoveAll() { Step(true, true, -1); }
    void onOK() override;

    QListWidget* List(bool selected) const;

protected:
    bool onInitDialog() override;
    void doDataExchange(DataExchange& dx) override;

private:
    void Build();
    ChannelListsLayout::Moves Moves();
    void SetTypeTexts();
    bool UsesSpatial() const { return m_schemeType == 7 && m_secondType == 1; }
    // One sensor more or less on each highlighted channel, or on every channel, of a list.
    void Step(bool fromSelected, bool all, int delta);
    void FillSelected();

    const ILocSetupKernel& kernel_;
    std::unique_ptr<SensorCountTable> counts_;
};
