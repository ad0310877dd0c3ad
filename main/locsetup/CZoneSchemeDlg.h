#pragma once

#include "main/graphs/CLengthUnits.h"
#include "main/location/ILocFilterEditor.h"

#include "common/ui/DialogBase.h"

struct LocSetupEnvironment;

// The constants of a zonal group: velocity, bound region, the fewest hits that make a pack
// (stepped between 2 and the sensor count; a typed value is taken as it is), which arrival
// time locates, the pack run-on window, and the group's location filter. Edits copies: the
// opener reads the members back after OK (the filter only when m_filterAccepted).
class CZoneSchemeDlg : public DialogBase {
    Q_OBJECT
public:
    enum : int {
        IDC_FILTER = 1170,
        IDC_VELOCITY = 1220,
        IDC_BOUND = 1221,
        IDC_MIN_EVENTS = 1223,
        IDC_RUN_ON = 1364,
        IDC_START_TIME = 1399,
        IDC_MAX_TIME = 1400,
        IDC_MIN_EVENTS_SPIN = 1446,
        IDC_BOUND_LABEL = 1031,
    };

    explicit CZoneSchemeDlg(LocSetupEnvironment& env, QWidget* parent = nullptr);

    std::int32_t m_boundRegion = 0;
    std::uint32_t m_velocity = 0;
    std::int32_t m_minEvents = 2;
    int m_arrivalTime = 0;
    int m_runOn = 0;
    std::int32_t m_sensorCount = 0;
    LocFilterOptions m_filter;
    bool m_filterAccepted = false;

    void OnMinEventsSpin(int delta);
    void OnFilter();

protected:
    bool onInitDialog() override;
    void doDataExchange(DataExchange& dx) override;

private:
    void Build();

    LocSetupEnvironment& env_;
    CLengthUnits units_;
};
