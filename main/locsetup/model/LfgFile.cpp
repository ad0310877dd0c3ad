/*
 * Reads and writes the body of a location configuration file: a tag word, the cluster legend, a
 * group count and the groups. The field functions are templates run over either a Writer or a
 * Reader, so one sequence of calls fixes the byte order in both directions, and Layout switches
 * off the fields an older body lacks. ParseBody fills its own Content, upgrades and checks each
 * group, and hands the result over only when the whole body succeeded; BuildBody writes the
 * current layout. SetExtraSensors and CompleteLists bring a group into line with the record count
 * that SensorRecordCount derives, since the body stores that count only for a cone.
 */
#include "main/locsetup/model/LfgFile.h"

#include "main/location/SensorCell.h"
#include "main/location/LocGroupLimits.h"

#include "common/CfgText.h"
#include "common/RoundToInt.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>

namespace {

// Text fields have a fixed size in the file, so changing either length would shift the fields
// after it in files already saved.
constexpr int kNameBytes = 16;
constexpr int kPathBytes = 260;
// Every group block holds at least its name and its output file.
constexpr std::size_t kMinGroupBytes = kNameBytes + kPathBytes;
// Four sensor words and four channel words of four bytes each.
constexpr std::size_t kOldQuadBytes = 32;
// A group's block never requires more than this many records per sensor: a belt sphere's gore
// points come to under three per sensor besides the sensor's own, a cylinder's wrap points to
// one per belt.
constexpr std::uint64_t kMostRecordsPerSensor = 4;

// What decides a block's layout: the sub-version and the body tag's presence marks.
struct Layout {
    // The defaults describe what BuildBody writes; ParseBody replaces them with what the file's
    // sub-version and tag say.
    std::uint32_t subVersion = LfgFile::kSubVersion;
    bool hasHeight = true;
    bool hasWindowFlags = true;
};

// Appends the body in little-endian order.
class Writer {
public:
    // Lets the shared templates choose at compile time the steps that only one direction needs.
    static constexpr bool kReading = false;

    bool Ok() const { return true; }
    std::vector<std::uint8_t>& Bytes() { return bytes_; }

    void Raw(const void* data, std::size_t size)
    {
        const auto* p = static_cast<const std::uint8_t*>(data);
        bytes_.insert(bytes_.end(), p, p + size);
    }
    template <typename T>
    void Value(T& value)
    {
        // Stored records are little-endian, as is every machine the program runs on.
        Raw(&value, sizeof value);
    }
    void Zeros(std::size_t size) { bytes_.insert(bytes_.end(), size, 0); }
    void Text(std::string& text, int size)
    {
        // The field starts zeroed, so bytes that WriteCfgUtf8 leaves alone reach the file as 0.
        std::vector<std::uint8_t> field(std::size_t(size), 0);
        WriteCfgUtf8(text, field.data(), size);
        Raw(field.data(), field.size());
    }
    // The first `count` records of the list; records the list lacks are written as zeros, so
    // the writer never reads past a list.
    template <typename T>
    void Records(std::vector<T>& list, std::uint64_t count)
    {
        // With a count of 10 and a list of 8, eight records are copied and two are written as
        // zeros, so the size still matches the count a reader will work out.
        const std::size_t present = std::size_t(std::min<std::uint64_t>(count, list.size()));
        if (present != 0)
            Raw(list.data(), present * sizeof(T));
        Zeros(std::size_t(count - present) * sizeof(T));
    }
    void Block(std::vector<std::uint8_t>& block)
    {
        // The length goes first even for an empty block, which is then just four zero bytes.
        std::uint32_t size = std::uint32_t(block.size());
        Value(size);
        Raw(block.data(), block.size());
    }

private:
    std::vector<std::uint8_t> bytes_;
};

// Reads the body, bounded by its size: a read past the end, or a count of records that the
// bytes left cannot hold, fails the reader, and every later read does nothing.
class Reader {
public:
    static constexpr bool kReading = true;

    // Keeps only the pointer, so the buffer has to outlive the reader.
    Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool Ok() const { return ok_; }
    void Fail() { ok_ = false; }
    std::size_t Remaining() const { return ok_ ? size_ - at_ : 0; }

