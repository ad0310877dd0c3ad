#pragma once

// The desktop session ends the program (SIGTERM, SIGHUP, SIGINT): from then on a save that
// replaces a file is dropped at its next write or at its commit, and the file it would have
// replaced stays as it was. Begun from the signal itself, so that a save on a thread that
// looks at no event (a long save on the user-interface thread) is dropped at once too.
// Process-wide; the application that began it ends it when it is gone, so that a program run
// inside a longer process (a test) leaves no trace.
//
// Work that must not be cut once it has begun (a file copied over in place, recordings being
// closed) holds the session's end off while a Hold lives: the grace after which a program that
// does not end by itself is ended waits for it.
class SessionEnd {
public:
    // Safe in a signal handler.
    static void Begin();
    // Safe in a signal handler.
    static bool Begun();
    static void End();

    // Whether a Hold lives on any thread. Safe in a signal handler.
    static bool Held();

    class Hold {
    public:
        Hold();
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
    };
};
