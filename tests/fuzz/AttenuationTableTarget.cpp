#include "FuzzTargets.h"

#include "FuzzInputFile.h"

#include "common/InterpolateTable.h"
#include "main/locsetup/model/AttenTable.h"
#include "main/locsetup/model/AttenTableFile.h"
#include "platform/FileError.h"

#include <cmath>
#include <vector>

namespace fuzz {

namespace {

// The table saved as the dialog saves it and opened again.
std::vector<AttenPoint> SavedAndOpened(const std::vector<AttenPoint>& points)
{
    const auto path = ScratchPath("atten_table_saved");
    AttenTableFile::Write(path, "Distance, m | Amplitude, dB", points);
    return AttenTableFile::Read(path);
}

// A value saved with two decimals and opened again: within the rounding of its last decimal
// and the float's own.
bool SavedAsRead(float read, float opened)
{
    return std::isfinite(read) && std::fabs(opened - read) <= 0.005f + std::fabs(read) * 1e-6f;
}

} // namespace

// The input as an attenuation table opened in its dialog: the points read, sorted and read
// between as the schemes read them, then saved and opened twice. A table once saved must
// open as it was saved; a number it cannot keep refuses the file instead.
int AttenuationTable(const std::uint8_t* data, std::size_t size)
{
    const auto path = WriteInputFile("atten_table", data, size);
    std::vector<AttenPoint> points;
    try {
        points = AttenTableFile::Read(path);
    } catch (const FileError&) {
        return 0;
    } catch (const AttenTableFile::BadLine&) {
        return 0;
    }
    AttenTable table;
    for (const AttenPoint& p : points)
        table.Append(p);
    table.Sort();
    const std::vector<float> pairs = table.Pairs();
    const int count = int(table.Count());
    for (const AttenPoint& p : table.Points())
        for (float at : {p.distanceM, p.distanceM * 0.5f, p.distanceM + 1.0f, -p.distanceM}) {
            table.Amplitude(at);
            TableSlopeFromStart(pairs.data(), count, at);
        }
    try {
        const std::vector<AttenPoint> once = SavedAndOpened(table.Points());
        for (std::size_t i = 0; i < once.size() && i < table.Count(); ++i)
            if (!SavedAsRead(table.Points()[i].distanceM, once[i].distanceM) ||
                !SavedAsRead(table.Points()[i].amplitudeDb, once[i].amplitudeDb))
                __builtin_trap(); // a point the file said is not the point the table keeps
        if (once.size() != table.Count() || SavedAndOpened(once) != once)
            __builtin_trap(); // a saved table opened otherwise than it was saved
    } catch (const AttenTableFile::BadLine&) {
        __builtin_trap(); // a table the program saved refused on opening
    } catch (const FileError&) {
    }
    return 0;
}

} // namespace fuzz