    bool Raw(void* out, std::size_t size)
    {
        // at_ never passes size_, so the subtraction cannot wrap, whereas at_ + size could for a
        // huge size.
        if (!ok_ || size > size_ - at_) {
            ok_ = false;
            return false;
        }
        // An empty vector's data() may be null, which memcpy does not allow even for zero bytes.
        if (size != 0)
            std::memcpy(out, data_ + at_, size);
        at_ += size;
        return true;
    }
    template <typename T>
    void Value(T& value)
    {
        // Read into a temporary, so a failed read leaves the caller's value as it was. Fields thus
        // keep their defaults, and a count preset to 0 stays 0.
        T read{};
        if (Raw(&read, sizeof read))
            value = read;
    }
    void Zeros(std::size_t size)
    {
        // Skips the bytes without looking at what they hold.
        if (!ok_ || size > size_ - at_)
            ok_ = false;
        else
            at_ += size;
    }
    void Text(std::string& text, int size)
    {
        std::vector<std::uint8_t> field(static_cast<std::size_t>(size));
        if (Raw(field.data(), field.size()))
            text = ReadCfgUtf8(field.data(), size);
    }
    // Whether `count` records of `recordSize` bytes fit in what is left.
    bool Holds(std::uint64_t count, std::size_t recordSize)
    {
        // Dividing avoids the overflow that count · recordSize could have: with 100 bytes left and
        // 32-byte records, 3 fit and 4 fail. Callers ask before they resize, so a damaged count
        // cannot cause a huge allocation.
        if (ok_ && count <= Remaining() / recordSize)
            return true;
        ok_ = false;
        return false;
    }
    template <typename T>
    void Records(std::vector<T>& list, std::uint64_t count)
    {
        // Cleared before the check, so a failed read leaves an empty list and not the old records.
        list.clear();
        if (!Holds(count, sizeof(T)))
            return;
        list.resize(std::size_t(count));
        Raw(list.data(), list.size() * sizeof(T));
    }
    void Block(std::vector<std::uint8_t>& block)
    {
        // If the length cannot be read it stays 0, and Records then empties the block because the
        // reader has failed.
        std::uint32_t size = 0;
        Value(size);
        Records(block, size);
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
    bool ok_ = true;
};

bool IsSpatial(const TAG_LOC_GROUP& g)
{
    return g.UsesSpatialSensors();
}

// Quadrangles of sub-versions 0 to 2 lack the ninth word; their channels were not kept sorted.
void ReadOldQuadrangles(Reader& in, std::vector<TAG_LOC_QUAD>& quads, std::uint32_t count)
{
    quads.clear();
    if (!in.Holds(count, kOldQuadBytes))
        return;
    quads.resize(count);
    for (TAG_LOC_QUAD& q : quads) {
        SensorCell4 cell{};
        in.Raw(&cell, sizeof cell);
        SortChannels4(cell);
        for (int i = 0; i < 4; ++i) {
            q.sensor[i] = std::int32_t(cell.sensors[i]);
            q.channel[i] = std::int32_t(cell.channels[i]);
        }
        // The old record has no ninth word to take this from.
        q.extra = -1;
    }
}

// The cell count and its records, which are triangles for a nonzero CellKind and quadrangles for
// 0. CellKind must be settled before this runs, as it picks both the list and the record size.
template <typename IO>
void Cells(IO& io, TAG_LOC_GROUP& g, const Layout& layout)
{
    std::uint32_t count = g.CellCount;
    // The count is cut to the cells present, so no zero cells are written: a CellCount of 12 with
    // 10 triangles is stored as 10.
    if constexpr (!IO::kReading)
        count = std::uint32_t(std::min<std::size_t>(count, g.CellKind != 0 ? g.Triangles.size() : g.Quadrangles.size()));
    io.Value(count);
    if constexpr (IO::kReading) {
        g.Triangles.clear();
        g.Quadrangles.clear();
        g.CellCount = count;
        // These records are shorter, so reading them at today's size would run into the fields
        // that follow.
        if (g.CellKind == 0 && layout.subVersion <= 2) {
            ReadOldQuadrangles(io, g.Quadrangles, count);
            return;
        }
    }
    if (g.CellKind != 0)
        io.Records(g.Triangles, count);
    else
        io.Records(g.Quadrangles, count);
}

// The type block and the number of sensor records it implies; none when it implies none.
template <typename IO>
std::optional<std::uint64_t> TypeBlock(IO& io, TAG_LOC_GROUP& g, const Layout& layout)
{
    switch (g.SchemeType) {
    case LOC_CYLINDER:
    case LOC_CONE: {
        io.Value(g.BeltCount);
        io.Value(g.EndCap1HeightMm);
        io.Value(g.EndCap1On);
        io.Value(g.EndCap2HeightMm);
        io.Value(g.EndCap2On);
        io.Value(g.EndBelts);
        if (g.SchemeType == LOC_CONE) {
            io.Value(g.Orientation);
            // A cone stores its record count outright. When reading, both lists are still empty
            // and the value from the file replaces this 0.
            std::uint32_t records = std::uint32_t(g.Sensors.empty() ? g.Sensors3D.size() : g.Sensors.size());
            io.Value(records);
            return records;
        }
        if (layout.hasWindowFlags) {
            // Goes through a local so that a stored value other than 1 becomes 0.
            std::int32_t orientation = g.Orientation;
            io.Value(orientation);
            if constexpr (IO::kReading)
                g.Orientation = orientation == 1 ? 1 : 0;
        }
        return LfgFile::SensorRecordCount(g);
    }
    case LOC_SPHERE: {
        // Older files do not store the mode, so the group's default decides which of the two
        // fields below comes next.
        if (layout.subVersion >= 3)
            io.Value(g.Orientation);
        if (g.Orientation != 0) {
            io.Value(g.ExtraSensors);
            // This mode stores no belt count, so a read sets a fixed one.
            if constexpr (IO::kReading)
                g.BeltCount = 3;
        } else {
            io.Value(g.BeltCount);
        }
        return LfgFile::SensorRecordCount(g);
    }
    default:
        if constexpr (IO::kReading) {
            // These schemes store none of the three fields, so a read sets them here.
            g.BeltCount = 2;
            g.EndCap1HeightMm = 0;
            g.EndCap2HeightMm = 0;
        }
        return g.SensorCount;
    }
}

template <typename IO>
void Sensors(IO& io, TAG_LOC_GROUP& g, const Layout& layout)
{
    // SensorCount has to come before the type block, because the number of records is computed
    // from both.
    io.Value(g.SensorCount);
    const std::optional<std::uint64_t> records = TypeBlock(io, g, layout);
    // Without a record count the place of the next field is unknown, so a read cannot go on.
    if (!records) {
        if constexpr (IO::kReading)
            io.Fail();
        return;
    }
    if (IsSpatial(g)) {
        io.Records(g.Sensors3D, *records);
    } else {
        // Only flat sensor lists are followed by cells; a spatial group's block goes straight on
        // to the filter.
        io.Records(g.Sensors, *records);
        Cells(io, g, layout);
    }
}

// Fields that sub-version 2 brought; a stored 0 of the search limits means their default.
template <typename IO>
void SearchOptions(IO& io, TAG_LOC_GROUP& g)
{
    // Read well before the sensors because SensorRecordCount and Cells depend on it. Files below
    // sub-version 2 skip this function and keep the group's default.
    io.Value(g.CellKind);
    io.Value(g.ResidualCheck);
    io.Value(g.ResidualToleranceMm);
    io.Value(g.VelocitySearch);
    io.Value(g.VelocityMaxMs);
    io.Value(g.VelocityMinMs);
    io.Value(g.MinCellSizeMm);
    io.Value(g.MaxAreaSize);
    io.Value(g.MinPackHits);
    io.Value(g.MaxHitsUsed);
    io.Value(g.SilentLimitOn);
    io.Value(g.SilentMax);
    io.Value(g.MapOption);
    io.Value(g.KeepOutsideZone);
    // Eight bytes written as zeros and skipped when read.
    io.Zeros(8);
    if constexpr (IO::kReading) {
        const TAG_LOC_GROUP fresh;
        if (g.MinCellSizeMm == 0)
            g.MinCellSizeMm = fresh.MinCellSizeMm;
        if (g.MaxAreaSize == 0)
            g.MaxAreaSize = fresh.MaxAreaSize;
        if (g.MinPackHits == 0)
            g.MinPackHits = fresh.MinPackHits;
        if (g.MaxHitsUsed == 0)
            g.MaxHitsUsed = fresh.MaxHitsUsed;
    }
}

template <typename IO>
void Filter(IO& io, TAG_LOC_GROUP& g, const Layout& layout)
{
    io.Value(g.FilterKeep);
    io.Value(g.FilterXOn);
    io.Value(g.FilterYOn);
    // The Z switch and, further down, the Z limits stand in the middle of the block, so both
    // conditions must agree with the file or the fields after them shift.
    if (layout.subVersion >= 1)
        io.Value(g.FilterZOn);
    io.Value(g.FilterXMin);
    io.Value(g.FilterXMax);
    io.Value(g.FilterYMin);
    io.Value(g.FilterYMax);
    if (layout.subVersion >= 1) {
        io.Value(g.FilterZMin);
        io.Value(g.FilterZMax);
    }
    io.Value(g.WriteFile);
    io.Value(g.KeepUnlocated);
    io.Value(g.Page);
    io.Text(g.OutputFile, kPathBytes);
}

// The saved windows, the 3-D model and the areas (sub-version 7), the attenuation table (8).
template <typename IO>
void Attachments(IO& io, TAG_LOC_GROUP& g, const Layout& layout)
{
    if (layout.subVersion >= 7) {
        // The order of this list is the order of the blocks in the file.
        for (std::vector<std::uint8_t>* block :
             {&g.MapCfg, &g.MapGraphCfg, &g.ModelCfg, &g.TableCfg, &g.RunOnCfg, &g.AmpCfg, &g.AmpGraphCfg})
            io.Block(*block);
        io.Value(g.HasModelFile);
        // The path takes up space only when the flag just before it is nonzero.
        if (g.HasModelFile != 0)
            io.Text(g.ModelFile, kPathBytes);
        io.Value(g.AreasOn);
        std::uint32_t areas = g.AreaCount();
        io.Value(areas);
        io.Records(g.Areas, areas);
    }
    if (layout.subVersion >= 8) {
        std::uint32_t points = g.AttenPointCount();
        io.Value(points);
        // Each point is two values, so 5 points are 10 records. The count is widened first so that
        // doubling a large one cannot wrap to a small number.
        io.Records(g.AttenPoints, std::uint64_t(points) * 2);
    }
}

// One group's fields in file order. A field added here needs a condition on the sub-version, as
// those below have; otherwise the bytes of older files would land in the wrong fields.
template <typename IO>
void GroupBlock(IO& io, TAG_LOC_GROUP& g, const Layout& layout)
{
    io.Value(g.Valid);
    io.Text(g.Name, kNameBytes);
    io.Value(g.VelocityMs);
    io.Value(g.TypeScale);
    io.Value(g.SensorImageSize);
    io.Value(g.LengthMm);
    io.Value(g.WidthMm);
    if (layout.hasHeight)
        io.Value(g.HeightMm);
    io.Value(g.SchemeType);
    io.Value(g.AmpWindowOn);
    io.Value(g.AmpWindowAveraged);
    io.Value(g.AttenuationDbM);
    if (layout.hasWindowFlags)
        io.Value(g.Show3DWindow);
    if (layout.subVersion >= 4) {
        io.Value(g.RunOnWindowOn);
        // Copied as raw memory, so the structure's size and member order are part of the file
        // format.
        io.Raw(&g.PackParams, sizeof g.PackParams);
    }
    io.Value(g.OriginShiftXMm);
    io.Value(g.OriginShiftYMm);
    io.Value(g.AmpCheckOn);
    io.Value(g.SpreadCheckOn);
    io.Value(g.SpreadLimitDb);
    io.Value(g.MinGapOn);
    io.Value(g.MinGapUs);
    io.Value(g.DeadTimeOn);
    io.Value(g.DeadTimeUs);
    io.Value(g.TimeReference);
    io.Value(g.AttenuationMode);
    io.Value(g.GateOn);
    io.Value(g.GateTrend);
    io.Value(g.GateFrom);
    io.Value(g.GateTo);
    io.Value(g.GateInput);
    io.Value(g.GateChannel);
    io.Value(g.AmpCheckDb);
    io.Zeros(8);
    if (layout.subVersion >= 2)
        SearchOptions(io, g);
    // Must follow SearchOptions: a cylinder's record count depends on CellKind, which is read
    // there.
    Sensors(io, g, layout);
    Filter(io, g, layout);
    Attachments(io, g, layout);
}

// No element counts are stored, so the lengths of the palettes and threshold arrays are themselves
// part of the file format.
template <typename IO>
void Legend(IO& io, ClusterMapSettings& legend, std::uint32_t subVersion)
{
    for (COLORREF& c : legend.countPalette)
        io.Value(c);
    for (COLORREF& c : legend.valuePalette)
        io.Value(c);
    for (std::uint32_t& b : legend.countThresholds)
        io.Value(b);
    for (std::uint32_t& b : legend.valueThresholds)
        io.Value(b);
    io.Value(legend.cellWidth);
    io.Value(legend.cellHeight);
    if (subVersion >= 1)
        io.Value(legend.cellDepth);
    if (subVersion >= 5)
        io.Value(legend.relativeMode);
}

// The changes a group of an older file needs to mean what it meant then.
void UpgradeGroup(TAG_LOC_GROUP& g, const Layout& layout)
{
    const bool radiusStored = g.SchemeType == LOC_CYLINDER || g.SchemeType == LOC_SPHERE || g.SchemeType == LOC_BOTTOM;
    // A stored radius of 500 becomes a diameter of 1000. The product is formed unsigned, so a huge
    // value wraps instead of overflowing a signed integer.
    if (layout.subVersion < 5 && radiusStored)
        g.WidthMm = std::int32_t(std::uint32_t(g.WidthMm) * 2u); // older files stored the radius
    // Without a height field such a group kept its height in LengthMm, so the value moves over and
    // the length becomes 0.
    if (g.SchemeType == LOC_BOTTOM && !layout.hasHeight) {
        g.HeightMm = g.LengthMm;
        g.LengthMm = 0;
    }
    // The first area decides for the whole list: a position of 0 there gives every area the same
    // three display settings.
    if (!g.Areas.empty() && g.Areas.front().namePosition == 0)
        for (TAG_LOC_AREA& area : g.Areas) {
            area.nameDisplay = 0;
            area.valueDisplay = 1;
            area.namePosition = 9;
        }
}

template <typename T>
bool AnyChannelFrom(const std::vector<T>& sensors, std::uint32_t channels)
{
    // The conversion to unsigned makes a negative channel a very large one, so it also counts as
    // out of range.
    return std::any_of(sensors.begin(), sensors.end(),
                       [channels](const T& s) { return std::uint32_t(s.channel) >= channels; });
}

// A cylinder's rings lie across its axis: the stored x, or the stored y of a vertical vessel.
std::int32_t AxialOf(const TAG_LOC_SENSOR& s, bool vertical) { return vertical ? s.y : s.x; }

// Every ring of one sensor that has no wrap point gets one: the sensor one circumference
// further round, as the cylinder dialog places wrap points.
void AddMissingWrapPoints(TAG_LOC_GROUP& g, std::size_t required)
{
    const bool vertical = g.Orientation != 0;
    const std::size_t n = std::min<std::size_t>(g.SensorCount, g.Sensors.size());
    // The radius is rounded before the circumference is taken from it: a width of 1000 gives 500
    // and then 3142.
    const std::int32_t circumference = RoundToInt(2 * std::numbers::pi * RoundToInt(g.WidthMm * 0.5));
    // Stops at the required size, so the list never grows past what the caller asked for.
    for (std::size_t i = 0; i < n && g.Sensors.size() < required; ++i) {
        const TAG_LOC_SENSOR& s = g.Sensors[i];
        if (s.kind == 3 || s.kind == 4)
            continue; // a cover's centre is on no ring
        const std::int32_t axial = AxialOf(s, vertical);
        // The sensor counts itself, so 1 means it is alone on its ring. Rings are told apart by
        // exactly equal axial positions.
        std::size_t onRing = 0;
        for (std::size_t j = 0; j < n; ++j)
            if (g.Sensors[j].kind != 3 && g.Sensors[j].kind != 4 && AxialOf(g.Sensors[j], vertical) == axial)
                ++onRing;
        const bool wrapped = std::any_of(g.Sensors.begin() + std::ptrdiff_t(n), g.Sensors.end(),
                                         [&](const TAG_LOC_SENSOR& w) { return AxialOf(w, vertical) == axial; });
        if (onRing != 1 || wrapped)
            continue;
        // A copy, taken before push_back may move the list and leave s dangling.
        TAG_LOC_SENSOR wrap = s;
        (vertical ? wrap.x : wrap.y) -= circumference;
        g.Sensors.push_back(wrap);
    }
}

} // namespace

TAG_FILE_HDR LfgFile::MakeHeader(std::uint32_t controllerVersion, std::uint32_t savedBy)
{
    // Takes the current version and sub-version, which match the layout BuildBody writes.
    TAG_FILE_HDR header = MakeFileHeader(FILE_TYPE_LOCATION, kVersion, kSubVersion);
    header.controllerVersion = controllerVersion;
    header.flags = savedBy;
    return header;
}

std::optional<std::uint64_t> LfgFile::SensorRecordCount(const TAG_LOC_GROUP& g)
{
    // Eight sensors on two belts need 8 + 2 = 10 records, one wrap point a belt; with CellKind 2
    // there are none and 8 suffice.
    if (g.SchemeType == LOC_CYLINDER)
        return g.CellKind == 2 ? std::uint64_t(g.SensorCount) : std::uint64_t(g.SensorCount) + g.BeltCount;
    if (g.SchemeType != LOC_SPHERE)
        return g.SensorCount;
    if (g.Orientation != 0) {
        // ExtraSensors can be negative, so the sum is formed in 64 signed bits: 6 sensors and −7
        // give −1 and therefore no count.
        const std::int64_t records = std::int64_t(g.SensorCount) + g.ExtraSensors;
        return records >= 0 ? std::optional<std::uint64_t>(std::uint64_t(records)) : std::nullopt;
    }
    // Belt mode: the gore points of every belt; undefined without belts or sensors to share.
    if (g.BeltCount == 0 || g.SensorCount < 2)
        return std::nullopt;
    // Ten sensors on two belts give 4 a belt and 10 + 4·4 − 2 = 24 records, the number
    // GoreLayout::PointCount arrives at.
    const std::uint64_t perBelt = (g.SensorCount - 2) / g.BeltCount;
    return g.SensorCount + perBelt * (std::uint64_t(g.BeltCount) + 2) - 2;
}

bool LfgFile::ParseBody(const std::uint8_t* body, std::size_t size, std::uint32_t subVersion,
                        const ReadOptions& options, Content* out)
{
    Reader in(body, size);
    std::uint32_t tag = 0;
    in.Value(tag);
    Content content;
    // Set before the legend is read, because older sub-versions lack these two fields and keep
    // what stands here.
    content.legend.cellDepth = 200;
    content.legend.relativeMode = 0;
    Legend(in, content.legend, subVersion);
    std::uint32_t count = 0;
    in.Value(count);
    // Checked before memory is reserved. A group takes at least 16 + 260 = 276 bytes, so with 1000
    // bytes left a count above 3 is refused.
    if (!in.Holds(count, kMinGroupBytes))
        return false;
    const Layout layout{subVersion, (tag & kHeightMark) != 0, (tag & kWindowMark) != 0};
    // Falls back on the legend's cell width, which is why the legend has to be read before the
    // groups.
    const std::int32_t tolerance = options.defaultTolerance.value_or(content.legend.cellWidth);
    content.groups.reserve(count);
    for (std::uint32_t i = 0; i < count && in.Ok(); ++i) {
        TAG_LOC_GROUP g(tolerance);
        // GroupBlock will not read a height for such a file, so the constructor's value must not
        // remain.
        if (!layout.hasHeight)
            g.HeightMm = 0;
        GroupBlock(in, g, layout);
        if (!in.Ok())
            break;
        // Comes before the checks so that they see the dimensions in today's meaning, as a
        // diameter and not a radius.
        UpgradeGroup(g, layout);
        // A group the engine cannot build, or one counting more sensors than its records and
        // the system's channels hold, refuses the file before the open groups go.
        if (!LocGroupLimits::Buildable(g) || !SensorCountBacked(g, options.channelCount))
            return false;
        // A page the program does not have is replaced, not refused.
        if (g.Page >= options.pageCount)
            g.Page = options.newGroupPage;
        // Channels beyond the system's do not refuse the file; they only set a flag for the
        // caller.
        if (AnyChannelFrom(g.Sensors, options.channelCount) || AnyChannelFrom(g.Sensors3D, options.channelCount))
            content.inaccessibleChannels = true;
        content.groups.push_back(std::move(g));
    }
    // A failed read leaves *out untouched, because it is assigned only after this test.
    if (!in.Ok())
        return false;
    *out = std::move(content);
    return true;
}

std::vector<std::uint8_t> LfgFile::BuildBody(const ClusterMapSettings& legend, const std::vector<TAG_LOC_GROUP>& groups,
                                             std::uint32_t channelCount)
{
    Writer out;
    std::uint32_t tag = 0x300000 + channelCount;
    // ParseBody takes only the height and window marks from this word.
    out.Value(tag);
    // The shared field functions take non-const references, so the legend here and each group
    // below are copied first.
    ClusterMapSettings written = legend;
    Legend(out, written, kSubVersion);
    std::uint32_t count = std::uint32_t(groups.size());
    out.Value(count);
    const Layout layout;
    for (const TAG_LOC_GROUP& group : groups) {
        TAG_LOC_GROUP g = group;
        GroupBlock(out, g, layout);
    }
    // Bytes() returns a reference, so without the move the whole body would be copied.
    return std::move(out.Bytes());
}

void LfgFile::SetExtraSensors(TAG_LOC_GROUP& g)
{
    // Makes SensorRecordCount agree with the list: 40 records for 30 sensors give 10 extra, and 30
    // + 10 is 40 again. It must run after the last change to either number.
    if (g.SchemeType == LOC_SPHERE && g.Orientation != 0)
        g.ExtraSensors = g.CellKind == 2 ? 0 : std::int32_t(g.Sensors.size()) - std::int32_t(g.SensorCount);
}

bool LfgFile::SensorCountBacked(const TAG_LOC_GROUP& g, std::uint32_t channelCount)
{
    const std::size_t present = g.UsesSpatialSensors() ? g.Sensors3D.size() : g.Sensors.size();
    // The larger of the two is the limit: with 12 records and 16 channels, 16 sensors pass and 17
    // do not.
    return g.SensorCount <= std::max<std::uint64_t>(present, channelCount);
}

bool LfgFile::CompleteLists(TAG_LOC_GROUP& g, bool detailsValid, std::uint32_t channelCount)
{
    const std::optional<std::uint64_t> required = SensorRecordCount(g);
    if (!required)
        return false;
    const bool spatial = g.UsesSpatialSensors();
    const std::size_t present = spatial ? g.Sensors3D.size() : g.Sensors.size();
    // A list longer than required is left as it is, since Records writes only the first records up
    // to the count.
    if (present >= *required)
        return true;
    // With no record present there is nothing to copy, and back() below needs at least one.
    if (present == 0 || !detailsValid || !SensorCountBacked(g, channelCount))
        return false;
    // The copies are bounded by what the group's sensors can need, whatever its counts say.
    if (*required > kMostRecordsPerSensor * std::max<std::uint64_t>(present, channelCount))
        return false;
    // Real wrap points go in first, since they carry a proper position; only what is still short
    // is filled with copies of the last record below. The list is never beyond the required size
    // here, so the resize cannot drop records.
    if (g.SchemeType == LOC_CYLINDER && !spatial)
        AddMissingWrapPoints(g, std::size_t(*required));
    if (spatial)
        g.Sensors3D.resize(std::size_t(*required), g.Sensors3D.back());
    else
        g.Sensors.resize(std::size_t(*required), g.Sensors.back());
    return true;
}
