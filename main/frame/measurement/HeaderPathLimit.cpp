#include "main/frame/measurement/HeaderPathLimit.h"

#include "common/TagMeasHeader.h"
#include "main/frame/measurement/MeasurementStrings.h"
#include "platform/Cp1251.h"
#include "platform/FileError.h"
#include "platform/Format.h"
#include "platform/StringTable.h"
#include "platform/Utf.h"

#include <cstddef>
#include <cstring>

namespace {

constexpr std::size_t kNameField = sizeof(TAG_MEAS_HEADER::dataFileName);
static_assert(sizeof(TAG_MEAS_HEADER::oscFileName) == kNameField);

// The path's length in the form the header's text field stores it, against the most that form
// holds: 8-bit in the code page with its terminator, or (where the code page lacks one of its
// letters) UTF-16 units with a terminator and the two-byte mark of that form.
struct Room {
    std::size_t length = 0;
    std::size_t capacity = 0;
    bool wide = false;
    bool fits() const { return length <= capacity; }
};

Room RoomFor(const std::string& pathUtf8)
{
    const std::u16string text = plat::toUtf16(pathUtf8);
    bool exact = false;
    const std::string narrow = plat::Cp1251::fromUtf16(text, &exact);
    Room room;
    room.wide = !exact;
    room.length = exact ? narrow.size() : text.size();
    room.capacity = exact ? kNameField - 1 : kNameField / 2 - 1;
    // A terminator inside the text would cut it where it is read back.
    if (text.find(u'\0') != std::u16string::npos)
        room.capacity = 0;
    return room;
}

} // namespace

bool HeaderPathLimit::Fits(const std::string& pathUtf8)
{
    return RoomFor(pathUtf8).fits();
}

std::string HeaderPathLimit::Refusal(const std::string& pathUtf8, const plat::StringTable& strings)
{
    const Room room = RoomFor(pathUtf8);
    if (room.fits())
        return {};
    return plat::format(strings.get(room.wide ? meas_ids::PATH_TOO_LONG_WIDE : meas_ids::PATH_TOO_LONG), pathUtf8,
                        static_cast<int>(room.length), static_cast<int>(room.capacity));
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
