/*
 * Checks a list of marker texts addressed by number: AddEmpty makes a new entry and Set fills it,
 * in that order. The tests hold it to three promises: stored text keeps its address while the list
 * grows, replacing one text leaves its neighbour alone, and a moved-from or cleared list can be
 * used again.
 */
#include "common/CMarkerTexts.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

std::string TextOf(std::size_t n)
{
    return "Amplitude\nAmplitude, [dB]: " + std::to_string(n);
}

} // namespace

TEST(CMarkerTextsTest, MarkersAddedLaterNeverMoveTheTextsBefore)
{
    CMarkerTexts texts;
    texts.AddEmpty();
    texts.Set(0, TextOf(0));
    // The raw address is kept, since comparing the text alone would not show that it had been
    // moved.
    const char* first = texts.At(0).data();
    // Enough markers to fill many blocks of entries and of text.
    constexpr std::size_t kMarkers = 30000;
    for (std::size_t n = 1; n < kMarkers; ++n) {
        texts.AddEmpty();
        // Every seventh marker stays empty, so empty entries lie among the filled ones. Marker 0
        // was filled above, hence the n == 0 in the check below.
        if (n % 7 != 0)
            texts.Set(n, TextOf(n));
    }
    ASSERT_EQ(texts.size(), kMarkers);
    EXPECT_EQ(texts.At(0).data(), first) << "the first text stays where it was written";
    for (std::size_t n = 0; n < kMarkers; ++n)
        ASSERT_EQ(texts.At(n), n % 7 != 0 || n == 0 ? TextOf(n) : std::string()) << n;
}

TEST(CMarkerTextsTest, ATextIsReplacedWholeAndANumberBeyondTheLastChangesNothing)
{
    const struct {
        const char* before;
        std::string after;
    } cases[] = {
        {"valve opened", "valve"},                     // shorter
        {"valve", "valve opened at the second stage"}, // longer
        {"valve", ""},                                 // emptied
        {"", "calibration"},                           // filled
        {"short", std::string(100000, 'x')},           // longer than a block of text
    };
    for (const auto& c : cases) {
        CMarkerTexts texts;
        texts.AddEmpty();
        texts.AddEmpty();
        texts.Set(0, c.before);
        // Stored right after the first text, so a longer replacement written in place would spoil
        // it.
        texts.Set(1, "neighbour");
        texts.Set(0, c.after);
        EXPECT_EQ(texts.At(0), c.after) << c.before;
        EXPECT_EQ(texts.At(1), "neighbour") << c.before;
        // Two entries exist, so number 2 is one past the end; the same number takes a text once
        // AddEmpty has made it.
        texts.Set(2, "beyond");
        EXPECT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts.At(2), "");
        texts.AddEmpty();
        texts.Set(2, "after");
        EXPECT_EQ(texts.At(2), "after") << c.before;
    }
}

TEST(CMarkerTextsTest, MovedOrClearedTheListIsEmptyAndTakesNewMarkers)
{
    CMarkerTexts texts;
    texts.AddEmpty();
    texts.Set(0, "kept");
    CMarkerTexts kept = std::move(texts);
    EXPECT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept.At(0), "kept");
    EXPECT_TRUE(texts.empty()); // NOLINT(bugprone-use-after-move): a moved list is empty and usable
    texts.AddEmpty();
    texts.Set(0, "new");
    EXPECT_EQ(texts.At(0), "new");
    // Assigns over a list already in use: "new" must give way to "kept".
    texts = std::move(kept);
    EXPECT_EQ(texts.At(0), "kept");
    texts.clear();
    EXPECT_TRUE(texts.empty());
    EXPECT_EQ(texts.At(0), "");
    texts.AddEmpty();
    // The fresh entry must not show the "kept" that stood at this number before clear().
    EXPECT_EQ(texts.At(0), "");
}
