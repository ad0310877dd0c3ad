/*
 * Checks which device commands the channel model sends, and in what order, when settings are
 * applied. The recording device keeps its commands as text, so an expected list can be compared
 * with the whole trace. Tests on a single channel either call ApplySettings directly or go through
 * ApplyChange, which lets a comparison of the old and new record decide what is sent. The later
 * tests enter through the hardware object instead: threshold setter, activation, channel sheet and
 * filter tables. The trace accumulates, so a test has to clear the device between steps that it
 * checks apart.
 */
#include "HardwareFixture.h"

namespace {

using Calls = std::vector<std::string>;

class ApplySettingsTest : public HardwareTest {
protected:
    // One channel of the given kind and module number on board address 1.
    std::shared_ptr<CHardModule> Channel(std::uint16_t kind, std::uint16_t module)
    {
        // The module block has to be in place before InitHardware, which builds the channel
        // objects from it.
        PutBlock(CFG_BLOCK_MODULES, Concat({MakeRecord(kind, 1, module, 1)}));
        hard->InitHardware();
        // Drops whatever initialising has sent, so that the trace starts with the step under test.
        device.clear();
        return hard->GetModule(0);
    }

    // Makes `change` to the channel's current record the way a settings change does: the
    // change flags come from comparing the new record with the old one.
    Calls ApplyChange(CHardModule& m, const std::function<void(TAG_CHANNEL_CFG&)>& change, bool paused = false)
    {
        // Works on a copy, because SetChangeFlags needs the old record intact. The assignment must
        // come after it: with both records already equal, no section would count as changed.
        TAG_CHANNEL_CFG fresh = m.Cur();
        change(fresh);
        CHardModule::SetChangeFlags(m.Cur(), fresh);
        m.Cur() = fresh;
        device.clear();
        // The full apply and the threshold-only arguments are all off here, so the flags set above
        // alone choose the sections.
        m.ApplySettings(false, false, false, paused);
        return device.calls();
    }

    // Builds the five commands of one oscillogram input in the order a full apply sends them.
    // Inputs count from 1 and the sync value is fixed at 0: for kD1 and input 1 with threshold 33
    // the list runs from SetOThresh(0x00010001,1,33) to SetOSync(0x00010001,1,0).
    static Calls Osc(const std::string& d, int n, int threshold, int samples, int scale, int pre)
    {
        const std::string a = "(" + d + "," + std::to_string(n) + ",";
        return {"SetOThresh" + a + std::to_string(threshold) + ")", "SetOSize" + a + std::to_string(samples) + ")",
                "SetOScale" + a + std::to_string(scale) + ")", "SetOPre" + a + std::to_string(pre) + ")",
                "SetOSync" + a + "0)"};
    }

