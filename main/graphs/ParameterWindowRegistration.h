#pragma once

class GraphWindowRegistry;
class IOnlineFrameHost;
class IOnlineKernel;

// Registers the makers of every on-line parameter window class (and of the gain and threshold
// windows) with the main window's factory. The kernel view and the host must outlive every
// window made; the host may be null (the run-on total is then shown nowhere).
void RegisterParameterWindows(GraphWindowRegistry& registry, IOnlineKernel& kernel, IOnlineFrameHost* host);
