#include "FrameFixture.h"

#include <algorithm>

namespace {

using WindowFactoryTest = FrameFixture;

TEST_F(WindowFactoryTest, TypesWithoutARowOrWithoutAMakerMakeNothing)
{
    MakeFrame();
    for (int type : {0, 1, 12, 33, 34, 47, 100, 150})
        EXPECT_EQ(frame->CreateGraphWindow(type), nullptr) << type;
    // Type 6 is a known type, so with an empty registry only the missing maker can stop it.
    GraphWindowRegistry empty;
    MainFrameParts parts = Parts();
    CMainFrame bare(MainFrameParts{kernel, empty, parts.strings, messages, prompt, graphKernel, viewKernel, objects},
                    "bare");
    EXPECT_EQ(bare.CreateGraphWindow(6), nullptr);
    EXPECT_TRUE(bare.Windows().empty());
    // Still empty, so no maker ran for any of the refused types.
    EXPECT_TRUE(made.empty());
    EXPECT_TRUE(frame->Windows().empty());
}

// Covers numbered and fixed kinds. Type 202 gets input 2, counted from zero, and its title reads
// "Input 3" because the fake kernel's ParName adds one.
TEST_F(WindowFactoryTest, WindowsAreTitledByTheirType)
{
    MakeFrame();
    const std::vector<std::pair<int, std::string>> titles{
        {101, "1. Digital Oscilloscope:  ADC Scale / Time, [mcs]"},
        {6, "AE activity / Time, [s]"},
        {32, "Max. counts / Max. amplitude, [dB]"},
        {151, "1. Spectral power, [(J*1e-26/kHz)^1/2] / Frequency, [kHz]"},
        {202, "Input 3 / Time, [s]"},
    };
    for (const auto& [type, title] : titles) {
        CMyWnd* window = frame->CreateGraphWindow(type);
        ASSERT_NE(window, nullptr) << type;
        EXPECT_EQ(window->TitleText(), title);
        EXPECT_EQ(window->WindowType(), type);
    }
    // The oscilloscope starts with its channel, the parametric window with its input, the
    // fixed kinds without argument.
    ASSERT_EQ(made.size(), 5u);
    // Entries follow the order of the titles above: 0 is type 101, 1 is type 6 and 4 is type 202.
    EXPECT_EQ(made[0].initArg, 1);
    EXPECT_EQ(made[1].initArg, std::nullopt);
    EXPECT_EQ(made[4].initArg, 2);
}

TEST_F(WindowFactoryTest, ConstructorArgumentsFollowTheTable)
{
    MakeFrame();
    for (int type : {28, 41, 42, 44})
        frame->CreateGraphWindow(type);
    ASSERT_EQ(made.size(), 4u);
    EXPECT_EQ(made[0].ctorArg, 0);
    EXPECT_EQ(made[1].ctorArg, 1);
    EXPECT_EQ(made[2].ctorArg, 1);
    EXPECT_EQ(made[3].ctorArg, 0);
}

TEST_F(WindowFactoryTest, RemovingAWindowWithFourPagesDeletesItsBlockOnEveryPage)
{
    kernel.blocks[250] = PagesBlock(4, 0);
    MakeFrame();
    frame->ToggleGraphWindow(7, 1);
    frame->ToggleGraphWindow(6, 1);
    frame->SaveState();
    // A block's id is the window type plus 65536 for each page, so window 6 on pages 0 to 3 has 6,
    // 65542, 131078 and 196614.
    for (std::uint32_t id : {6u, 65542u, 131078u, 196614u, 7u})
        ASSERT_TRUE(kernel.QueryBlock(id)) << id;
    // Emptied so that the list holds only what RemoveWindow asks for.
    kernel.removed.clear();

    CMyWnd* six = frame->FindWindowByType(6);
    frame->RemoveWindow(six);
    EXPECT_EQ(kernel.removed, (std::vector<std::uint32_t>{6, 65542, 131078, 196614}));
    EXPECT_TRUE(kernel.QueryBlock(7));
    EXPECT_EQ(frame->FindWindowByType(6), nullptr);
    // RemoveWindow takes the window off the list but does not delete it; that is left to the
    // caller.
    delete six;
    EXPECT_EQ(WindowTypes(), std::vector<int>{7});
}

// The second argument is 1 to make the window and 0 to remove it; 2 makes nothing here. The result
// tells whether the window was there before the call: 0 when it is made, 1 when it stays or is
// removed, 0 when there was nothing to remove.
TEST_F(WindowFactoryTest, TogglingTheAmplitudeWindowsSetsAndClearsTheKernelFlags)
{
    MakeFrame();
    EXPECT_EQ(frame->ToggleGraphWindow(20, 1), 0);
    EXPECT_TRUE(kernel.maxAmpWnd);
    EXPECT_EQ(frame->ToggleGraphWindow(20, 1), 1) << "a window that is there stays";
    EXPECT_EQ(frame->ToggleGraphWindow(20, 0), 1);
    EXPECT_FALSE(kernel.maxAmpWnd);
    EXPECT_EQ(frame->FindWindowByType(20), nullptr);

    frame->ToggleGraphWindow(32, 1);
    EXPECT_TRUE(kernel.ampCountsWnd);
    frame->ToggleGraphWindow(32, 0);
    EXPECT_FALSE(kernel.ampCountsWnd);
    EXPECT_EQ(frame->ToggleGraphWindow(32, 0), 0);
    EXPECT_EQ(frame->ToggleGraphWindow(32, 2), 0);
    EXPECT_TRUE(frame->Windows().empty());
}

TEST_F(WindowFactoryTest, TheFirstOfTwoWindowsOfATypeIsFoundAndToggled)
{
    MakeFrame();
    CMyWnd* first = frame->CreateGraphWindow(6);
    CMyWnd* second = frame->CreateGraphWindow(6);
    EXPECT_EQ(frame->FindWindowByType(6), first);
    // Only the first window of the type goes, so the same lookup then finds the second.
    frame->ToggleGraphWindow(6, 0);
    EXPECT_EQ(frame->FindWindowByType(6), second);
}

TEST_F(WindowFactoryTest, AWindowDestroyedElsewhereLeavesTheList)
{
    MakeFrame();
    CMyWnd* window = frame->CreateGraphWindow(9);
    // Deleted without telling the frame, which must drop the pointer from its list by itself.
    delete window;
    EXPECT_TRUE(frame->Windows().empty());
}

} // namespace
