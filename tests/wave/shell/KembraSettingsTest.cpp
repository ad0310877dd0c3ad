/*
 * Checks that the settings survive a trip through a profile: defaults from an empty one, scaling
 * and limits on stored values, and saves that write only changes. The first test stacks a
 * change-filtering writer on a store that counts writes, so the count shows what got past the
 * filter. The other two load from ini files in a temporary directory, and the last saves into a
 * second file to check the stored form. In every test Load comes before the settings are changed
 * or saved.
 */
#include "wave/shell/base/KembraSettings.h"

#include "platform/MemoryProfileStore.h"
#include "platform/qt/QtProfileStore.h"
#include "wave/shell/ProfileChangeWriter.h"

#include <gtest/gtest.h>

#include "TempDir.h"

namespace {

// A profile that counts the values written into it.
class CountingStore final : public plat::IProfileStore {
public:
    std::string getString(std::string_view s, std::string_view k, std::string_view d = {}) const override
    {
        return store.getString(s, k, d);
    }
    int getInt(std::string_view s, std::string_view k, int d) const override { return store.getInt(s, k, d); }
    std::optional<std::vector<std::uint8_t>> getBinary(std::string_view s, std::string_view k) const override
    {
        return store.getBinary(s, k);
    }
    bool setString(std::string_view s, std::string_view k, std::string_view v) override
    {
        // Counted before forwarding, so an attempt that the store refuses counts too. Reads are
        // passed on uncounted.
        ++writes;
        return store.setString(s, k, v);
    }
    bool setInt(std::string_view s, std::string_view k, int v) override
    {
        ++writes;
        return store.setInt(s, k, v);
    }
    bool setBinary(std::string_view s, std::string_view k, std::span<const std::uint8_t> v) override
    {
        ++writes;
        return store.setBinary(s, k, v);
    }
    plat::MemoryProfileStore store;
    int writes = 0;
};

TEST(KembraSettingsTest, SavingAgainWritesOnlyWhatChanged)
{
    CountingStore counted;
    ProfileChangeWriter profile(counted);
    KembraSettings s;
    s.Load(profile);
    const auto save = [&] {
        // Reset on each call, so the result covers this one save of both groups and not the saves
        // before it.
        counted.writes = 0;
        s.SaveSettings(profile);
        s.SaveIntervalSettings(profile);
        return counted.writes;
    };
    EXPECT_GT(save(), 100) << "a new profile gets every value";
    EXPECT_EQ(save(), 0);
    s.tf.MaxSpectrum = 400;
    s.intervals[1].count = 3;
    s.columns[5].width = 77;
    // One write for each of the three fields changed above; editing one column or interval must
    // not rewrite its neighbours.
    EXPECT_EQ(save(), 3);
    KembraSettings back;
    // Read from the counting store directly, bypassing the writer, which proves that the changed
    // values really arrived there.
    back.Load(counted);
    EXPECT_EQ(back.tf.MaxSpectrum, 400u);
    EXPECT_EQ(back.intervals[1].count, 3);
    EXPECT_EQ(back.columns[5].width, 77);
    // An empty text is written once, as a value of its own.
    counted.writes = 0;
    // getString gives an empty default for a missing key, so the writer must tell a missing key
    // from a stored empty text, or this first write would be dropped.
    profile.setString("Recent File List", "File1", "");
    profile.setString("Recent File List", "File1", "");
    EXPECT_EQ(counted.writes, 1);
    profile.setInt("Settings", "Negative", -2000);
    profile.setInt("Settings", "Negative", -2000);
    // The counter was not reset after the empty text, so 2 means that the pair of equal negative
    // numbers added one write.
    EXPECT_EQ(counted.writes, 2);
}

TEST(KembraSettingsTest, EmptyProfileGivesTheDefaults)
{
    TempDir dir;
    plat::QtProfileStore store(dir / "kembra.ini");
    KembraSettings s;
    s.Load(store);
    EXPECT_EQ(s.tf.MaxSpectrum, 500u);
    EXPECT_EQ(s.tf.FreqResolution, 5u);
    EXPECT_EQ(s.tf.TimeResolution_CW, 2u);
    EXPECT_EQ(s.tf.Sigma, 20u);
    // Matches 500 / 5, the two defaults checked above; the next test gets 160 from 800 / 5.
    EXPECT_EQ(s.waveletLines, 100);
    EXPECT_FLOAT_EQ(s.colorFactor[1], 0.85f);
    EXPECT_FLOAT_EQ(s.colorFactorCW[0], 5.0f);
    EXPECT_DOUBLE_EQ(s.recognition[0].Dmin, 13.0);
    EXPECT_DOUBLE_EQ(s.recognition[1].Dmax, 18.0);
    EXPECT_EQ(s.recognition[0].T0min, -2000);
    EXPECT_DOUBLE_EQ(s.recognition[1].Dres, 4.0);
    EXPECT_EQ(s.recognition[0].Fmax, 500);
    EXPECT_EQ(s.recognition[1].Fmax, 500);
    EXPECT_EQ(s.recognitionPack.Fmax, 500);
    EXPECT_EQ(s.numLinesInPage, 100);
    EXPECT_EQ(s.maxFreqCorrHz, 500000u);
    EXPECT_TRUE(s.crossSections.empty());
    for (const TAG_SPECTRAL_INTERVALS& si : s.intervals) {
        EXPECT_EQ(si.count, 7);
        EXPECT_EQ(si.widthKind, 5);
        for (int k = 0; k < 7; ++k) {
            // For k = 0 this gives 1000 to 21000, and for k = 6 it gives 121000 to 141000.
            EXPECT_EQ(si.begin[k], 1000u + 20000u * k);
            EXPECT_EQ(si.end[k], si.begin[k] + 20000u);
            if (k > 0) {
                EXPECT_EQ(si.begin[k], si.end[k - 1]) << "the intervals adjoin";
            }
            EXPECT_EQ(si.view[k], 1u);
        }
    }
    EXPECT_EQ(s.columns[0].sortMark, 1);
    EXPECT_EQ(s.columns[1].width, 125);
    EXPECT_EQ(s.columns[8].align, 2);
    EXPECT_EQ(s.columns[33].width, 70);
    // The existence test must come first, because file_size throws for a missing file. An empty
    // file is accepted.
    EXPECT_FALSE(std::filesystem::exists(dir / "kembra.ini") &&
                 std::filesystem::file_size(dir / "kembra.ini") > 0)
        << "loading writes nothing";
}

TEST(KembraSettingsTest, StoredValuesAreScaledAndClamped)
{
    TempDir dir;
    plat::QtProfileStore store(dir / "kembra.ini");
    store.setInt("Settings", "NumLinesInPage", 3);
    // Stored as whole numbers: 1250 is read as 12.5 (hundredths) and Dres2's 25 as 2.5 (tenths).
    // The suffix counts from 1, so Dmin1 belongs to recognition[0].
    store.setInt("Settings", "Dmin1", 1250);
    store.setInt("Settings", "Dres2", 25);
    store.setInt("Settings", "MaxSpectrum", 800);
    store.setInt("Settings", "FreqResolution", 0);
    store.setInt("Settings", "CrosSectNum", 5);
    // The block is 194 bytes, which holds two whole 92-byte records and 10 bytes over. The count
    // of 5 is therefore cut to 2, and saving writes back 184 bytes.
    store.setBinary("Settings", "CrosSectData", std::vector<std::uint8_t>(2 * 92 + 10, 7));
    // Column keys count from 0, unlike the suffixes above: "#01" is columns[1]. The 9s must not
    // turn up in align or sortKind.
    store.setBinary("ViewCol", "#01", std::vector<std::uint8_t>{0, 0, 9, 0, 9, 0, 77, 0});
    store.setBinary("ViewCol", "#02", std::vector<std::uint8_t>{0, 0, 0});
    KembraSettings s;
    s.Load(store);
    EXPECT_EQ(s.numLinesInPage, 10);
    EXPECT_DOUBLE_EQ(s.recognition[0].Dmin, 12.5);
    EXPECT_DOUBLE_EQ(s.recognition[1].Dres, 2.5);
    EXPECT_EQ(s.recognition[0].Fmax, 800) << "Fmax follows the MaxSpectrum just read";
    // Unlike the two recognition entries, the pack keeps its own 500 when MaxSpectrum is 800.
    EXPECT_EQ(s.recognitionPack.Fmax, 500);
    EXPECT_EQ(s.tf.FreqResolution, 5u) << "a zero step reads as the default";
    EXPECT_EQ(s.waveletLines, 160);
    EXPECT_EQ(s.crossSectionCount(), 2u) << "never more records than the block holds";
    EXPECT_EQ(s.columns[1].shown, 0);
    EXPECT_EQ(s.columns[1].width, 77);
    EXPECT_EQ(s.columns[1].align, 0) << "alignment and sort kind are the program's";
    EXPECT_EQ(s.columns[1].sortKind, 2);
    EXPECT_EQ(s.columns[2].shown, 1) << "an entry of another length is ignored";

    // A fresh file, so the values checked below can only come from these saves. The integer reads
    // default to 0, which makes a key that was not written fail its check.
    plat::QtProfileStore out(dir / "out.ini");
    s.SaveSettings(out);
    s.SaveIntervalSettings(out);
    EXPECT_EQ(out.getInt("Settings", "Dmin1", 0), 1250);
    EXPECT_EQ(out.getInt("Settings", "Dres2", 0), 25);
    EXPECT_EQ(out.getInt("Settings", "ColorFactor_CW1", 0), 500);
    EXPECT_EQ(out.getInt("Settings", "T0min2", 0), -2000);
    EXPECT_EQ(out.getInt("Settings", "CrosSectNum", 0), 2);
    EXPECT_EQ(out.getBinary("Settings", "CrosSectData")->size(), 2u * 92u);
    // Interval keys count from 1, so this is intervals[1].begin[6]: 1000 + 6 * 20000 = 121000.
    EXPECT_EQ(out.getInt("SI_OSC#2", "begInterv#7", 0), 121000);
    EXPECT_EQ(out.getInt("Type_SI_OSC#1", "widthInterv", 0), 20000);
    EXPECT_EQ(out.getBinary("ViewCol", "#34")->size(), 8u);
}

} // namespace
