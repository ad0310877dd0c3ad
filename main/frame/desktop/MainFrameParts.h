#pragma once

class CGDIContainer;
class CMsgMan;
class GraphWindowRegistry;
class IFrameKernel;
class IGraphDrawObjects;
class IGraphKernel;
class IGraphViewKernel;
class IWindowHandlers;

namespace plat {
class IUserPrompt;
class Messenger;
class StringTable;
} // namespace plat

// What the main window is built over: the kernel, the window makers, the texts and boxes,
// and what the graph windows draw with.
struct MainFrameParts {
    IFrameKernel& kernel;
    const GraphWindowRegistry& windowTypes;
    const plat::StringTable& strings;
    const CMsgMan& messages;
    plat::IUserPrompt& prompt;
    IGraphKernel& graphKernel;
    IGraphViewKernel& viewKernel;
    IGraphDrawObjects& drawObjects;
    // The kernel's handler lists and the window messaging; without them no window joins a
    // list and the frame receives no kernel notification.
    IWindowHandlers* handlers = nullptr;
    plat::Messenger* messenger = nullptr;
    // The shared drawing objects: their fonts travel with the desktop.
    CGDIContainer* gdi = nullptr;
};
