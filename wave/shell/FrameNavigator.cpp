/*
 * Moves through the frames of one slot, skipping hidden ones, and hands the frame to show to a
 * callback. Positions index order_, which gives the frame number, and the marks are indexed by
 * that frame number. Open resets the state without showing anything; ResetVisibleRange must then
 * find the first and last visible positions before the arrow moves and hiding have an effect. The
 * moves end in ShowCurrentFrame, which settles the position, refreshes the two arrow flags and
 * calls the callback.
 */
#include "wave/shell/FrameNavigator.h"

#include <algorithm>
#include <numeric>

#include "platform/Format.h"
#include "platform/StringTable.h"
#include "platform/UserPrompt.h"

namespace {

constexpr std::uint32_t kNoSuchFrame = 57813;
constexpr std::uint32_t kHiddenChooseNext = 57804;
constexpr std::uint32_t kHiddenChoosePrevious = 57805;
constexpr std::uint32_t kHiddenChooseEither = 57806;
constexpr std::uint32_t kEnterInteger = 61712;

// The magnitude of a whole number written with an optional sign and blanks around it,
// saturated at the largest frame index; nothing for any other text.
std::optional<std::uint64_t> TypedMagnitude(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::nullopt;
    const auto last = text.find_last_not_of(" \t");
    std::size_t i = first;
    if (text[i] == '+' || text[i] == '-')
        ++i;
    // A sign with no digit after it is not a number.
    if (i > last)
        return std::nullopt;
    std::uint64_t value = 0;
    for (; i <= last; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        // Saturating at each digit keeps the product within 64 bits however long the text is:
        // 5000000000 becomes 4294967295.
        value = std::min<std::uint64_t>(value * 10 + static_cast<std::uint64_t>(text[i] - '0'), 0xFFFFFFFFull);
    }
    return value;
}

} // namespace

FrameNavigator::FrameNavigator(const plat::StringTable& strings, plat::IUserPrompt& prompt)
    : strings_(strings), prompt_(prompt)
{
}

// The marks are not copied: the vector must stay valid until Close or the next Open.
void FrameNavigator::Open(std::uint32_t frameCount, std::vector<std::uint8_t>* marks, ShowFn show)
{
    open_ = true;
    frameCount_ = frameCount;
    order_.resize(frameCount);
    std::iota(order_.begin(), order_.end(), 0u);
    marks_ = marks;
    show_ = std::move(show);
    shownFrame_ = 0;
    Rewind();
}

void FrameNavigator::Close()
{
    open_ = false;
    // Must read the order before it is cleared below.
    shownFrame_ = order_.empty() ? 0 : order_.front();
    frameCount_ = 1;
    order_.clear();
    marks_ = nullptr;
    Rewind();
}

void FrameNavigator::Rewind()
{
    position_ = 0;
    firstVisible_ = lastVisible_ = NotComputed;
    canBack_ = canForward_ = false;
}

// Takes a position, not a frame number. A position past the end, or a frame without a mark, counts
// as visible.
bool FrameNavigator::IsHidden(std::uint32_t p) const
{
    if (!marks_ || p >= order_.size())
        return false;
    const std::uint32_t frame = order_[p];
    return frame < marks_->size() && (*marks_)[frame] == MarkHidden;
}

bool FrameNavigator::CanHide() const
{
    return open_ && RangeComputed() && firstVisible_ != lastVisible_;
}

void FrameNavigator::ShowAt(std::uint32_t p)
{
    position_ = p;
    ShowCurrentFrame();
}

void FrameNavigator::ShowCurrentFrame()
{
    if (!open_ || order_.empty())
        return;
    // Steps forward off hidden frames, but not past the last visible position.
    while (position_ < lastVisible_ && position_ + 1 < order_.size() && IsHidden(position_))
        ++position_;
    // When all frames are hidden the first visible position equals the count; with 5 frames, First
    // asks for position 5 and this brings it back to 4.
    position_ = std::min<std::uint32_t>(position_, static_cast<std::uint32_t>(order_.size() - 1));
    shownFrame_ = order_[position_];
    canBack_ = position_ != firstVisible_;
    canForward_ = position_ != lastVisible_;
    if (show_)
        show_(shownFrame_);
}

void FrameNavigator::ShowPreviousFrame()
{
    if (!open_ || order_.empty())
        return;
    if (position_ <= firstVisible_ || firstVisible_ == NotComputed) {
        canBack_ = false;
        return;
    }
    --position_;
    while (position_ > 0 && IsHidden(position_))
        --position_;
    shownFrame_ = order_[position_];
    canForward_ = true;
    ShowCurrentFrame();
}

void FrameNavigator::First()
{
    if (RangeComputed())
        ShowAt(firstVisible_);
}

void FrameNavigator::Last()
{
    if (RangeComputed())
        ShowAt(lastVisible_);
}

void FrameNavigator::Next()
{
    if (!RangeComputed())
        return;
    if (position_ < lastVisible_)
        ++position_;
    ShowCurrentFrame();
}

