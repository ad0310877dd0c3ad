#pragma once

#include "SoakTold.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

// The recordings whose location group file a soak run's program told had failed. The program
// tells a group file's error on its console as it happens and in a box, and a box can wait
// (error boxes are held through a restart) until the next New Measurement has named its own
// data file: so a failure counts for the recording the program recorded into when its console
// told it, as well as for the one it named with the box.
class SoakGroupFailures {
public:
    struct Recording {
        std::size_t program = 0;
        std::int64_t fromMs = 0, toMs = 0; // while the program recorded into it
    };
    // Each recording the programs made, with the time each recorded into it: until the same
    // program's next recording.
    static std::map<std::filesystem::path, Recording> Recordings(const std::vector<SoakTold>& told);

    // `groupName`: the group file's name (the same for every measurement).
    SoakGroupFailures(const std::vector<SoakTold>& told, std::string groupName);

    bool Failed(const std::filesystem::path& recording) const;

private:
    bool ToldOnTheConsole(const Recording& made) const;

    const std::vector<SoakTold>& told_;
    std::string groupName_;
    std::map<std::filesystem::path, Recording> recordings_;
};
