#pragma once

#include "main/frame/menu/ICommandSink.h"

#include <functional>
#include <unordered_map>

// A command sink made of one handler per command identifier.
class CommandHandlers : public ICommandSink {
public:
    using Handler = std::function<void()>;

    // Replaces the command's handler; an empty one removes it.
    void Set(int id, Handler handler);
    void Remove(int id);

    bool HasHandler(int id) const override;
    // Does nothing for a command without a handler.
    void OnCommand(int id) override;

private:
    std::unordered_map<int, Handler> m_handlers;
};
