/*
 * Decides whether a program told that the group file belonging to a recording had failed.
 * Recordings gives each recording its program and time window, and Failed then looks for a console
 * error inside that window or for a box that names both files. The list of what was told is held
 * by reference, so it must outlive the object.
 */
#include "SoakGroupFailures.h"

#include <limits>
#include <utility>

namespace fs = std::filesystem;

std::map<fs::path, SoakGroupFailures::Recording> SoakGroupFailures::Recordings(const std::vector<SoakTold>& told)
{
    std::map<fs::path, Recording> recordings;
    for (std::size_t p = 0; p < told.size(); ++p) {
        const auto& made = told[p].recordings;
        // Recordings begun at 1000 and 5000 ms get the windows [1000, 5000) and [5000, maximum).
        for (std::size_t r = 0; r < made.size(); ++r)
            recordings[made[r].file] = {p, made[r].ms,
                                        r + 1 < made.size() ? made[r + 1].ms : std::numeric_limits<std::int64_t>::max()};
    }
    return recordings;
}

SoakGroupFailures::SoakGroupFailures(const std::vector<SoakTold>& told, std::string groupName)
    : told_(told), groupName_(std::move(groupName)), recordings_(Recordings(told))
{
}

bool SoakGroupFailures::Failed(const fs::path& recording) const
{
    const auto made = recordings_.find(recording);
    if (made != recordings_.end() && ToldOnTheConsole(made->second))
        return true;
    const std::string file = recording.filename().string();
    for (std::size_t p = 0; p < told_.size(); ++p) {
        // A box is matched by bare file name, so a recording with a known maker is checked against
        // that program's boxes alone.
        if (made != recordings_.end() && made->second.program != p)
            continue;
        for (const SoakTold::Box& box : told_[p].boxes)
            if (box.recording == file && box.text.find(groupName_) != std::string::npos)
                return true;
    }
    return false;
}

bool SoakGroupFailures::ToldOnTheConsole(const Recording& made) const
{
    for (const SoakTold::FileError& error : told_[made.program].fileErrors)
        if (error.file.filename() == groupName_ && error.ms >= made.fromMs && error.ms < made.toMs)
            return true;
    return false;
}
