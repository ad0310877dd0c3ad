#include "platform/SessionEnd.h"

#include <atomic>

namespace {

// Read by any thread that writes a file, set only on the UI thread.
std::atomic<bool> g_ending{false};

} // namespace

void SessionEnd::Begin()
{
    g_ending.store(true);
}

bool SessionEnd::Begun()
{
    return g_ending.load();
}

void SessionEnd::End()
{
    g_ending.store(false);
}
