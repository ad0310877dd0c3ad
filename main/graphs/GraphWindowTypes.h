#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

class CMyWnd;
struct GraphEnvironment;
class QWidget;

// What the main window's factory needs to make the on-line window of one window type: the
// class that draws it, the argument its constructor takes, the title's string ids and the
// window class index that picks its icon. The rows are fixed; the classes are found through
// GraphWindowRegistry so the frame does not depend on each window's header.
struct GraphWindowType {
    enum class Kind { Fixed, Oscilloscope, Spectrum, Parametric };
    Kind kind = Kind::Fixed;
    std::string className;
    int ctorArg = 0;
    std::uint32_t yTitleId = 0;
    std::uint32_t xTitleId = 0;
    int classIndex = 1;
    // The argument of the window's start-up call: the channel of an oscilloscope or spectrum,
    // the input of a parametric window; none for the fixed kinds.
    std::optional<int> initArg;
};

// The row of a window type, or none for a type that makes no window.
std::optional<GraphWindowType> FindGraphWindowType(int type);

// Makes the window objects by class name. A window made by a maker is not created yet: the
// factory gives it its title and type, then runs its start-up call.
class GraphWindowRegistry {
public:
    struct Maker {
        // Builds the object (constructor argument from the type's row).
        std::function<CMyWnd*(GraphEnvironment& env, QWidget* parent, int ctorArg)> make;
        // Creates the window with its title and type; false when it cannot be created.
        std::function<bool(CMyWnd& window, const std::string& title, int type)> create;
        // The start-up call, with the row's argument when it has one.
        std::function<void(CMyWnd& window, std::optional<int> initArg)> init;
    };

    void Register(const std::string& className, Maker maker);
    const Maker* Find(const std::string& className) const;

private:
    std::map<std::string, Maker> m_makers;
};
