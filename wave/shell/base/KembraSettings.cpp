/*
 * Moves the program's settings between KembraSettings and a profile store. The scalar "Settings"
 * keys go through tables that pair a key with a pointer to its field, so Read and Write share one
 * list of names and scales. The cross-section records, the two interval sets and the table columns
 * are handled one by one. Loading supplies defaults and bounds some values, while saving writes
 * the fields as they stand. The waveletLines field is not stored: LoadApp works it out again.
 */
#include "wave/shell/base/KembraSettings.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <variant>

#include "common/RoundToInt.h"

namespace {

// One "Settings" key: where its value lives, its default (as stored) and its scale (the
// stored value is the field divided by the scale; 1 for unscaled keys).
struct Binding {
    std::string key;
    // Points into the KembraSettings the table was built from, which must outlive the table and
    // stay where it is. The pointer's type picks the conversion in Read and Write.
    std::variant<std::int32_t*, std::uint32_t*, double*, float*> field;
    std::int32_t storedDefault;
    double scale = 1.0;
};

void AddSearchKeys(std::vector<Binding>& b, LambSearchSettings& s, const std::string& suffix,
                   const std::string& a0Key, const std::string& s0Key, std::int32_t fmaxDefault)
{
    b.push_back({"Dmin" + suffix, &s.Dmin, 1300, 100});
    b.push_back({"Dmax" + suffix, &s.Dmax, 1800, 100});
    b.push_back({"Lmin" + suffix, &s.Lmin, 2000});
    b.push_back({"Lmax" + suffix, &s.Lmax, 9000});
    b.push_back({"T0min" + suffix, &s.T0min, -2000});
    b.push_back({"T0max" + suffix, &s.T0max, 1000});
    b.push_back({a0Key, &s.A0, 500, 100});
    b.push_back({s0Key, &s.S0, 200, 100});
    b.push_back({"Dres" + suffix, &s.Dres, 40, 10});
    b.push_back({"Lres" + suffix, &s.Lres, 40, 10});
    b.push_back({"T0res" + suffix, &s.T0res, 1});
    b.push_back({"Fmin" + suffix, &s.Fmin, 0});
    b.push_back({"Fmax" + suffix, &s.Fmax, fmaxDefault});
}

// The application's keys in the order they are read; Fmax1 and Fmax2 default to the
// MaxSpectrum read before them.
std::vector<Binding> AppBindings(KembraSettings& s, std::int32_t maxSpectrum)
{
    std::vector<Binding> b = {
        {"MaxSpectrum", &s.tf.MaxSpectrum, 500},
        {"FreqResolution", &s.tf.FreqResolution, 5},
        {"FreqResolution_CW", &s.tf.FreqResolution_CW, 5},
        {"TimeResolution_CW", &s.tf.TimeResolution_CW, 2},
        {"Sigma", &s.tf.Sigma, 20},
        {"FreqResolution_W", &s.tf.FreqResolution_W, 0},
        {"ColorFactor1", &s.colorFactor[0], 85, 100},
        {"ColorFactor2", &s.colorFactor[1], 85, 100},
        {"ColorFactor_CW1", &s.colorFactorCW[0], 500, 100},
        {"ColorFactor_CW2", &s.colorFactorCW[1], 500, 100},
        {"ColorFactor_W1", &s.colorFactorW[0], 85, 100},
        {"ColorFactor_W2", &s.colorFactorW[1], 85, 100},
        {"ColorWavelet", &s.colorWavelet, 0},
        {"ThresholdMax1", &s.thresholdMax[0], 0},
        {"ThresholdMax2", &s.thresholdMax[1], 0},
        {"ThresholdFill1", &s.thresholdFill[0], 0},
        {"ThresholdFill2", &s.thresholdFill[1], 0},
    };
    AddSearchKeys(b, s.recognition[0], "1", "A01", "S01", maxSpectrum);
    AddSearchKeys(b, s.recognition[1], "2", "A02", "S02", maxSpectrum);
    AddSearchKeys(b, s.recognitionPack, "_pack", "A0_pack", "S0_pack", 500);
    return b;
}

std::vector<Binding> FrameBindings(KembraSettings& s)
{
    return {
        {"NumLinesInPage", &s.numLinesInPage, 100},
        {"SaveSort", &s.saveSort, 0},
        {"MaxFreqCorr_Hz", &s.maxFreqCorrHz, 500000},
        {"MinFreqCorr_Hz", &s.minFreqCorrHz, 0},
    };
}

void Read(const plat::IProfileStore& store, const Binding& b)
{
    // A scaled key holding −1 is taken as 4294967295 before the division, so a scale of 100 gives
    // 42949672.95 and not −0.01.
    const std::int32_t stored = store.getInt(KembraSettings::Section, b.key, b.storedDefault);
    // Scaled keys are unsigned words; unscaled ones keep their sign.
    const double value = b.scale != 1.0 ? static_cast<std::uint32_t>(stored) / b.scale : stored;
    std::visit(
        [&](auto* field) {
            using T = std::remove_pointer_t<decltype(field)>;
            // Integer fields take the stored number itself, without the scale. An unsigned field
            // gets a negative value's bit pattern, and the cast in Write turns it back into the
            // same number.
            if constexpr (std::is_integral_v<T>)
                *field = static_cast<T>(stored);
            else
                *field = static_cast<T>(value);
        },
        b.field);
}

void Write(plat::IProfileStore& store, const Binding& b)
{
    std::int32_t stored = 0;
    std::visit(
        [&](auto* field) {
            using T = std::remove_pointer_t<decltype(field)>;
            // Multiplying back rarely lands on a whole number: 0.85 held as a float, times 100, is
            // about 85.000002, and the store takes integers.
            if constexpr (std::is_integral_v<T>)
                stored = static_cast<std::int32_t>(*field);
            else
                stored = RoundToInt(static_cast<double>(*field) * b.scale);
        },
        b.field);
    store.setInt(KembraSettings::Section, b.key, stored);
}

std::string IntervalSection(int n) { return "SI_OSC#" + std::to_string(n); }

} // namespace

