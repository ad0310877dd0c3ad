#include "platform/SessionEnd.h"

#include <atomic>

namespace {

// Set by a signal handler or the UI thread, read by any thread that writes a file: lock-free,
// so that a handler may touch them.
std::atomic<bool> g_ending{false};
std::atomic<int> g_holds{0};

static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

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

bool SessionEnd::Held()
{
    return g_holds.load() > 0;
}

SessionEnd::Hold::Hold()
{
    g_holds.fetch_add(1);
}

SessionEnd::Hold::~Hold()
{
    g_holds.fetch_sub(1);
}
