#pragma once

// Where the main frame's commands go when the operator picks them.
class ICommandSink {
public:
    virtual ~ICommandSink() = default;

    // A command nobody handles is disabled, whatever its rule.
    virtual bool HasHandler(int id) const = 0;
    virtual void OnCommand(int id) = 0;
};
