/*
 * Texts are reached in two steps: a marker's number gives its Entry by division into entry blocks,
 * and the Entry gives text block, offset and length. AddEmpty must make a marker before Set can
 * fill it, and At follows the same path back to the bytes. count_ alone decides which numbers are
 * valid, so it changes together with the block lists.
 */
#include "common/CMarkerTexts.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

CMarkerTexts::CMarkerTexts(CMarkerTexts&& other) noexcept
    : entryBlocks_(std::move(other.entryBlocks_)), textBlocks_(std::move(other.textBlocks_)),
      count_(std::exchange(other.count_, 0))
{
    // Emptied along with count_, so that the source's next AddEmpty starts again at block 0.
    other.entryBlocks_.clear();
    other.textBlocks_.clear();
}

CMarkerTexts& CMarkerTexts::operator=(CMarkerTexts&& other) noexcept
{
    if (this != &other) {
        entryBlocks_ = std::move(other.entryBlocks_);
        textBlocks_ = std::move(other.textBlocks_);
        count_ = std::exchange(other.count_, 0);
        other.entryBlocks_.clear();
        other.textBlocks_.clear();
    }
    return *this;
}

void CMarkerTexts::AddEmpty()
{
    // Holds at 0, 4096, 8192 and so on, when the blocks made so far are full.
    if (count_ == entryBlocks_.size() * kEntriesPerBlock)
        entryBlocks_.push_back(std::make_unique<Entry[]>(kEntriesPerBlock));
    entry(count_) = Entry{};
    ++count_;
}

void CMarkerTexts::Set(std::size_t n, std::string_view textUtf8)
{
    if (n >= count_)
        return;
    const std::size_t length = std::min<std::size_t>(textUtf8.size(), std::numeric_limits<std::uint32_t>::max());
    // The reference stays good across placeText, which grows textBlocks_ but not entryBlocks_.
    Entry& e = entry(n);
    // A text no longer than the one it replaces takes its bytes, which are this marker's
    // alone; a longer one goes at the end, and the old bytes are left unused.
    if (length > e.length)
        e = placeText(length);
    else
        e.length = static_cast<std::uint32_t>(length);
    // For an empty text there may be no text block yet to index.
    if (length != 0)
        std::memcpy(textBlocks_[e.block].bytes.get() + e.offset, textUtf8.data(), length);
}

CMarkerTexts::Entry CMarkerTexts::placeText(std::size_t length)
{
    // With 65000 of 65536 bytes used, a text of 600 bytes opens a new block and the last 536 stay
    // unused.
    if (textBlocks_.empty() || textBlocks_.back().capacity - textBlocks_.back().used < length) {
        // A text longer than a block gets a block of its own size.
        const std::size_t capacity = std::max(length, kTextBlockBytes);
        textBlocks_.push_back(TextBlock{std::make_unique<char[]>(capacity), capacity, 0});
    }
    TextBlock& block = textBlocks_.back();
    Entry e;
    e.block = static_cast<std::uint32_t>(textBlocks_.size() - 1);
    e.offset = static_cast<std::uint32_t>(block.used);
    e.length = static_cast<std::uint32_t>(length);
    block.used += length;
    return e;
}

std::string_view CMarkerTexts::At(std::size_t n) const
{
    if (n >= count_)
        return {};
    const Entry& e = entry(n);
    if (e.length == 0)
        return {};
    return std::string_view(textBlocks_[e.block].bytes.get() + e.offset, e.length);
}

void CMarkerTexts::clear()
{
    entryBlocks_.clear();
    textBlocks_.clear();
    count_ = 0;
}
