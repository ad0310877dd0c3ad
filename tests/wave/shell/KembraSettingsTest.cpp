#include "wave/shell/KembraSettings.h"

#include "platform/qt/QtProfileStore.h"

#include <gtest/gtest.h>

#include "TempDir.h"

namespace {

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
    EXPECT_FALSE(std::filesystem::exists(dir / "kembra.ini") &&
                 std::filesystem::file_size(dir / "kembra.ini") > 0)
        << "loading writes nothing";
}

TEST(KembraSettingsTest, StoredValuesAreScaledAndClamped)
{
    TempDir dir;
    plat::QtProfileStore store(dir / "kembra.ini");
    store.setInt("Settings", "NumLinesInPage", 3);
    store.setInt("Settings", "Dmin1", 1250);
    store.setInt("Settings", "Dres2", 25);
    store.setInt("Settings", "MaxSpectrum", 800);
    store.setInt("Settings", "FreqResolution", 0);
    store.setInt("Settings", "CrosSectNum", 5);
    store.setBinary("Settings", "CrosSectData", std::vector<std::uint8_t>(2 * 92 + 10, 7));
    store.setBinary("ViewCol", "#01", std::vector<std::uint8_t>{0, 0, 9, 0, 9, 0, 77, 0});
    store.setBinary("ViewCol", "#02", std::vector<std::uint8_t>{0, 0, 0});
    KembraSettings s;
    s.Load(store);
    EXPECT_EQ(s.numLinesInPage, 10);
    EXPECT_DOUBLE_EQ(s.recognition[0].Dmin, 12.5);
    EXPECT_DOUBLE_EQ(s.recognition[1].Dres, 2.5);
    EXPECT_EQ(s.recognition[0].Fmax, 800) << "Fmax follows the MaxSpectrum just read";
    EXPECT_EQ(s.recognitionPack.Fmax, 500);
    EXPECT_EQ(s.tf.FreqResolution, 5u) << "a zero step reads as the default";
    EXPECT_EQ(s.waveletLines, 160);
    EXPECT_EQ(s.crossSectionCount(), 2u) << "never more records than the block holds";
    EXPECT_EQ(s.columns[1].shown, 0);
    EXPECT_EQ(s.columns[1].width, 77);
    EXPECT_EQ(s.columns[1].align, 0) << "alignment and sort kind are the program's";
    EXPECT_EQ(s.columns[1].sortKind, 2);
    EXPECT_EQ(s.columns[2].shown, 1) << "an entry of another length is ignored";

    plat::QtProfileStore out(dir / "out.ini");
    s.SaveSettings(out);
    s.SaveIntervalSettings(out);
    EXPECT_EQ(out.getInt("Settings", "Dmin1", 0), 1250);
    EXPECT_EQ(out.getInt("Settings", "Dres2", 0), 25);
    EXPECT_EQ(out.getInt("Settings", "ColorFactor_CW1", 0), 500);
    EXPECT_EQ(out.getInt("Settings", "T0min2", 0), -2000);
    EXPECT_EQ(out.getInt("Settings", "CrosSectNum", 0), 2);
    EXPECT_EQ(out.getBinary("Settings", "CrosSectData")->size(), 2u * 92u);
    EXPECT_EQ(out.getInt("SI_OSC#2", "begInterv#7", 0), 121000);
    EXPECT_EQ(out.getInt("Type_SI_OSC#1", "widthInterv", 0), 20000);
    EXPECT_EQ(out.getBinary("ViewCol", "#34")->size(), 8u);
}

} // namespace
