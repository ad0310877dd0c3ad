#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

// A limit's restart as the main program makes it, from the kernel's notice to the start of
// the next files, in one place:
// - Idle: no restart under way;
// - Preparing: the measurement under way stops, the next files are made and their heads tried;
// - AwaitingStart: the kernel logs its modules in again, then asks for the start, which writes
//   the heads and starts the modules into the files (or gives the files up, told once).
// The restart's stop and files, and every start, are transitions: while one runs, the kernel's
// notices that would begin another (a stop, a restart, a start) wait, and so do the error
// boxes it raises, until it has ended. Nothing then serves them inside it: no box's loop, no
// notice and no command enters it again, and no file it is writing is closed under it.
class RestartSequence {
public:
    enum class State { Idle, Preparing, AwaitingStart };

    // A transition under way while the object lives; they nest, and the held notices and
    // boxes go on when the outermost one ends.
    class Transition {
    public:
        explicit Transition(RestartSequence& sequence);
        ~Transition();
        Transition(const Transition&) = delete;
        Transition& operator=(const Transition&) = delete;

    private:
        RestartSequence& sequence_;
    };

    State Current() const { return state_; }
    // The restart's files are made and wait for the kernel's start.
    bool AwaitingStart() const { return state_ == State::AwaitingStart; }
    // The waveform capture the kernel's start takes up again (the capture's state when the
    // limit came).
    int Capture() const { return capture_; }

    void Begin() { state_ = State::Preparing; }
    void Prepared(int capture);
    // The operator's OSC Start or OSC Stop while the files wait for the start: the capture
    // the start takes up.
    void SetCapture(int capture) { capture_ = capture; }
    // The restart is over: its files started, or given up.
    void End() { state_ = State::Idle; }
    // Files waiting for the start will not start (a stop, a file opened for review, the end of
    // the session): true when they were waiting.
    bool Abandon();

    bool InTransition() const { return depth_ > 0; }
    // A notice of the kernel that begins a transition of its own: held while one is under way
    // (true), handed on once it has ended.
    bool Hold(std::uintptr_t code, std::intptr_t argument);

    // Hands a held notice on (after the transition, never inside it); may be empty, when the
    // notices have no receiver any more.
    std::function<void(std::uintptr_t code, std::intptr_t argument)> handOn;
    // The error boxes wait (true) while a transition runs, and are shown after it (false).
    std::function<void(bool hold)> holdBoxes;

private:
    void Enter();
    void Leave();

    State state_ = State::Idle;
    int capture_ = 0;
    int depth_ = 0;
    std::vector<std::pair<std::uintptr_t, std::intptr_t>> held_;
};
