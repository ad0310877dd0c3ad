#pragma once

#include "main/locsetup/BottomChannelEditor.h"
#include "main/locsetup/BottomDetailsEditor.h"
#include "main/locsetup/ChannelSelectEditor.h"
#include "main/locsetup/ConeChannelEditor.h"
#include "main/locsetup/CylinderChannelEditor.h"
#include "main/locsetup/LinearDetailsEditor.h"
#include "main/locsetup/PlaneDetailsEditor.h"
#include "main/locsetup/SensorSetupEditor.h"
#include "main/locsetup/SphereChannelEditor.h"
#include "main/locsetup/SphereDetailsEditor.h"
#include "main/locsetup/VolumeDetailsEditor.h"
#include "main/locsetup/ZoneDetailsEditor.h"
#include "main/locsetup/model/LocDetailsEditors.h"
#include "main/locsetup/model/LocSelectEditors.h"

#include "main/graphs/model/IGraphHost.h"
#include "main/location/ILocConfigEditor.h"

#include <optional>

class CLinearLocSetupDlg;
class QWidget;
struct LocSetupEnvironment;

// The location set-up dialog and its .lfg files as the location manager uses them
// (CLocalMan::EditLocalCfg, NewLocation, OpenLocation). The scheme dialogs of other folders
// join through the details and channel editors given here; the editors of this folder (zonal,
// linear, planar and vessel details, planar sensors, spatial channels, the vessels' channels) fill the
// slots left empty.
class LocSetupEditor : public ILocConfigEditor {
public:
    explicit LocSetupEditor(LocSetupEnvironment& env, const LocDetailsEditors& details = {},
                   const LocSelectEditors& select = {}, QWidget* parent = nullptr);
    LocSetupEditor(const LocSetupEditor&) = delete;
    LocSetupEditor& operator=(const LocSetupEditor&) = delete;

    // The scheme dialogs that join after the editor was made (slots left empty keep this
    // folder's own editors, or none); they take effect from the next Edit.
    void SetSchemeEditors(const LocDetailsEditors& details, const LocSelectEditors& select);

    bool Edit(LocConfiguration& config) override;
    bool Load(const std::string& path, LocConfiguration& config) override;
    bool WriteNew(const std::string& path, const LocConfiguration& config) override;

private:
    // What a file read by Load, or left by an Edit, carries beyond its groups into the next Edit
    // of the same file: the legend (the program's only when the file was opened by name) and
    // the saving version.
    struct Loaded {
        std::string fileName;
        ClusterMapSettings legend;
        std::uint32_t savedBy = 0;
    };

    LocSetupEnvironment& env_;
    ZoneDetailsEditor zone_;
    LinearDetailsEditor linear_;
    PlaneDetailsEditor plane_;
    SphereDetailsEditor spherePlot_; // both sphere forms
    BottomDetailsEditor bottomDetails_;
    VolumeDetailsEditor volume_;
    SensorSetupEditor sensorSetup_;
    ChannelSelectEditor channels_;
    CylinderChannelEditor cylinder_;
    SphereChannelEditor sphere_;
    BottomChannelEditor bottom_;
    ConeChannelEditor cone_;
    LocDetailsEditors details_;
    LocSelectEditors select_;
    QWidget* parent_;
    std::optional<Loaded> loaded_;
};
