#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// What one program of a soak run told, read from its log, each with its moment on the steady
// clock: the hits and waveforms its console said were not written (or lost on the way), the
// kernel's limit notices, each recording it made, its boxes (with the recording made then), the
// files' errors its console told and the faults its own driver saw.
struct SoakTold {
    struct Count {
        std::int64_t ms = 0;
        std::uint64_t count = 0;
    };
    struct Stop {
        std::int64_t ms = 0;
        int reason = 0;
    };
    struct Recording {
        std::int64_t ms = 0;
        std::filesystem::path file;
    };
    struct Box {
        std::int64_t ms = 0;
        std::string recording; // the data file's name
        std::string text;
    };
    // A file's error as the console told it, when it happened (its box may come later).
    struct FileError {
        std::int64_t ms = 0;
        std::filesystem::path file;
    };

    static SoakTold Read(const std::filesystem::path& log);
    // A stop notice's reason that a limit without restart gives.
    static bool ByALimit(int reason) { return reason >= 0 && reason <= 5; }

    std::vector<Count> hitsNotWritten;
    std::vector<Count> wavesNotWritten;
    std::vector<std::int64_t> restarts;
    std::vector<Stop> stops;
    std::vector<Recording> recordings;
    std::vector<Box> boxes;
    std::vector<FileError> fileErrors;
    std::vector<std::string> faults;
};