    // Flattens the parts in the given order, so a trace can be written section by section while
    // the comparison still covers the order between sections.
    static Calls Join(std::initializer_list<Calls> parts)
    {
        Calls all;
        for (const Calls& p : parts)
            all.insert(all.end(), p.begin(), p.end());
        return all;
    }
};

// Device ids as the recorder prints them: the board address in the upper half, the module number
// in the lower. Address 1 with module 2 gives 0x00010002, and a lower half of 0 addresses the
// board itself.
const std::string kD1 = "0x00010001";
const std::string kD2 = "0x00010002";

// The time section with its default values. Its four commands go out together even when just one
// of the values has changed.
Calls TimeCalls(const std::string& d)
{
    return {"SetMaxDur(" + d + ",32000,0)", "SetSCETO(" + d + ",500,0)", "SetRTTO(" + d + ",500,0)",
            "SetDead(" + d + ",32,0)"};
}

TEST_F(ApplySettingsTest, FullApplyOfAModule)
{
    auto m = Channel(1, 1);
    m->ApplySettings(true, false, false, false);
    Calls params;
    // The commands number the parametric inputs from 1, while the record keeps them in param[0] to
    // param[3].
    for (int n = 1; n <= 4; ++n) {
        params.push_back("SetPGain(" + kD1 + "," + std::to_string(n) + ",1)");
        params.push_back("SetPSpeed(" + kD1 + "," + std::to_string(n) + ",5)");
    }
    const Calls expected = Join({TimeCalls(kD1), Osc(kD1, 1, 33, 1000, 1, 100), Osc(kD1, 2, 33, 1000, 1, 100),
                                 {"SetCAmp(" + kD1 + ",63)", "SetCSpeed(" + kD1 + ",5)"}, params,
                                 {"SetHPF(" + kD1 + ",0)", "SetLPF(" + kD1 + ",0)", "SetGain(" + kD1 + ",34)",
                                  "SetThresh(" + kD1 + ",33)", "Start(" + kD1 + ")"}});
    // Order is part of the check: time, oscillogram inputs, calibrator, parametric inputs and main
    // section, with Start last so that the channel starts with its settings already in place.
    EXPECT_EQ(device.calls(), expected);
}

TEST_F(ApplySettingsTest, FullApplyOfABoardChannelSendsNoParametricCommandsForModuleTwo)
{
    // Kind 3 gets no calibrator commands but does get a zero shift, sent between the time section
    // and the oscillogram inputs. Parametric inputs belong to the board and are sent by its module
    // 1, so module 2 has to leave them out.
    auto m = Channel(3, 2);
    m->Cur().zeroShift = 7;
    m->ApplySettings(true, false, false, false);
    const Calls expected =
        Join({TimeCalls(kD2), {"SetZero(" + kD2 + ",7)"}, Osc(kD2, 1, 33, 1000, 1, 100), Osc(kD2, 2, 33, 1000, 1, 100),
              {"SetHPF(" + kD2 + ",0)", "SetLPF(" + kD2 + ",0)", "SetGain(" + kD2 + ",34)",
               "SetThresh(" + kD2 + ",33)", "Start(" + kD2 + ")"}});
    EXPECT_EQ(device.calls(), expected);
}

TEST_F(ApplySettingsTest, BoardParametricInputsGoToTheBoardFromModuleOne)
{
    auto m = Channel(3, 1);
    m->Cur().param[1].enabled = 1;
    // The device takes a whole number: 2.5 is expected to arrive as 3, not cut down to 2.
    m->Cur().param[1].gain = 2.5f;
    m->Cur().param[2].enabled = 1;     // inputs 3 and 4 do not exist on a board
    m->ApplySettings(true, false, false, true);
    const Calls calls = device.calls();
    // Both board inputs get gain and speed, although input 1 is not switched on by this test.
    const Calls expected = {"SetPGain(0x00010000,1,1)", "SetPSpeed(0x00010000,1,5)", "SetPGain(0x00010000,2,3)",
                            "SetPSpeed(0x00010000,2,5)"};
    // The four commands must stand side by side in this order; the search leaves open what comes
    // before them.
    auto at = std::search(calls.begin(), calls.end(), expected.begin(), expected.end());
    ASSERT_NE(at, calls.end());
    // StartParam after the main section; paused: no Start.
    EXPECT_EQ(calls.back(), "PStart(0x00010000,2)");
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Start(" + kD1 + ")"), 0);
}

TEST_F(ApplySettingsTest, NothingChangedSendsNothing)
{
    auto m = Channel(1, 1);
    EXPECT_EQ(ApplyChange(*m, [](TAG_CHANNEL_CFG&) {}), Calls{});
}

TEST_F(ApplySettingsTest, OnlyTheTimeSection)
{
    auto m = Channel(1, 1);
    // A single changed value resends the whole time section: SETO carries the new 700, the other
    // three commands repeat what the device already has.
    const Calls calls = ApplyChange(*m, [](TAG_CHANNEL_CFG& r) { r.sceto = 700; });
    EXPECT_EQ(calls, (Calls{"SetMaxDur(" + kD1 + ",32000,0)", "SetSCETO(" + kD1 + ",700,0)",
                            "SetRTTO(" + kD1 + ",500,0)", "SetDead(" + kD1 + ",32,0)"}));
}

TEST_F(ApplySettingsTest, OnlyTheMainSectionWithInputsFollowingTheThreshold)
{
    auto m = Channel(1, 1);
    // Both oscillogram inputs follow the channel threshold, so each gets 40 too, ahead of the main
    // section. The channel is not restarted for this: neither Stop nor Start may appear.
    const Calls calls = ApplyChange(*m, [](TAG_CHANNEL_CFG& r) { r.threshold = 40; });
    EXPECT_EQ(calls, (Calls{"SetOThresh(" + kD1 + ",1,40)", "SetOThresh(" + kD1 + ",2,40)", "SetHPF(" + kD1 + ",0)",
                            "SetLPF(" + kD1 + ",0)", "SetGain(" + kD1 + ",34)", "SetThresh(" + kD1 + ",40)"}));
}

TEST_F(ApplySettingsTest, AFrequencyMissingFromTheTableSendsNoFilterCommand)
{
    auto m = Channel(1, 1);
    // 77 has no entry in the frequency table, so SetHPF drops out, while 250 is known and goes out
    // as code 2. The rest of the main section must not suffer from the missing entry.
    const Calls calls = ApplyChange(*m, [](TAG_CHANNEL_CFG& r) {
        r.highPass = 77;
        r.lowPass = 250;
    });
    EXPECT_EQ(calls, (Calls{"SetOThresh(" + kD1 + ",1,33)", "SetOThresh(" + kD1 + ",2,33)", "SetLPF(" + kD1 + ",2)", "SetGain(" + kD1 + ",34)",
                            "SetThresh(" + kD1 + ",33)"}));
}

TEST_F(ApplySettingsTest, DisablingStopsUnlessPaused)
{
    auto m = Channel(1, 1);
    // The three steps build on each other's record. Switching off puts Stop ahead of anything else
    // that is sent; switching back on puts Start at the very end.
    Calls calls = ApplyChange(*m, [](TAG_CHANNEL_CFG& r) { r.enabled = 0; });
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), "Stop(" + kD1 + ")");
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Start(" + kD1 + ")"), 0);
    calls = ApplyChange(*m, [](TAG_CHANNEL_CFG& r) { r.enabled = 1; });
    EXPECT_EQ(calls.back(), "Start(" + kD1 + ")");
    // The channel is enabled again at this point, so this is a real change from 1 to 0, and the
    // paused argument alone holds back the Stop.
    calls = ApplyChange(*m, [](TAG_CHANNEL_CFG& r) { r.enabled = 0; }, true);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Stop(" + kD1 + ")"), 0);
}