// Changes the mark first, then shrinks the range if an end was hidden, and only then moves, so
// that the arrow flags are worked out from the new range. With five visible frames, hiding
// position 0 shows 1, hiding 4 shows 3 and hiding 2 shows 1. CanHide keeps the last visible frame
// from being hidden.
void FrameNavigator::HideCurrentFrame()
{
    if (!CanHide() || !marks_ || shownFrame_ >= marks_->size())
        return;
    (*marks_)[shownFrame_] = MarkHidden;
    if (position_ == firstVisible_) {
        while (firstVisible_ < lastVisible_ && IsHidden(firstVisible_))
            ++firstVisible_;
        ShowAt(firstVisible_);
    } else if (position_ == lastVisible_) {
        while (lastVisible_ > firstVisible_ && IsHidden(lastVisible_))
            --lastVisible_;
        ShowPreviousFrame();
    } else {
        ShowPreviousFrame();
    }
}

// Searches from both ends: marks 2, 0, 0, 2 in identity order give 1 and 2. If all are hidden, the
// first is n and the last 0. Without a waveform only position 0 is considered.
void FrameNavigator::ResetVisibleRange(bool show, bool hasWaveform)
{
    const std::uint32_t n = hasWaveform ? std::min<std::uint32_t>(frameCount_, order_.size()) : 1;
    firstVisible_ = n;
    for (std::uint32_t p = 0; p < n; ++p)
        if (!IsHidden(p)) {
            firstVisible_ = p;
            break;
        }
    canBack_ = position_ != firstVisible_;
    lastVisible_ = 0;
    for (std::uint32_t p = n; p-- > 0;)
        if (!IsHidden(p)) {
            lastVisible_ = p;
            break;
        }
    canForward_ = position_ != lastVisible_;
    if (show)
        ShowCurrentFrame();
}

std::optional<std::uint32_t> FrameNavigator::PositionOfTyped(const std::string& text) const
{
    const std::optional<std::uint64_t> typed = TypedMagnitude(text);
    if (!typed)
        return std::nullopt;
    // Typed numbers start at 1. The cap at 0xFFFFFFFE lets GoToFrame add 1 for its message without
    // wrapping to 0.
    const auto f = static_cast<std::uint32_t>(std::min<std::uint64_t>(*typed != 0 ? *typed - 1 : 0, 0xFFFFFFFEull));
    const auto it = std::find(order_.begin(), order_.end(), f);
    // A number not in the order is passed on as it is, so that GoToFrame can report it as out of
    // range.
    return it != order_.end() ? static_cast<std::uint32_t>(it - order_.begin()) : f;
}

void FrameNavigator::GoToTyped(const std::string& text)
{
    const std::optional<std::uint32_t> p = PositionOfTyped(text);
    if (!p) {
        prompt_.messageBox(strings_.get(kEnterInteger), {}, plat::MB_OK | plat::MB_ICONWARNING);
        return;
    }
    GoToFrame(*p);
}

void FrameNavigator::GoToFrame(std::uint32_t p)
{
    if (!open_)
        return;
    if (p >= frameCount_ || p >= order_.size()) {
        prompt_.messageBox(plat::format(strings_.get(kNoSuchFrame), p + 1, frameCount_), {}, plat::MB_OK);
        return;
    }
    if (!IsHidden(p)) {
        ShowAt(p);
        return;
    }
    // Looks for the nearest visible neighbours. With positions 2 and 3 of six hidden and 2 asked
    // for, q stops at 1 and r at 4, and the message names 3, 2 and 5.
    std::uint32_t q = p;
    while (q > 0 && IsHidden(q))
        --q;
    std::uint32_t r = p;
    while (r < frameCount_ && IsHidden(r))
        ++r;
    // The backward search also stops at position 0, which may itself be hidden.
    const bool noneBefore = IsHidden(q);
    const bool noneAfter = r >= frameCount_;
    if (noneBefore && noneAfter)
        return;
    // Cancelling keeps this value, so the current position is shown again.
    std::uint32_t chosen = position_;
    if (noneBefore) {
        const std::string text = plat::format(strings_.get(kHiddenChooseNext), p + 1, r + 1);
        if (prompt_.messageBox(text, {}, plat::MB_OKCANCEL | plat::MB_ICONQUESTION) == plat::IDOK)
            chosen = r;
    } else if (noneAfter) {
        const std::string text = plat::format(strings_.get(kHiddenChoosePrevious), p + 1, q + 1);
        if (prompt_.messageBox(text, {}, plat::MB_OKCANCEL | plat::MB_ICONQUESTION) == plat::IDOK)
            chosen = q;
    } else {
        const std::string text = plat::format(strings_.get(kHiddenChooseEither), p + 1, q + 1, r + 1);
        const int answer = prompt_.messageBox(text, {}, plat::MB_YESNOCANCEL | plat::MB_ICONQUESTION);
        if (answer == plat::IDYES)
            chosen = q;
        else if (answer == plat::IDNO)
            chosen = r;
    }
    ShowAt(chosen);
}
