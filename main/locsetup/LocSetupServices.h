#pragma once

namespace plat {
class IUserPrompt;
class StringTable;
} // namespace plat

class IAttenTableHost;
class IClusterLegendHost;
class ILocSetupFiles;
class ILocSetupKernel;

// What the location set-up's dialogs use of the program: its string table and message boxes,
// the kernel, and the frame's attenuation table, cluster legend, file dialog and version.
struct LocSetupServices {
    const plat::StringTable& strings;
    plat::IUserPrompt& prompt;
    ILocSetupKernel& kernel;
    IAttenTableHost& atten;
    IClusterLegendHost& legend;
    ILocSetupFiles& files;
};