TEST_F(ApplySettingsTest, CalibratorOnAndOff)
{
    auto m = Channel(1, 1);
    // Amplitude and speed must reach the module before CStart. The divisor 0 has to yield speed 5,
    // the same as in a full apply, rather than a division by zero.
    Calls calls = ApplyChange(*m, [](TAG_CHANNEL_CFG& r) {
        r.calibr.on = 1;
        r.calibr.code = 100;
        r.calibr.periodDivisor = 0;   // damaged: taken as 1
    });
    EXPECT_EQ(calls, (Calls{"SetCAmp(" + kD1 + ",100)", "SetCSpeed(" + kD1 + ",5)", "CStart(" + kD1 + ")"}));
    // Written straight into the current record, so it is part of both sides of the next comparison
    // and raises no flag itself. With this input on, switching the calibrator off also restarts
    // the oscillogram capture, right after CStop.
    m->Cur().osc[0].enabled = 1;
    calls = ApplyChange(*m, [](TAG_CHANNEL_CFG& r) { r.calibr.on = 0; });
    EXPECT_EQ(calls, (Calls{"CStop(" + kD1 + ")", "OStopEx(" + kD1 + ",1)", "OStartEx(" + kD1 + ",1)",
                            "SetCAmp(" + kD1 + ",100)", "SetCSpeed(" + kD1 + ",5)"}));
}

