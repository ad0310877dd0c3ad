#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// A location configuration applied to a recorded data file without a window: the scheme read
// by the .lfg reader, the data file's configuration image given to a kernel of its own, the
// file replayed through the kernel into the location manager as the main window replays it for
// its result only (unpaced), and the located events of each group that saves them in a file
// written into the output folder. The files are put in place only when all are whole: a run
// that fails leaves the folder as it was.
class LocateFile {
public:
    struct Options {
        std::filesystem::path lfg;
        std::filesystem::path data;
        std::filesystem::path out;
        // The configuration of the program whose replay the files are to match: its network
        // devices and report settings go into their heads. Empty: the recording's own.
        std::filesystem::path config;
    };

    struct Group {
        std::string name;
        std::uint64_t hitsRead = 0;       // hits of the group's channels handed to it
        std::uint64_t eventsLocated = 0;  // events it located
        std::filesystem::path file;       // its located-event file; none when it saves none
    };

    struct Report {
        bool ok = false;
        std::string error;  // one line when not ok
        std::vector<Group> groups;
        // For a recording whose program ended before Stop (its head has a start and no stop,
        // and no measurement records into it): one line that says so, with the hit records the
        // file holds. Empty for a closed recording.
        std::string notClosed;
        // The not-closed line when there is one, then "<name>: <hits> hits read, <events>
        // events located, <file or "no file">" per group.
        std::string Summary() const;
    };

    static Report Run(const Options& options);
};
