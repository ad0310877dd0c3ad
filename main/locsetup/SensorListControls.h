#pragma once

#include "main/location/TagLocElements.h"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <vector>

class DataExchange;
class DialogBase;
class QComboBox;
class QGridLayout;
class QListWidget;
class QWidget;
struct LocSetupEnvironment;

// What the vessel channel dialogs share: their sensor lists shown by channel name, the combo
// boxes that pick one sensor of a list, the Change button that edits a list in the sensor
// selection dialog, and radio groups whose buttons are not numbered in a row.
class SensorListControls {
public:
    // The column of a sensor list: its count (read only) under a label, then the list under
    // its own label; the rows below are the caller's.
    static QGridLayout* CountedList(DialogBase& dialog, int countLabel, int count, int listLabel, int list);

    // The list's sensors by channel name, sorted by name, each row carrying its sensor's index.
    static void FillList(const DialogBase& dialog, const LocSetupEnvironment& env, QListWidget& list,
                         const std::vector<TAG_LOC_SENSOR>& sensors);
    // A sensor picker: an optional first entry (`noText`, data 0), then every sensor by name
    // with data index + 1. The entry of `chosen`'s channel is selected; the channel chosen,
    // -1 when no sensor has it.
    static std::int32_t FillPicker(const DialogBase& dialog, const LocSetupEnvironment& env, QComboBox& combo,
                                   const std::vector<TAG_LOC_SENSOR>& sensors, std::int32_t chosen,
                                   std::optional<std::uint32_t> noText);
    // The channel of the sensor an entry of a picker names, -1 for none.
    static std::int32_t PickedChannel(const QComboBox& combo, const std::vector<TAG_LOC_SENSOR>& sensors);

    // Edits a list in the sensor selection dialog, offering every other channel of the system
    // but the excluded ones; false (Cancel) leaves the list.
    static bool Change(LocSetupEnvironment& env, QWidget* parent, std::vector<TAG_LOC_SENSOR>& sensors,
                       std::uint32_t channelCount, const std::vector<std::int32_t>& excluded = {});

    // A radio group of these buttons: the index of the checked one (-1 none).
    static void Radio(DataExchange& dx, DialogBase& dialog, std::initializer_list<int> ids, std::int32_t& index);
};
