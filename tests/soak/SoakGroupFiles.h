#pragma once

#include "SoakCheck.h"
#include "SoakGroupFailures.h"

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

// Every location group file a soak run's programs wrote (each as the next measurement emptied
// it, and the last as it stands) against the batch locator run on the recording its head
// names: the located hit records are the same, one for one, up to where the recording or the
// group file itself was cut by a told failure. Every recording of a program that locates has
// its group file, unless the program told why it has none.
class SoakGroupFiles {
public:
    // `shortRecordings`: those that miss hits sent while they recorded, or hold none.
    SoakGroupFiles(const SoakCheck::Inputs& inputs, const std::vector<SoakTold>& told,
                   std::set<std::filesystem::path> shortRecordings);

    void Check(SoakFigures& figures, std::vector<std::string>& failures, std::vector<std::string>& notes);

private:
    std::vector<std::filesystem::path> GroupFiles() const;
    // The recording the file names, once it has been checked.
    std::optional<std::filesystem::path> CheckOne(const std::filesystem::path& group);
    void Compare(const std::filesystem::path& group, const std::filesystem::path& recording);
    // The recording misses hits sent while it recorded, or the program told of hits not
    // written then.
    bool Short(const std::filesystem::path& recording) const;
    void CheckEveryRecordingHasOne(const std::set<std::filesystem::path>& named);

    const SoakCheck::Inputs& inputs_;
    const std::vector<SoakTold>& told_;
    std::map<std::filesystem::path, SoakGroupFailures::Recording> recordings_;
    SoakGroupFailures groupFailures_; // the program told that the group file of a recording failed
    std::set<std::filesystem::path> short_;
    std::uint64_t compared_ = 0;
    std::vector<std::string> failures_;
    std::vector<std::string> notes_;
};
