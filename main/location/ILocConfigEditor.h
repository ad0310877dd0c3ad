#pragma once

#include "main/location/CVelocityMeas.h"
#include "main/location/ILocGroupSink.h"
#include "main/location/ILocTableSink.h"
#include "main/location/TagLocGroup.h"

#include <cstdint>
#include <string>
#include <vector>

// One group of a configuration as the set-up dialog hands it back.
struct LocConfigRecord {
    TAG_LOC_GROUP group;
    std::uint8_t layoutChanged = 0; // dimensions or type changed: the map is laid out afresh
    std::uint8_t setupChanged = 0;  // anything changed: minimized windows come back normal
};

// A whole location configuration between the manager, the set-up dialog and its file.
struct LocConfiguration {
    std::string fileName;
    std::uint32_t channels = 0;
    std::uint32_t pageCount = 1;
    std::int32_t currentPage = 0;
    std::vector<std::string> pageNames;
    std::vector<LocConfigRecord> records;
};

// The set-up dialog and the configuration file as the manager uses them.
class ILocConfigEditor {
public:
    virtual ~ILocConfigEditor() = default;
    // Shows the set-up dialog on the configuration; true on OK with the edited records.
    virtual bool Edit(LocConfiguration& config) = 0;
    // Reads a configuration file (an empty path asks the user for one); false leaves
    // the records as they were. Either way fileName names the file read or tried (empty when
    // the user chose none).
    virtual bool Load(const std::string& path, LocConfiguration& config) = 0;
    // Writes a new, empty configuration to the file.
    virtual bool WriteNew(const std::string& path, const LocConfiguration& config) = 0;
};

// A rectangle selected on a group's map, mm.
struct LocSelection {
    std::int32_t left, right, bottom, top;
};

// What the manager needs of the main window.
class ILocHost {
public:
    virtual ~ILocHost() = default;
    // Clears the main window's selection of located events.
    virtual void ClearLocatedSelection() = 0;
    // Re-reads the open data file's location data through the groups (all of it with a gate).
    virtual int LoadLocData(int gate) = 0;
    // The rectangle selected on the map of the group with this number, if any.
    virtual bool Selection(int groupNumber, LocSelection* rect) const = 0;
    virtual bool SyncViewVisible() const = 0;
};

// Makes the windows of a new group; null where the group has none.
class ILocWindowFactory {
public:
    virtual ~ILocWindowFactory() = default;
    virtual ILocGroupSink* GroupSink(int index, const TAG_LOC_GROUP& group) = 0;
    virtual ILocTableSink* TableSink(int index, const TAG_LOC_GROUP& group) = 0;
    // The histogram windows of a velocity measurement.
    virtual IVelocitySink* VelocitySink(const VelocityScheme&) { return nullptr; }
};