void KembraSettings::LoadApp(const plat::IProfileStore& store)
{
    // Fetched before the table exists because the table needs it as a default: with 700 stored and
    // no Fmax1, recognition[0].Fmax becomes 700. The table then reads the same key again into
    // tf.MaxSpectrum.
    const auto maxSpectrum = store.getInt(Section, "MaxSpectrum", 500);
    for (const Binding& b : AppBindings(*this, maxSpectrum))
        Read(store, b);
    // A zero step gives no wavelet lines at all; the program's default step is used instead.
    if (tf.FreqResolution == 0)
        tf.FreqResolution = 5;
    // Has to follow the substitution above, or the count would be taken from a zero step.
    waveletLines = tf.WaveletLines();
}

void KembraSettings::LoadFrame(const plat::IProfileStore& store)
{
    for (const Binding& b : FrameBindings(*this))
        Read(store, b);
    if (numLinesInPage < 10)
        numLinesInPage = 10;
    // Emptied first: a second load that finds no records must not keep those of the first.
    crossSections.clear();
    const auto count = static_cast<std::uint32_t>(store.getInt(Section, "CrosSectNum", 0));
    if (count == 0)
        return;
    // With a count of 5 and a block of 200 bytes, 200 / 92 gives 2 whole records, and the block is
    // cut to 184 bytes. A negative stored count turns into a huge unsigned one and is limited the
    // same way.
    if (auto block = store.getBinary(Section, "CrosSectData")) {
        // Never more records than the stored block holds.
        const std::size_t records = std::min<std::size_t>(count, block->size() / CrossSectionBytes);
        block->resize(records * CrossSectionBytes);
        crossSections = std::move(*block);
    }
}

// Seven adjoining intervals of 20000, the first from 1000 to 21000 and the last from 121000 to
// 141000, all visible. LoadIntervals spells out the same numbers as its own defaults, so a change
// here has to be made there as well.
TAG_SPECTRAL_INTERVALS KembraSettings::DefaultIntervals()
{
    TAG_SPECTRAL_INTERVALS si{};
    si.widthKind = 5;
    si.count = 7;
    si.width = 20000;
    for (int k = 0; k < 7; ++k) {
        si.begin[k] = 1000 + 20000u * k;
        si.end[k] = si.begin[k] + 20000;
        si.view[k] = 1;
    }
    return si;
}

void KembraSettings::LoadIntervals(const plat::IProfileStore& store)
{
    for (int n = 1; n <= 2; ++n) {
        const std::string section = IntervalSection(n);
        const std::string typeSection = "Type_" + section;
        TAG_SPECTRAL_INTERVALS& si = intervals[n - 1];
        si = TAG_SPECTRAL_INTERVALS{};
        si.kind = static_cast<std::uint8_t>(store.getInt(typeSection, "typeInterv", 0));
        si.widthKind = static_cast<std::uint8_t>(store.getInt(typeSection, "typeWidth", 5));
        // Clamped before the narrowing: a stored 300 gives 7, where the cast alone would leave 44.
        si.count = static_cast<std::uint8_t>(std::clamp(store.getInt(typeSection, "totalInterv", 7), 0, 7));
        si.width = static_cast<std::uint32_t>(store.getInt(typeSection, "widthInterv", 20000));
        for (int k = 0; k < 7; ++k) {
            const std::string index = "#" + std::to_string(k + 1);
            si.begin[k] = static_cast<std::uint32_t>(store.getInt(section, "begInterv" + index, 1000 + 20000 * k));
            // The default end follows the start just read, not the default start: begInterv#2 of
            // 30000 with no end stored gives 50000.
            si.end[k] = static_cast<std::uint32_t>(
                store.getInt(section, "endInterv" + index, static_cast<std::int32_t>(si.begin[k]) + 20000));
            si.view[k] = store.getInt(section, "viewInterv" + index, 1) != 0 ? 1 : 0;
        }
    }
}

