/*
 * Fills the window registry with makers for the parameter window classes. The class names come
 * from the kinds table, and the gain and threshold windows are registered apart because they have
 * their own types and constructors. A maker holds three calls: make builds the window, while
 * create and init cast it back to its class to open it and start it.
 */
#include "main/graphs/ParameterWindowRegistration.h"

#include "main/graphs/CGainWnd.h"
#include "main/graphs/CThreshWnd.h"
#include "main/graphs/GraphWindowTypes.h"

#include <set>
#include <string>

namespace {

// Creation and start-up are the same for every parameter window; the gain and threshold
// windows place themselves when created.
template <typename Window>
GraphWindowRegistry::Maker MakerOf(std::function<CMyWnd*(GraphEnvironment&, QWidget*, int)> make)
{
    GraphWindowRegistry::Maker maker;
    maker.make = std::move(make);
    maker.create = [](CMyWnd& window, const std::string& title, int type) {
        return static_cast<Window&>(window).Create(title, type);
    };
    maker.init = [](CMyWnd& window, std::optional<int> argument) {
        // A missing argument starts the window as 0.
        static_cast<COnlineParamWnd&>(window).SetUp(argument.value_or(0));
    };
    return maker;
}

} // namespace

void RegisterParameterWindows(GraphWindowRegistry& registry, IOnlineKernel& kernel, IOnlineFrameHost* host)
{
    std::size_t count = 0;
    const ParamWindowKind* rows = ParamWindowKinds(&count);
    // The set folds rows that share a class name into one registration; which row applies is
    // settled later, from the argument.
    std::set<std::string> names;
    for (std::size_t i = 0; i < count; ++i)
        names.insert(rows[i].className);
    names.erase("CGainWnd");
    names.erase("CThreshWnd");
    for (const std::string& name : names) {
        // The name is captured by value because the maker outlives this loop; the kernel is held
        // by reference.
        registry.Register(name, MakerOf<COnlineParamWnd>([name, &kernel, host](GraphEnvironment& env, QWidget* parent,
                                                                               int argument) -> CMyWnd* {
            // No row for this name and argument means no window: the maker returns null.
            const ParamWindowKind* kind = FindParamWindowKind(name, argument);
            return kind ? new COnlineParamWnd(env, kernel, *kind, host, parent) : nullptr;
        }));
    }
    registry.Register("CGainWnd", MakerOf<CGainWnd>([&kernel](GraphEnvironment& env, QWidget* parent, int) -> CMyWnd* {
        return new CGainWnd(env, kernel, parent);
    }));
    registry.Register("CThreshWnd",
                      MakerOf<CThreshWnd>([&kernel](GraphEnvironment& env, QWidget* parent, int) -> CMyWnd* {
                          return new CThreshWnd(env, kernel, parent);
                      }));
}
