/*
 * Checks how the statistics dialog presents a finished filter set, without running a filter. Cond
 * builds single conditions with both bounds in the first interval; the test places them in an
 * Input, passes it through SetInput and then calls ShowValues to fill the fields. Progress and
 * record counts are fed in separately afterwards, as a run would do.
 */
#include "Render.h"
#include "TempDir.h"
#include "common/CfgText.h"
#include "main/datafiles/SorvikStrings.h"
#include "main/post/filter/CFilterStatDlg.h"
#include "main/post/filter/engine/FilterKeys.h"
#include "platform/ScriptedPrompt.h"

#include <gtest/gtest.h>

namespace {

TAG_FILTER_COND Cond(std::int32_t key, const char* name, double low, double high)
{
    TAG_FILTER_COND c{};
    c.key = key;
    c.enabled = 1;
    WriteCfgUtf8(name, c.name, sizeof c.name);
    c.low[0] = low;
    c.high[0] = high;
    c.bounds[0] = COND_LOW_BOUND | COND_HIGH_BOUND;
    return c;
}

TEST(CFilterStatDlg, ShowsTheSetWithLongBoundsInExponentFormAndChannelsByName)
{
    TempDir dir;
    plat::ScriptedPrompt prompt;
    CFilterStatDlg dialog(sorvikStrings(), &prompt);
    CFilterStatDlg::Input input;
    input.source = "/data/src.qrd";
    input.output = "/data/out.qrd";
    input.set.cond[0] = Cond(filter_key::kEnergyAdc, "Energy, [ADC^2]", 10, 123456789);
    input.set.cond[1] = Cond(filter_key::kChannel, "Channel", 2, 3);
    // The join in front of row 1 is stored at index 1, but its button is addressed from the row
    // above, as JoinId(0, true).
    input.set.join[1] = 1;
    input.set.syncOn = 1;
    input.set.syncMaxDiff = 15;
    input.channelName = [](std::uint32_t channel) { return "1-0" + std::to_string(channel); };
    dialog.SetInput(input);
    dialog.ShowValues();
    EXPECT_EQ(dialog.itemText(CFilterStatDlg::BoundId(0, 0, false)), "10");
    // 123456789 is cut to two significant digits and padded to eight characters, hence the leading
    // blank; the short 10 stays as it is.
    EXPECT_EQ(dialog.itemText(CFilterStatDlg::BoundId(0, 0, true)), " 1.2e+08");
    EXPECT_EQ(dialog.itemText(CFilterStatDlg::BoundId(1, 0, false)), "1-02");
    EXPECT_EQ(dialog.itemText(CFilterStatDlg::BoundId(1, 0, true)), "1-03");
    // Cond sets no flags for interval 1, so its edit stays empty rather than showing 0.
    EXPECT_EQ(dialog.itemText(CFilterStatDlg::BoundId(1, 1, false)), "");
    EXPECT_TRUE(dialog.isItemChecked(CFilterStatDlg::JoinId(0, true)));
    EXPECT_TRUE(dialog.isItemChecked(CFilterStatDlg::IDC_KEEP));
    EXPECT_EQ(dialog.itemText(CFilterStatDlg::IDC_SYNC_DIFF), "15");
    EXPECT_FALSE(dialog.item(CFilterStatDlg::IDC_NAME_A)->isEnabled()) << "no formula";
    EXPECT_FALSE(dialog.item(CFilterStatDlg::IDC_SYNC_ON)->isEnabled()) << "the dialog only shows";
    dialog.SetProgress(40);
    dialog.SetRecordCounts(1234, 56);
    EXPECT_EQ(dialog.itemText(CFilterStatDlg::IDC_READ), "1234");
    RenderForLooking(dialog, dir, "filter-stat");
}

} // namespace
