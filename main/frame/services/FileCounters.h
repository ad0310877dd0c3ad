#pragma once

#include <ctime>
#include <string>

namespace plat {
class IProfileStore;
}

// The base names and numbers of the next data and waveform files, kept between runs in the
// profile section "Files". A new day starts both base names afresh as the day's text
// ("aem07_03_18" for the 7th of March 2018) with both numbers at 1.
class FileCounters {
public:
    std::string BaseDataName;
    std::string BaseSDOName;
    int NumDataFile = 1;
    int NumSDOFile = 1;

    // The day text of a time: "aem" and day, month and two-digit year of the local date.
    static std::string DayText(std::time_t time);

    // Reads the values stored on the same day; on another day (or none stored) the base
    // names become the day's text and both numbers 1.
    void Read(const plat::IProfileStore& profile, const std::string& today);
    // Writes the numbers, the file-name part of both base names and the day.
    void Write(plat::IProfileStore& profile, const std::string& today) const;
};
