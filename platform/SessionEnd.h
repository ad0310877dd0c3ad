#pragma once

// The desktop session ends the program (SIGTERM, SIGHUP, SIGINT): from then on a save that
// replaces a file is dropped at its next write or at its commit, and the file it would have
// replaced stays as it was. Process-wide; the application that began it ends it when it is
// gone, so that a program run inside a longer process (a test) leaves no trace.
class SessionEnd {
public:
    static void Begin();
    static bool Begun();
    static void End();
};
