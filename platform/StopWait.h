#pragma once

#include "platform/Event.h"

namespace plat {

enum class WaitResult { Stop, Object, Timeout };

// Waits for either the stop event or the object, whichever comes first; -1 waits without
// limit. When both are signalled the stop wins, so that a stop always completes even while
// the object keeps being signalled. Taking the object follows its reset mode (an auto-reset
// object is cleared, which makes an initially set auto-reset event usable as a lock).
WaitResult waitStopOr(Event& stop, Event& object, int timeoutMs);

} // namespace plat
