#pragma once

#include <filesystem>
#include <optional>

// What the configuration commands need of the main window: the file dialogs, the folder
// memory of configuration files, the replay state, and the refresh of the bars and panels
// that show the configuration.
class IConfigCommandHost {
public:
    virtual ~IConfigCommandHost() = default;

    // A configuration file to open, or none when the operator cancels.
    virtual std::optional<std::filesystem::path> AskOpenConfig(const std::filesystem::path& initialFolder) = 0;
    // A file name to save under, or none when the operator cancels.
    virtual std::optional<std::filesystem::path> AskSaveConfig(const std::filesystem::path& proposed) = 0;
    // The remembered load (or save) folder of configuration files.
    virtual std::filesystem::path ConfigFolder(bool load) const = 0;
    // Mode 0 save folder, 1 load folder, 2 both.
    virtual void RememberConfigFolder(const std::filesystem::path& folder, int mode) = 0;
    // No data file is being replayed and no replay is paused.
    virtual bool IsReadIdle() const = 0;
    // A paused measurement holds files another configuration must not be opened under: asks
    // the operator whether to stop it and, when he agrees, stops it as Stop does. True when no
    // measurement goes on.
    virtual bool StopMeasurementFirst() = 0;
    // The configuration changed: page tabs, profile box, view bar and channel panel again.
    virtual void ConfigurationChanged() = 0;
    // The view bar's counters begin again: the new configuration's graphs start empty.
    virtual void CountersCleared() = 0;
    // Create Config proposes a new configuration until its profiles are confirmed or given
    // up: what the questions about lost channels remove meanwhile waits for the decision.
    virtual void NewConfigurationProposed() = 0;
    virtual void NewConfigurationDecided(bool confirmed) = 0;
};
