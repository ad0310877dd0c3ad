#pragma once

class DialogBase;
class SchemePlot;

// The controls the vessel dialogs (sphere and bottom) share: the velocity, bound region and
// image size; the manual placing of one point (its channel, two coordinates, a reference,
// Auto, Apply, Import, the sensor shift and its direction); the point's coordinates; the zone
// editor; and below them the picture, which takes the room the dialog grows by.
class VesselSchemeControls {
public:
    enum : int {
        IDC_FILTER = 1170,
        IDC_ADVANCED = 1171,
        IDC_VELOCITY = 1220,
        IDC_BOUND = 1221,
        IDC_IMAGE_SIZE = 1222,
        IDC_SENSOR_SHIFT = 1223,
        IDC_POINTS = 1232,
        IDC_COORD_X = 1233,
        IDC_APPLY = 1234,
        IDC_PICTURE = 1235,
        IDC_COORD_Y = 1236,
        IDC_CHANNEL_COMBO = 1237,
        IDC_CHANNEL_TEXT = 1238,
        IDC_ZONE_COUNT = 1239,
        IDC_IMPORT = 1240,
        IDC_ENTRY_X = 1278,
        IDC_ENTRY_Y = 1279,
        IDC_EDIT_ZONES = 1291,
        IDC_PREV_ZONE = 1293,
        IDC_NEXT_ZONE = 1294,
        IDC_ZONE_TEXT = 1295,
        IDC_DELETE_ZONE = 1296,
        IDC_ADD_ZONES = 1297,
        IDC_DIRECTION = 1105,
        IDC_ORIGIN_SHIFT = 1418,
        IDC_AUTO = 1447,
        IDC_REFERENCE = 1448,
        IDC_RECTANGULAR = 1450,
        IDC_TRIANGULAR = 1012,
        IDC_NEW_ZONES = 1481,
        // Labels and groups.
        IDC_BOUND_LABEL = 1031,
        IDC_CHANNEL_LABEL = 1068,
        IDC_COORD_X_LABEL = 1400,
        IDC_COORD_Y_LABEL = 1401,
        IDC_ENTRY_X_LABEL = 1445,
        IDC_ENTRY_Y_LABEL = 1446,
        IDC_REFERENCE_LABEL = 1449,
        IDC_SHIFT_LABEL = 1451,
        IDC_CONSTANTS_GROUP = 28006,
        IDC_VELOCITY_LABEL = 28005,
        IDC_MANUAL_GROUP = 28061,
        IDC_POINTS_LABEL = 28062,
        IDC_IMAGE_LABEL = 28065,
        IDC_COORDINATES_GROUP = 28066,
        IDC_ZONES_GROUP = 28067,
        IDC_ZONE_COUNT_LABEL = 28068,
    };

    // Makes the controls in the dialog, with their texts, and returns the picture; OK and
    // Cancel close the dialog through its onOK and onCancel.
    static SchemePlot* Build(DialogBase& dialog);
};
