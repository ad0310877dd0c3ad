#pragma once

class IGraphDialogHost;
class IGraphDrawObjects;
class IGraphFrameServices;
class IGraphHost;
class IGraphKernel;
class IGraphViewKernel;
class IParamChannelKernel;
class IProgressDialog;
class IWindowHandlers;

namespace plat {
class IUserPrompt;
class StringTable;
} // namespace plat

// Everything outside a graph frame that its windows talk to; the program fills it from the
// main window and the kernel, tests from fakes. It outlives every frame that uses it.
struct GraphEnvironment {
    IGraphKernel& kernel;
    IGraphViewKernel& viewKernel;
    IGraphHost& host;
    IGraphFrameServices& services;
    IGraphDrawObjects& objects;
    const plat::StringTable& strings;
    plat::IUserPrompt& prompt;
    IProgressDialog* progress = nullptr;
    // What the graph parameters dialog needs besides the graph; without them the graph's
    // properties command opens nothing.
    IGraphDialogHost* dialogHost = nullptr;
    IParamChannelKernel* paramKernel = nullptr;
    // The kernel's handler lists, which the on-line windows join.
    IWindowHandlers* handlers = nullptr;

    // The length unit of the settings (0 mm, 1 cm, 2 dm, 3 m); millimetres without a host.
    int LengthUnitKind() const;
};
