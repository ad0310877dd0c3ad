#include "main/frame/menu/CommandHandlers.h"

void CommandHandlers::Set(int id, Handler handler)
{
    if (handler)
        m_handlers[id] = std::move(handler);
    else
        m_handlers.erase(id);
}

void CommandHandlers::Remove(int id)
{
    m_handlers.erase(id);
}

bool CommandHandlers::HasHandler(int id) const
{
    return m_handlers.count(id) != 0;
}

void CommandHandlers::OnCommand(int id)
{
    auto it = m_handlers.find(id);
    if (it == m_handlers.end())
        return;
    // A handler may replace or remove handlers (its own included): run a copy.
    Handler handler = it->second;
    handler();
}
