#include "main/frame/app/LocAreaMark.h"

#include <cstring>

namespace {

// Name display bits: the name, then its current count and the threshold of its level.
constexpr std::uint8_t kShowName = 0x01, kAppendCount = 0x02, kAppendThreshold = 0x04;
// Value display bit: the count beside display point 3.
constexpr std::uint8_t kShowCount = 0x01;

} // namespace

LocAreaMark::LocAreaMark(TAG_LOC_AREA& area) : area_(&area)
{
    Refresh();
}

GraphAreaLook LocAreaMark::Look() const
{
    const TAG_LOC_AREA& a = *area_;
    GraphAreaLook look;
    for (int i = 0; i < 4; ++i)
        look.corners[i] = {a.pointX[i], a.pointY[i]};
    for (int level = 0; level < 3; ++level) {
        look.colours[level] = a.integralColour[level];
        look.levelEnabled[level] = a.integralOn[level] != 0;
        look.thresholds[level] = a.integralThreshold[level];
    }
    look.count = a.integralValue;
    look.showName = (a.nameDisplay & kShowName) != 0;
    look.appendCount = (a.nameDisplay & kAppendCount) != 0;
    look.appendThreshold = (a.nameDisplay & kAppendThreshold) != 0;
    look.showCount = (a.valueDisplay & kShowCount) != 0;
    look.placement = a.namePosition;
    look.name = AreaDisplayName(a);
    return look;
}

const ModelMark& LocAreaMark::Refresh()
{
    const TAG_LOC_AREA& a = *area_;
    for (std::size_t i = 0; i < 4; ++i)
        mark_.outline[i] = {a.pointX[i], a.pointY[i], a.pointZ[i]};
    // The solid's faces run round the display points in the order 1, 2, 4, 3: face A first,
    // then face B, each corner of B opposite the same corner of A.
    constexpr std::size_t kRound[4] = {0, 1, 3, 2};
    for (std::size_t i = 0; i < 4; ++i) {
        const std::size_t p = kRound[i];
        mark_.box[i] = {a.faceAX[p], a.faceAY[p], a.faceAZ[p]};
        mark_.box[4 + i] = {a.faceBX[p], a.faceBY[p], a.faceBZ[p]};
    }
    mark_.value = a.integralValue;
    for (std::size_t level = 0; level < 3; ++level) {
        mark_.levelOn[level] = std::int32_t(a.integralOn[level]);
        mark_.thresholds[level] = a.integralThreshold[level];
        mark_.colours[level] = a.integralColour[level];
    }
    static_assert(sizeof mark_.name == sizeof a.name);
    std::memcpy(mark_.name, a.name, sizeof mark_.name);
    return mark_;
}
