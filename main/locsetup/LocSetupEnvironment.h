#pragma once

class IAttenTableHost;
class IClusterLegendHost;
class ILocSetupHost;
class ILocSetupKernel;
class IPulsePackEditor;

namespace plat {
class IUserPrompt;
class StringTable;
} // namespace plat

// Everything outside the location set-up dialogs that they talk to; the program fills it from
// its frame and kernel, tests from fakes. It outlives every dialog that uses it.
struct LocSetupEnvironment {
    ILocSetupKernel& kernel;
    ILocSetupHost& host;
    const plat::StringTable& strings;
    plat::IUserPrompt& prompt;
    // The application's attenuation table; without it the options' table button opens nothing.
    IAttenTableHost* attenTable = nullptr;
    // The pulse-pack dialog; without it the options' "Parameters" button opens nothing.
    IPulsePackEditor* pulsePack = nullptr;
    // The program's cluster legend; without it the set-up starts from the legend's start values
    // and its OK publishes none.
    IClusterLegendHost* legend = nullptr;
};
