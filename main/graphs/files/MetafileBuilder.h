#pragma once

#include "main/graphs/files/MetafileObjectTable.h"
#include "main/graphs/files/MetafilePicture.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// What both metafile parsers share: the table of drawing objects the records create, select
// and delete, the recorded mapping from the file's logical units to picture units, and the
// picture's drawing steps.
//
// The mapping is picture = target origin + (logical - window origin) x target extent /
// window extent while scaling is on, else picture = logical - window origin + target origin.
class MetafileBuilder {
public:
    struct Object {
        enum class Kind { Pen, Brush, Font, Other } kind = Kind::Other;
        GdiPen pen;
        GdiBrush brush;
        GdiFont font;
    };

    // A table of `slots` objects (at most kMaxObjects).
    explicit MetafileBuilder(std::size_t slots);

    static constexpr std::size_t kMaxObjects = 65535;
    // Stock objects are told apart by a key below this.
    static constexpr std::size_t kStockKeys = 32;

    // Drawing objects as the records describe them: pen styles beyond the null pen draw
    // solid; font heights are logical units, mapped to picture units now.
    static Object PenObject(int style, std::int32_t width, COLORREF colour);
    static Object BrushObject(bool null, COLORREF colour);
    Object FontObject(std::int32_t height, std::int32_t weight, bool italic, bool underline,
                      bool strikeOut, std::string faceName) const;

    // Slot `index` takes the object (nothing for an index outside the table).
    void Create(std::size_t index, Object object);
    // The lowest free slot takes the object; none when the table is full.
    std::optional<std::size_t> CreateInFreeSlot(Object object);
    void Select(std::size_t index);
    // A stock object, kept once per key however often it is selected.
    void SelectStock(std::size_t key, const Object& object);
    void Delete(std::size_t index);

    // Mapping.
    void SetWindowOrg(std::int32_t x, std::int32_t y) { windowOrg_ = {x, y}; }
    void SetWindowExt(std::int32_t x, std::int32_t y) { windowExt_ = {x, y}; }
    void SetTargetOrg(std::int32_t x, std::int32_t y) { targetOrg_ = {x, y}; }
    void SetTargetExt(std::int32_t x, std::int32_t y) { targetExt_ = {x, y}; }
    void SetScaling(bool on) { scaling_ = on; }
    GdiPoint Map(std::int32_t x, std::int32_t y) const;
    // A pen width or font height in picture units.
    std::int32_t MapLength(std::int32_t length, bool alongY) const;

    // State and primitives, logical units in.
    void SetValue(MetafileStep::Op op, std::uint32_t value);
    void MoveTo(std::int32_t x, std::int32_t y);
    void LineTo(std::int32_t x, std::int32_t y);
    // A polyline or polygon is its points added one by one, then ended; one of fewer than two
    // points draws nothing and is left out.
    void AddPoint(std::int32_t x, std::int32_t y);
    void EndShape(MetafileStep::Op op);
    void Box(MetafileStep::Op op, std::int32_t left, std::int32_t top, std::int32_t right,
             std::int32_t bottom);
    void Text(std::int32_t x, std::int32_t y, std::string_view utf8);
    GdiPoint Current() const { return current_; }

    // Room for the steps and points a file of this many bytes can make at most (virtual
    // memory until used), so that they are never copied while they grow.
    void Reserve(std::size_t fileBytes);
    // The steps made so far into the picture, their storage trimmed to what they hold.
    void TakeInto(MetafilePicture& picture);

private:
    static constexpr std::uint32_t kNotKept = UINT32_MAX;

    struct Slot {
        Object object;
        std::uint32_t kept = kNotKept;  // the picture's index of the object once selected
    };

    double Scale(bool alongY) const;
    // The object's place among the picture's pens, brushes or fonts, added now.
    std::uint32_t Keep(const Object& object);
    void SelectKept(Object::Kind kind, std::uint32_t kept);
    void Step(MetafileStep::Op op, std::uint32_t value, std::size_t first, std::size_t count);
    void Point(MetafileStep::Op op, std::int32_t x, std::int32_t y);

    MetafileObjectTable<Slot> objects_;
    std::array<std::uint32_t, kStockKeys> stockKept_;
    GdiPoint windowOrg_;
    GdiPoint windowExt_{1, 1};
    GdiPoint targetOrg_;
    GdiPoint targetExt_{1, 1};
    bool scaling_ = false;
    GdiPoint current_;
    std::size_t shapeStart_ = 0;
    MetafilePicture picture_;
};
