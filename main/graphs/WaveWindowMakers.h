#pragma once

class GraphWindowRegistry;
class IWaveKernel;

// Enters the oscilloscope and spectrum windows into the main window's factory. The kernel
// view must outlive every window made.
void RegisterWaveWindows(GraphWindowRegistry& registry, IWaveKernel& kernel);