TEST_F(ApplySettingsTest, FirstParametricInputRestartsParametricCapture)
{
    auto m = Channel(1, 1);
    // Parametric capture is stopped before the new values go out and started again after them.
    // Unlike a full apply, which sends all four inputs, this sends gain and speed for the changed
    // input alone.
    const Calls calls = ApplyChange(*m, [](TAG_CHANNEL_CFG& r) { r.param[0].enabled = 1; });
    EXPECT_EQ(calls, (Calls{"PStop(" + kD1 + ",0)", "SetPGain(" + kD1 + ",1,1)", "SetPSpeed(" + kD1 + ",1,5)",
                            "PStart(" + kD1 + ",1)"}));
}

TEST_F(ApplySettingsTest, ThresholdOnlyAroundOscillogramCapture)
{
    auto m = Channel(1, 1);
    m->Cur().osc[0].enabled = 1;
    // Detaches input 2 from the channel threshold: it must get its own 50, while input 1 still
    // follows the channel and gets 33.
    m->Cur().osc[1].thresholdFollows = 0;
    m->Cur().osc[1].thresholdAdc = 50;
    // Neither the time section nor filters and gain are sent in this mode. The input thresholds go
    // out between the stop and the start of the capture.
    m->ApplySettings(false, true, true, false);
    EXPECT_EQ(device.calls(), (Calls{"SetThresh(" + kD1 + ",33)", "OStopEx(" + kD1 + ",1)",
                                     "SetOThresh(" + kD1 + ",1,33)", "SetOThresh(" + kD1 + ",2,50)",
                                     "OStartEx(" + kD1 + ",1)"}));
    device.clear();
    // Sends the same three thresholds, but without the capture stop and start around them.
    m->ApplyOscThresholds(true, false);
    EXPECT_EQ(device.calls(), (Calls{"SetThresh(" + kD1 + ",33)", "SetOThresh(" + kD1 + ",1,33)",
                                     "SetOThresh(" + kD1 + ",2,50)"}));
}

TEST_F(ApplySettingsTest, ThresholdSetterSendsOnlyWhileRunning)
{
    Channel(1, 1);
    hard->SetChannelThreshold(0, 45);
    EXPECT_EQ(device.calls(), Calls{});
    hard->SetRunning(true, false);
    // A new value is needed here, since setting an unchanged threshold sends nothing, as the
    // repeated 46 below shows.
    hard->SetChannelThreshold(0, 46);
    EXPECT_EQ(device.calls(), (Calls{"SetThresh(" + kD1 + ",46)", "SetOThresh(" + kD1 + ",1,46)",
                                     "SetOThresh(" + kD1 + ",2,46)"}));
    device.clear();
    hard->SetChannelThreshold(0, 46);   // unchanged: nothing
    EXPECT_EQ(device.calls(), Calls{});
    // Each call flips the enabled state. The channel begins enabled, so the first call sends Stop
    // and the second Start.
    hard->H_ActivateChannel(0);
    hard->H_ActivateChannel(0);
    EXPECT_EQ(device.calls(), (Calls{"Stop(" + kD1 + ")", "Start(" + kD1 + ")"}));
}

