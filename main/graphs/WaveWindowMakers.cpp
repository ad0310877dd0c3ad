#include "main/graphs/WaveWindowMakers.h"

#include "main/graphs/CSDOWnd.h"
#include "main/graphs/CSpectrWnd.h"
#include "main/graphs/GraphWindowTypes.h"

namespace {

// A maker of a window class whose constructor takes the kernel view and whose start-up call
// takes the oscillogram group.
template <typename Window>
GraphWindowRegistry::Maker WaveMaker(IWaveKernel& kernel)
{
    GraphWindowRegistry::Maker maker;
    maker.make = [&kernel](GraphEnvironment& env, QWidget* parent, int) -> CMyWnd* {
        return new Window(env, kernel, parent);
    };
    maker.create = [](CMyWnd& window, const std::string& title, int type) {
        return static_cast<Window&>(window).Create(title, type);
    };
    maker.init = [](CMyWnd& window, std::optional<int> group) {
        static_cast<Window&>(window).InitGraph(static_cast<std::uint32_t>(group.value_or(0)));
    };
    return maker;
}

} // namespace

void RegisterWaveWindows(GraphWindowRegistry& registry, IWaveKernel& kernel)
{
    registry.Register("CSDOWnd", WaveMaker<CSDOWnd>(kernel));
    registry.Register("CSpectrWnd", WaveMaker<CSpectrWnd>(kernel));
}
