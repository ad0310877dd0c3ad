/*
 * Checks which commands are enabled and what the window title says, both worked out from a plain
 * pair of slot states, so no window is needed. Each test fills a C::Slots value by hand and passes
 * it to the static functions of FrameCommands. Enabled gathers the whole enabled set for the one
 * test that compares it exactly; the others probe single ids, where a command that is not named is
 * not checked.
 */
#include "wave/shell/FrameCommands.h"

#include <gtest/gtest.h>

namespace {

using C = FrameCommands;

std::vector<int> Enabled(const C::Slots& s)
{
    std::vector<int> out;
    for (int id : C::OwnCommands())
        if (C::IsEnabled(id, s))
            out.push_back(id);
    return out;
}

TEST(FrameCommandsTest, BothSlotsEmpty)
{
    const C::Slots empty{};
    std::vector<int> expected = {C::OpenOsc1, C::OpenOsc2, C::OpenFft1, C::OpenFft2, C::PrinterSetup, C::Print,
                                 C::Average, C::Convert, C::Exit, C::ViewBar, C::SpectrogramSettings,
                                 C::DispersionCurves, C::ZoomIn, C::ZoomOut, C::Parameters, C::About};
    // RecentLast is itself a valid id, so the range is inclusive.
    for (int id = C::RecentFirst; id <= C::RecentLast; ++id)
        expected.push_back(id);
    std::vector<int> got = Enabled(empty);
    // Both lists are sorted because the order of OwnCommands does not matter here; a missing,
    // extra or repeated id still makes them differ.
    std::sort(expected.begin(), expected.end());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, expected);
}

TEST(FrameCommandsTest, RulesBySlotState)
{
    struct Case {
        int state, mapType;
        bool outline, hideable;
        std::vector<int> on, off;
    };
    // ExportSpectrogram1 follows mapType in these rows: on for 1 and 2, off for 0, whatever the
    // state.
    const Case cases[] = {
        // A spectrum file in slot 0.
        {2, 1, false, false,
         {C::ExportSignal1, C::ExportSpectrum1, C::ExportSpectrogram1, C::Close1},
         {C::SaveFft1, C::ShowHeader1, C::Outline1, C::HideFrame1, C::ExportSignal2}},
        // A frame of a waveform file without a map.
        {1, 0, false, true,
         {C::SaveFft1, C::ShowHeader1, C::ExportSignal1, C::HideFrame1, C::Close1},
         {C::ExportSpectrogram1, C::Outline1, C::CleanOutline1}},
        // Wavelet map being outlined: both zoom commands go.
        {1, 1, true, false,
         {C::Outline1, C::CleanOutline1, C::ExportSpectrogram1},
         {C::ZoomIn, C::ZoomOut, C::HideFrame1}},
        // Averaged frames: saved as a spectrum, never hidden.
        {3, 2, false, false, {C::SaveFft1, C::ExportSpectrogram1}, {C::ShowHeader1, C::HideFrame1, C::Outline1}},
    };
    for (const Case& c : cases) {
        // Value-initialised anew for each case, so slot 1 stays empty; that is why ExportSignal2
        // is expected off while ExportSignal1 is on.
        C::Slots s{};
        s[0].state = c.state;
        s[0].mapType = c.mapType;
        s[0].outline = c.outline;
        s[0].hideable = c.hideable;
        for (int id : c.on)
            EXPECT_TRUE(C::IsEnabled(id, s)) << "state " << c.state << " id " << id;
        for (int id : c.off)
            EXPECT_FALSE(C::IsEnabled(id, s)) << "state " << c.state << " id " << id;
    }
}

TEST(FrameCommandsTest, ArrowsFollowTheNavigationFlags)
{
    C::Slots s{};
    s[1].state = 1;
    // Only the backward flag is set, so First2 and Previous2 come on together while the forward
    // pair stays off.
    s[1].canGoBack = true;
    EXPECT_TRUE(C::IsEnabled(C::First2, s));
    EXPECT_TRUE(C::IsEnabled(C::Previous2, s));
    EXPECT_FALSE(C::IsEnabled(C::Next2, s));
    EXPECT_FALSE(C::IsEnabled(C::Last2, s));
    EXPECT_FALSE(C::IsEnabled(C::First1, s));
}

TEST(FrameCommandsTest, Titles)
{
    C::Slots s{};
    EXPECT_EQ(C::Title("Orvane OSC Processing", "Avg.spectre ", s), "Orvane OSC Processing");
    s[0] = {3, 0, false, false, false, false, "/d/a.osc"};
    s[1] = {1, 0, false, false, false, false, "/d/b.osc"};
    EXPECT_EQ(C::Title("Orvane OSC Processing", "Avg.spectre ", s),
              "Orvane OSC Processing   1 - Avg.spectre /d/a.osc   2 - /d/b.osc");
    // State 0 drops the slot from the title although its path is still set, and the other slot
    // keeps its number 2.
    s[0].state = 0;
    s[1].state = 2;
    EXPECT_EQ(C::Title("T", "Avg.spectre ", s), "T   2 - Avg.spectre /d/b.osc");
}

} // namespace