TEST_F(ApplySettingsTest, ChannelSheetAppliesOnlyChangedSectionsOfChangedChannels)
{
    PutBlock(CFG_BLOCK_MODULES, Concat({MakeRecord(1, 1, 1, 1, 0), MakeRecord(1, 1, 2, 1, 1)}));
    hard->InitHardware();
    hard->SetRunning(true, false);
    host.events.clear();
    device.clear();
    // The records are copies of the live ones, so channel 0 stays identical and must not cause a
    // single command.
    std::vector<TAG_CHANNEL_CFG> records = {hard->GetModule(0)->Cur(), hard->GetModule(1)->Cur()};
    records[1].deadTime = 64;
    records[1].changedMain = 1;   // a stale flag never causes a resend
    const std::u16string names[4] = {u"Load", u"Parameter #2", u"Parameter #3", u"Temperature of module, grad."};
    AdditionalSettings additional{};
    additional.athParams[0] = 20;
    hard->ApplyChannelSettings(records, names, additional);
    EXPECT_EQ(device.calls(), (Calls{"SetMaxDur(" + kD2 + ",32000,0)", "SetSCETO(" + kD2 + ",500,0)",
                                     "SetRTTO(" + kD2 + ",500,0)", "SetDead(" + kD2 + ",64,0)"}));
    // Both channels are reset although just the second one changed, and of the four names only
    // index 0 is reported as new.
    EXPECT_EQ(host.events, (std::vector<std::string>{"Reset(0)", "Reset(1)", "ColorChannel", "UpdateNamePar(0)",
                                                     "ShowChannel"}));
    EXPECT_EQ(hard->H_GetParName(0), u"Load");
    std::uint32_t p1 = 0;
    hard->H_GetAThParams(&p1, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(p1, 20u);
}

TEST_F(ApplySettingsTest, ChannelSheetKeepsLiveAdditionalSettingsWhileADataFileIsShown)
{
    Channel(1, 1);
    host.dataFileShown = true;
    std::vector<TAG_CHANNEL_CFG> records = {hard->GetModule(0)->Cur()};
    const std::u16string names[4] = {u"a", u"b", u"c", u"d"};
    AdditionalSettings additional{};
    hard->ApplyChannelSettings(records, names, additional);
    std::uint32_t p1 = 0;
    hard->H_GetAThParams(&p1, nullptr, nullptr, nullptr, nullptr);
    // The value in force stays at 12: while a data file is shown, the sheet's additional settings
    // are not taken over.
    EXPECT_EQ(p1, 12u);
}

TEST_F(ApplySettingsTest, FilterBanksByTable)
{
    // In each row the second number is the bank slot, the third and fourth are the frequency pair
    // and the fifth is the channel kind. Kind 3 has slots 4 and 6 and defaults to 4, the row for
    // 30/500; kind 2 has no row and gives 0.
    hard->SetFilterTable({{0, 4, 30, 500, 3, 2000, 3}, {5, 9, 30, 500, 4, 2000, 3}, {0, 6, 50, 350, 3, 2000, 3}});
    EXPECT_EQ(hard->GetDefaultFilterBank(4), 9u);
    EXPECT_EQ(hard->GetDefaultFilterBank(3), 4u);
    EXPECT_EQ(hard->GetDefaultFilterBank(2), 0u);

    // The filter table is already set at this point, so the rebuilt channel can come up with bank
    // 4, the default of its kind 3.
    hard->SetBoardTables({1}, {1}, {1}, {3}, {2}, {1});
    hard->RebuildChannels(1);
    auto m = hard->GetModule(0);
    ASSERT_EQ(m->Cur().boardFlags, 1);
    EXPECT_EQ(m->FilterBank(), 4u);
    device.clear();
    // Another pair of frequencies chooses bank slot 6 and marks the board for reloading.
    m->Cur().highPass = 50;
    m->Cur().lowPass = 350;
    m->ApplyFilterBank();
    EXPECT_EQ(device.calls(), Calls{"SetFilterBank(0x00010001,6)"});
    EXPECT_EQ(hard->BoardFilterStates()[0], 1u | 8u);
    // A pair no bank serves: the settings follow the present bank, and the log says why.
    m->Cur().highPass = 150;
    m->ApplyFilterBank();
    // No row holds 150/350, so the high pass returns to 50, which with 350 is the pair of slot 6
    // chosen above.
    EXPECT_EQ(m->Cur().highPass, 50);
    EXPECT_EQ(m->Cur().lowPass, 350);
    EXPECT_EQ(log.Lines().back(), "firmware for filters on channel: 1 board: 1 not found");
}

} // namespace