// The index has to lie in 0..34, as it goes straight into the table. Entry 1, for example, is a
// shown, left-aligned column 125 pixels wide with sort kind 2.
TAG_VIEW_COLUMN KembraSettings::DefaultColumn(int i)
{
    // shown, width, alignment, sort kind by column; only column 0 carries the sort mark.
    struct Default {
        std::uint8_t shown;
        std::uint16_t width;
        std::uint16_t align;
        std::uint8_t sortKind;
    };
    constexpr std::uint16_t L = 0, R = 1, C = 2;
    static constexpr Default table[ColumnCount] = {
        {1, 28, R, 0},  {1, 125, L, 2}, {1, 24, R, 2},  {0, 28, R, 0},  {0, 46, R, 0},  {0, 46, R, 0},
        {0, 48, R, 0},  {0, 46, R, 0},  {0, 50, C, 2},  {0, 60, R, 2},  {0, 46, R, 2},  {1, 46, R, 1},
        {0, 46, R, 1},  {1, 46, R, 1},  {0, 52, R, 1},  {0, 46, R, 1},  {0, 46, R, 0},  {0, 52, R, 1},
        {0, 52, R, 1},  {0, 52, R, 1},  {0, 46, R, 1},  {0, 46, R, 1},  {0, 46, R, 1},  {0, 46, R, 1},
        {0, 46, R, 1},  {0, 46, R, 1},  {0, 46, R, 1},  {0, 46, R, 1},  {0, 70, R, 1},  {0, 46, R, 0},
        {0, 46, R, 0},  {0, 46, R, 1},  {1, 46, R, 1},  {1, 70, R, 1},  {0, 46, R, 1},
    };
    const Default& d = table[i];
    TAG_VIEW_COLUMN c{};
    c.shown = d.shown;
    c.sortMark = i == 0 ? 1 : 0;
    c.sortKind = d.sortKind;
    c.align = d.align;
    c.width = d.width;
    return c;
}

// Starts from the default and lays the user's part over it: column 2 stored with width 60 and
// align 0 comes out 60 wide but still right-aligned. An entry of the wrong size leaves the default
// whole.
void KembraSettings::LoadColumns(const plat::IProfileStore& store)
{
    for (int i = 0; i < ColumnCount; ++i) {
        TAG_VIEW_COLUMN c = DefaultColumn(i);
        char key[8];
        std::snprintf(key, sizeof key, "#%02d", i);
        const auto stored = store.getBinary("ViewCol", key);
        if (stored && stored->size() == sizeof(TAG_VIEW_COLUMN)) {
            TAG_VIEW_COLUMN s{};
            std::memcpy(&s, stored->data(), sizeof s);
            // Sort kind and alignment are the program's own; the rest is the user's.
            c.shown = s.shown;
            c.sortMark = s.sortMark;
            c.reserved = s.reserved;
            c.width = s.width;
        }
        columns[i] = c;
    }
}

void KembraSettings::Load(const plat::IProfileStore& store)
{
    LoadApp(store);
    LoadFrame(store);
    LoadIntervals(store);
    LoadColumns(store);
}

void KembraSettings::SaveSettings(plat::IProfileStore& store) const
{
    // The tables hold writable pointers, so building one needs a non-const object; Write only
    // reads through them.
    auto& self = const_cast<KembraSettings&>(*this);
    // The 0 only fills in the defaults of Fmax1 and Fmax2, which Write ignores.
    for (const Binding& b : AppBindings(self, 0))
        Write(store, b);
    for (const Binding& b : FrameBindings(self))
        Write(store, b);
    // Written even when it is zero: an earlier block may still be in the store, and the zero count
    // is what makes LoadFrame pass over it.
    store.setInt(Section, "CrosSectNum", static_cast<std::int32_t>(crossSectionCount()));
    if (!crossSections.empty())
        store.setBinary(Section, "CrosSectData", crossSections);
}

void KembraSettings::SaveIntervalSettings(plat::IProfileStore& store) const
{
    for (int n = 1; n <= 2; ++n) {
        const std::string section = IntervalSection(n);
        const std::string typeSection = "Type_" + section;
        const TAG_SPECTRAL_INTERVALS& si = intervals[n - 1];
        store.setInt(typeSection, "typeInterv", si.kind);
        store.setInt(typeSection, "typeWidth", si.widthKind);
        store.setInt(typeSection, "totalInterv", si.count);
        store.setInt(typeSection, "widthInterv", static_cast<std::int32_t>(si.width));
        for (int k = 0; k < 7; ++k) {
            const std::string index = "#" + std::to_string(k + 1);
            store.setInt(section, "begInterv" + index, static_cast<std::int32_t>(si.begin[k]));
            store.setInt(section, "endInterv" + index, static_cast<std::int32_t>(si.end[k]));
            store.setInt(section, "viewInterv" + index, static_cast<std::int32_t>(si.view[k]));
        }
    }
    for (int i = 0; i < ColumnCount; ++i) {
        char key[8];
        std::snprintf(key, sizeof key, "#%02d", i);
        // The packed struct is stored byte for byte, so its size and field order are the profile's
        // format. The align and sortKind bytes go out too, though LoadColumns ignores them.
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(&columns[i]);
        store.setBinary("ViewCol", key, std::span<const std::uint8_t>(bytes, sizeof(TAG_VIEW_COLUMN)));
    }
}
