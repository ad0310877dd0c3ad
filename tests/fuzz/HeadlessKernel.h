#pragma once

class CKernel;

namespace fuzz {

// One kernel for the whole fuzzing process, made as the headless tools make it, with boxes
// that nobody sees: off line, one board of four modules, replays timed by a clock that moves
// only when the replay waits. Made at the first call; never freed (the process ends with it).
CKernel& HeadlessKernel();

} // namespace fuzz
