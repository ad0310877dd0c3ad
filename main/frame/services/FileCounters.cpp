/*
 * Carries file names and numbers from one run to the next through the profile. Read trusts the
 * stored values only if the stored date equals today, and Write stores that date beside them, so
 * both must be given text in the form DayText makes.
 */
#include "main/frame/services/FileCounters.h"

#include "platform/ProfileStore.h"

#include <filesystem>

namespace {

constexpr std::string_view kSection = "Files";

// A base name may carry the folder and extension of the file it last named.
std::string FileNamePart(const std::string& baseName)
{
    // "/data/run5.x" gives "run5".
    return std::filesystem::path(baseName).stem().string();
}

} // namespace

std::string FileCounters::DayText(std::time_t time)
{
    std::tm local{};
    // localtime_r fills this local struct instead of a buffer shared by the process.
    localtime_r(&time, &local);
    char text[32] = {};
    std::strftime(text, sizeof text, "aem%d_%m_%y", &local);
    return text;
}

void FileCounters::Read(const plat::IProfileStore& profile, const std::string& today)
{
    NumDataFile = profile.getInt(kSection, "NumDataFile", 1);
    NumSDOFile = profile.getInt(kSection, "NumSDOFile", 1);
    // Any difference counts as a new day, so the numbers just read are replaced too.
    if (profile.getString(kSection, "Date") != today) {
        BaseDataName = today;
        BaseSDOName = today;
        NumDataFile = 1;
        NumSDOFile = 1;
        return;
    }
    BaseDataName = profile.getString(kSection, "BaseDataName");
    BaseSDOName = profile.getString(kSection, "BaseSDOName");
}

void FileCounters::Write(plat::IProfileStore& profile, const std::string& today) const
{
    profile.setInt(kSection, "NumDataFile", NumDataFile);
    profile.setInt(kSection, "NumSDOFile", NumSDOFile);
    // Only the stored copy is shortened; the members keep their folder and extension.
    profile.setString(kSection, "BaseDataName", FileNamePart(BaseDataName));
    profile.setString(kSection, "BaseSDOName", FileNamePart(BaseSDOName));
    profile.setString(kSection, "Date", today);
}
