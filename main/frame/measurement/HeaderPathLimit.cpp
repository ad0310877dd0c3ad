/*
 * Measures a path against the room of the header's name fields and words the message when it does
 * not fit or its file cannot be made. Fits and the two refusals rest on the same CfgTextRoom
 * measurement, so a path that Fits accepts gives an empty refusal.
 */
#include "main/frame/measurement/HeaderPathLimit.h"

#include "common/CfgTextRoom.h"
#include "common/TagMeasHeader.h"
#include "main/frame/measurement/MeasurementStrings.h"
#include "platform/FileError.h"
#include "platform/Format.h"
#include "platform/StringTable.h"

#include <cstddef>
#include <cstring>

namespace {

// One size serves data, waveform and configuration paths; the asserts stop the build if the three
// fields ever differ, since the limit would then be wrong for one of them.
constexpr std::size_t kNameField = sizeof(TAG_MEAS_HEADER::dataFileName);
static_assert(sizeof(TAG_MEAS_HEADER::oscFileName) == kNameField);
static_assert(sizeof(TAG_MEAS_HEADER::cfgFileName) == kNameField);

} // namespace

bool HeaderPathLimit::Fits(const std::string& pathUtf8)
{
    return CfgTextRoom::For(pathUtf8, kNameField).fits();
}

std::string HeaderPathLimit::Refusal(const std::string& pathUtf8, const plat::StringTable& strings)
{
    const CfgTextRoom room = CfgTextRoom::For(pathUtf8, kNameField);
    if (room.fits())
        return {};
    // The wide text is for a path kept as UTF-16, which has room for 126 characters instead of
    // 254; both numbers come from the measurement that chose the text.
    return plat::format(strings.get(room.wide ? meas_ids::PATH_TOO_LONG_WIDE : meas_ids::PATH_TOO_LONG), pathUtf8,
                        static_cast<int>(room.length), static_cast<int>(room.capacity));
}

std::string HeaderPathLimit::ConfigRefusal(const std::string& pathUtf8, const plat::StringTable& strings)
{
    const CfgTextRoom room = CfgTextRoom::For(pathUtf8, kNameField);
    if (room.fits())
        return {};
    return plat::format(strings.get(room.wide ? meas_ids::CONFIG_PATH_TOO_LONG_WIDE : meas_ids::CONFIG_PATH_TOO_LONG),
                        pathUtf8, static_cast<int>(room.length), static_cast<int>(room.capacity));
}

std::string HeaderPathLimit::Failure(const std::string& pathUtf8, const FileError& error,
                                     const plat::StringTable& strings)
{
    // The system's own words (a read-only file system, no permission), as the other saves
    // say them; the cause's number where it gave none.
    const std::string cause = error.osError() != 0 ? std::string(std::strerror(error.osError()))
                                                   : "file error " + std::to_string(error.cause());
    return plat::format(strings.get(meas_ids::CANNOT_CREATE), pathUtf8, cause);
}
