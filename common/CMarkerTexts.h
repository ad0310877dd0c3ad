#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The texts of a measurement's time markers, marker n having text n (empty when it has none).
// An alarm may make a marker at nearly every hit, millions in a measurement, and each one is
// added on the user-interface thread while the data thread waits: so adding a marker never
// moves the ones before it. The entries and the text bytes live in blocks of a fixed size
// that stay where they are; only the short lists of block pointers grow.
class CMarkerTexts {
public:
    CMarkerTexts() = default;
    CMarkerTexts(CMarkerTexts&& other) noexcept;
    CMarkerTexts& operator=(CMarkerTexts&& other) noexcept;
    CMarkerTexts(const CMarkerTexts&) = delete;
    CMarkerTexts& operator=(const CMarkerTexts&) = delete;

    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    // A new last marker, with an empty text.
    void AddEmpty();
    // Marker n's text; a number beyond the last marker names none and changes nothing.
    void Set(std::size_t n, std::string_view textUtf8);
    // Marker n's text, valid until the next change; empty beyond the last marker.
    std::string_view At(std::size_t n) const;
    void clear();

private:
    struct Entry {
        std::uint32_t block = 0;
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
    };
    struct TextBlock {
        std::unique_ptr<char[]> bytes;
        std::size_t capacity = 0;
        std::size_t used = 0;
    };
    static constexpr std::size_t kEntriesPerBlock = 4096;
    static constexpr std::size_t kTextBlockBytes = 64 * 1024;

    Entry& entry(std::size_t n) { return entryBlocks_[n / kEntriesPerBlock][n % kEntriesPerBlock]; }
    const Entry& entry(std::size_t n) const { return entryBlocks_[n / kEntriesPerBlock][n % kEntriesPerBlock]; }
    // Room for `length` bytes that no other marker uses: the last block, or a new one.
    Entry placeText(std::size_t length);

    std::vector<std::unique_ptr<Entry[]>> entryBlocks_;
    std::vector<TextBlock> textBlocks_;
    std::size_t count_ = 0;
};
