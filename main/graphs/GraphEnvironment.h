#pragma once

class IGraphDrawObjects;
class IGraphFrameServices;
class IGraphHost;
class IGraphKernel;
class IGraphViewKernel;
class IProgressDialog;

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
};
