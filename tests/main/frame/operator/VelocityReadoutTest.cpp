// The oscilloscopes' velocity read-out: with a velocity scheme opened from the Location menu,
// the arrival times of its two channels' last waves give the velocity the oscilloscope of
// either channel shows; dragging an arrival marker measures again, and closing the scheme takes
// the read-out away.
#include "OperatorTest.h"
#include "main/frame/menu/MainCommands.h"
#include "tests/main/frame/location/LocFrameHelpers.h"

#include "kernel/core/CKernel.h"
#include "main/frame/app/FrameLocation.h"
#include "main/graphs/CSDOWnd.h"
#include "main/location/CLocalMan.h"

namespace {

namespace fs = std::filesystem;

class VelocityReadoutTest : public OperatorTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartProgram(4477)); }

    static std::string Readout(CSDOWnd& osc)
    {
        std::string text;
        osc.ShowCursorValues(text);
        return text;
    }
};

TEST_F(VelocityReadoutTest, TheOscilloscopeShowsTheVelocityBetweenTheWatchedWaves)
{
    ASSERT_NO_FATAL_FAILURE(Prepared());
    ASSERT_NO_FATAL_FAILURE(OscOnForFirstChannel());
    frame->ToggleGraphWindow(101, 1);
    auto* osc = qobject_cast<CSDOWnd*>(frame->FindWindowByType(101));
    ASSERT_NE(osc, nullptr);
    const std::int32_t channel = FirstOscChannel(*osc);
    ASSERT_GE(channel, 0) << "the oscilloscope shows a channel";
    ASSERT_LT(channel + 1, static_cast<std::int32_t>(kChannels));

    // The oscilloscope's channel is the closest sensor, 1.5 m from the farthest.
    VelocityScheme scheme;
    scheme.channelA = channel;
    scheme.channelB = channel + 1;
    scheme.d = 1500;
    const fs::path vfg = dir / "pipe.vfg";
    loc_test::WriteVfg(vfg, scheme);
    chooser.picks.push_back(vfg);
    DialogRunner::ScopedScript dialog("CVelocityDlg", [](QDialog& d) { return DialogRunner::pressOk(d); });
    Trigger(main_cmd::OpenVelocity);
    ASSERT_NE(host->Location()->Manager().Velocity(), nullptr) << Questions();
    CKernel& kernel = program->Kernel();
    EXPECT_EQ(kernel.m_nWatchChannel[0], channel);
    EXPECT_EQ(kernel.m_nWatchChannel[1], channel + 1);
    EXPECT_EQ(Readout(*osc), "") << "no waves yet";

    // The two channels' last waves arrived 500 µs apart, as the data thread stamps them.
    kernel.RunWithDataLocked([&kernel] {
        kernel.m_WatchTime[0] = {10, 200000};
        kernel.m_WatchTime[1] = {10, 200500};
    });
    kernel.N_ReadyNewOSC();
    ASSERT_TRUE(QTest::qWaitFor([&] { return osc->MarkerValue() == 3000; }, 5000)) << osc->MarkerValue();
    EXPECT_EQ(Readout(*osc), "V=3000 m/s");

    // The operator drags the arrival of the closest channel's wave 250 µs earlier.
    osc->OnMarkerMoved(channel, -250);
    ASSERT_TRUE(QTest::qWaitFor([&] { return osc->MarkerValue() == 2000; }, 5000)) << osc->MarkerValue();
    EXPECT_EQ(Readout(*osc), "V=2000 m/s");
    Trigger(main_cmd::CloseVelocity);
    EXPECT_EQ(osc->MarkerValue(), 0u);
    EXPECT_EQ(Readout(*osc), "");
}

} // namespace
