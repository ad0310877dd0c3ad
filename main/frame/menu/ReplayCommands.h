#pragma once

class CommandHandlers;
class IReplayHost;

namespace plat {
class StringTable;
}

// The file reading panel's commands: faster, slower, pause, continue and cancel of a data
// file's replay.
class ReplayCommands {
public:
    static constexpr int kMaxSpeed = 9;

    ReplayCommands(IReplayHost& host, const plat::StringTable& strings);

    // The replay's speed factor for an index 0 to 9 (1 for an index outside).
    static int SpeedFactor(int index);

    void OnFaster();
    void OnSlower();
    void OnPause();
    void OnContinue();
    void OnCancel();

    void RegisterCommands(CommandHandlers& handlers);

private:
    IReplayHost& m_host;
    const plat::StringTable& m_strings;
};
