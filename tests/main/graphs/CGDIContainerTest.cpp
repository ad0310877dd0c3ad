/*
 * Tests the container that keeps the pens, brushes and fonts of the graphs, with a table-driven
 * kernel behind it. Create makes a window, registers it with the kernel and sets up default
 * objects; a WM_QUERYGDI message to that window then makes the container read the kernel's colours
 * again. The tests change the tables, send a code from a second thread and compare the resulting
 * objects. Fonts take another path: through configuration block 47 in a CConfigMan, or through a
 * font dialog answered by a script.
 */
#include "main/graphs/CGDIContainer.h"

#include "common/CMsgMan.h"
#include "common/ui/DialogRunner.h"
#include "kernel/config/CConfigMan.h"
#include "kernel/data/DataManCodes.h"
#include "main/graphs/IGdiKernel.h"
#include "platform/ScriptedPrompt.h"
#include "platform/qt/QtMessenger.h"
#include "tests/kernel/FakeConfigHost.h"

#include "GraphsTestStrings.h"

#include <QFontDialog>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// The kernel's colours as a table; configuration blocks go to a real configuration store.
class TableGdiKernel : public IGdiKernel {
public:
    // The store works on the host, so host has to stay declared above config: members are
    // constructed in declaration order, whatever this list says.
    TableGdiKernel() : config(host) {}

    std::uint32_t RegisterHandler(std::uint32_t list, std::uint64_t window, std::uint32_t message) override
    {
        // Recorded before the refusal is decided, so a test can still read the window handle of a
        // refused registration.
        registrations.push_back({list, window, message});
        return refuse ? 0 : 1;
    }
    std::uint32_t MaxChannel() const override { return static_cast<std::uint32_t>(channelColours.size()); }
    std::int32_t MaxServ() const override { return static_cast<std::int32_t>(servColours.size()); }
    std::uint32_t TotalColor() const override { return total; }
    int LineThickness() const override { return thickness; }
    // at() throws std::out_of_range for an index past the table, so a container that overruns the
    // count fails the test instead of reading a stray colour.
    std::uint32_t ChannelColor(std::uint32_t i) const override { return channelColours.at(i); }
    void OscColor(std::uint32_t i, std::uint32_t& colour) const override { colour = oscColours.at(i); }
    std::uint32_t ServColor(std::uint32_t i) const override { return servColours.at(i); }
    int GetConfigBlock(std::uint32_t id, void* buffer, std::uint32_t length) const override
    {
        return config.GetConfigBlock(id, buffer, length);
    }
    void UpdateConfigBlock(std::uint32_t id, const void* data, std::uint32_t length) override
    {
        config.UpdateConfigBlock(id, data, length);
    }
    void MemFailed(const std::string& label, std::size_t) override { memFailed.push_back(label); }

    struct Registration {
        std::uint32_t list;
        std::uint64_t window;
        std::uint32_t message;
    };
    std::vector<Registration> registrations;
    bool refuse = false;
    std::vector<COLORREF> channelColours{RGB(10, 20, 30), RGB(0, 200, 0), RGB(1, 2, 3)};
    std::vector<COLORREF> oscColours{RGB(90, 0, 0), RGB(0, 90, 0), RGB(0, 0, 90)};
    std::vector<COLORREF> servColours{RGB(7, 7, 7)};
    COLORREF total = RGB(0, 0, 255);
    int thickness = 2;
    std::vector<std::string> memFailed;
    FakeConfigHost host;
    CConfigMan config;
};

class CGDIContainerTest : public ::testing::Test {
protected:
    // A send from a thread of the kernel's, served by the UI thread while it waits.
    plat::Messenger::LResult sendFromKernelThread(std::uintptr_t code)
    {
        // Set by the sending thread and polled by the UI thread, hence atomic. The plain result
        // needs no such care, because it is read after join().
        std::atomic<bool> done{false};
        plat::Messenger::LResult result = 0;
        std::thread dataThread([&] {
            result = messenger.send(gdi.Handle(), WM_QUERYGDI, code, 0);
            done = true;
            // The wake comes after the flag, so the waiting UI thread finds done already true when
            // it checks its condition again.
            messenger.wake();
        });
        // An expectation and not an assertion: after a timeout the thread must still be joined,
        // since destroying a joinable std::thread ends the process.
        EXPECT_TRUE(messenger.waitPumping([&] { return done.load(); }, 5000));
        dataThread.join();
        return result;
    }

    plat::QtMessenger messenger;
    TableGdiKernel kernel;
    plat::ScriptedPrompt prompt;
    CMsgMan messages{graphsTestStrings(), &prompt};
    // Declared last because it takes the kernel and the messages by reference; it is built after
    // them and destroyed before them and the messenger.
    CGDIContainer gdi{kernel, messages};
};

TEST_F(CGDIContainerTest, RegistersOnListSevenWithDefaultObjects)
{
    ASSERT_TRUE(gdi.Create(messenger, 96));
    ASSERT_EQ(kernel.registrations.size(), 1u);
    EXPECT_EQ(kernel.registrations[0].list, 7u);
    EXPECT_EQ(kernel.registrations[0].window, gdi.Handle());
    EXPECT_EQ(kernel.registrations[0].message, 0x4581u);
    EXPECT_EQ(gdi.m_penTotal, (GdiPen{PS_SOLID, 0, RGB(255, 0, 0)}));
    EXPECT_EQ(gdi.m_penTotalDot, (GdiPen{PS_DOT, 0, RGB(255, 0, 0)}));
    // A COLORREF is laid out as 0x00BBGGRR, so this is red 255, green 255, blue 225.
    EXPECT_EQ(gdi.m_brBack, (GdiBrush{BS_SOLID, 0x00E1FFFF}));
    EXPECT_EQ(gdi.m_fonts[1].lfHeight, -11);
    // 7.8 * 96 / 72 = 10.4, kept as 10 whole pixels; the minus sign asks for a character height
    // rather than a cell height.
    EXPECT_EQ(gdi.m_fonts[4].lfHeight, -10); // 7.8 points at 96 pixels per inch
    EXPECT_EQ(gdi.m_fonts[4].lfCharSet, 1);
    EXPECT_EQ(gdi.Font(0).faceName, "Times New Roman Cyr");
    // Channel pens do not come from Create; they wait for the first QUERYSTART.
    EXPECT_EQ(gdi.GetChannelPen(0), nullptr);
    EXPECT_EQ(prompt.count(), 0u);
}

TEST_F(CGDIContainerTest, RefusedRegistrationIsReportedAndMakesNothing)
{
    kernel.refuse = true;
    EXPECT_FALSE(gdi.Create(messenger, 96));
    ASSERT_EQ(prompt.count(), 1u);
    EXPECT_EQ(prompt.questions()[0].text, "Can't register window in internal registry.");
    EXPECT_EQ(gdi.m_brBack, GdiBrush{});
    // The handle comes from the kernel's record of the attempt: the window existed while
    // registering and must be gone after the refusal.
    EXPECT_FALSE(messenger.isWindow(kernel.registrations[0].window));
}

TEST_F(CGDIContainerTest, QueryStartFromAKernelThreadBuildsPensInTheKernelsColours)
{
    ASSERT_TRUE(gdi.Create(messenger, 96));
    EXPECT_EQ(sendFromKernelThread(QUERYSTART), 1);

    ASSERT_NE(gdi.GetChannelPen(1), nullptr);
    // Width 2 is the kernel's line thickness and the colour is entry 1 of its channel table.
    EXPECT_EQ(*gdi.GetChannelPen(1), (GdiPen{PS_SOLID, 2, RGB(0, 200, 0)}));
    EXPECT_EQ(*gdi.GetOscPen(2), (GdiPen{PS_SOLID, 2, RGB(0, 0, 90)}));
    EXPECT_EQ(*gdi.GetOscDotPen(0), (GdiPen{PS_DOT, 2, RGB(90, 0, 0)}));
    EXPECT_EQ(gdi.GetOscColor(0), RGB(90, 0, 0));
    EXPECT_EQ(gdi.GetChannelBrush(0), (GdiBrush{BS_SOLID, RGB(10, 20, 30)}));
    // Service pens keep width 0 although the kernel's thickness is 2.
    EXPECT_EQ(*gdi.GetServPen(0), (GdiPen{PS_SOLID, 0, RGB(7, 7, 7)}));
    // The total pen was width 0 and red after Create; QUERYSTART replaces both the width and the
    // colour.
    EXPECT_EQ(gdi.m_penTotal, (GdiPen{PS_SOLID, 2, RGB(0, 0, 255)}));
    EXPECT_EQ(gdi.m_brTotal, (GdiBrush{BS_SOLID, RGB(0, 0, 255)}));

    // Index equal to the count: no pen, no colour, the background brush.
    EXPECT_EQ(gdi.GetChannelPen(3), nullptr);
    EXPECT_EQ(gdi.GetOscPen(3), nullptr);
    EXPECT_EQ(gdi.GetOscColor(3), 0u);
    EXPECT_EQ(gdi.GetChannelBrush(3), gdi.m_brBack);
    EXPECT_EQ(gdi.GetServPen(1), nullptr);
    EXPECT_EQ(gdi.GetServBrush(1), gdi.m_brBack);
}

TEST_F(CGDIContainerTest, ColourChangesFollowTheirCodes)
{
    ASSERT_TRUE(gdi.Create(messenger, 96));
    // Before any QUERYSTART there is nothing to recolour.
    EXPECT_EQ(sendFromKernelThread(COLORCHANNEL), 1);
    EXPECT_EQ(gdi.GetChannelPen(0), nullptr);

    sendFromKernelThread(QUERYSTART);
    // Two colours change in the kernel at once, to show which code picks up which: COLORCHANNEL
    // refreshes the channel pens and leaves the total pen blue, and SHOWCHANNEL then brings in the
    // new total.
    kernel.channelColours[0] = RGB(200, 100, 50);
    kernel.total = RGB(1, 1, 1);
    sendFromKernelThread(COLORCHANNEL);
    EXPECT_EQ(gdi.GetChannelPen(0)->color, RGB(200, 100, 50));
    EXPECT_EQ(gdi.m_penTotal.color, RGB(0, 0, 255));
    sendFromKernelThread(SHOWCHANNEL);
    EXPECT_EQ(gdi.m_penTotal.color, RGB(1, 1, 1));

    // No channels and no service lines: nothing allocated, the total objects still rebuilt.
    kernel.channelColours.clear();
    kernel.servColours.clear();
    kernel.total = RGB(9, 9, 9);
    // A second QUERYSTART also has to drop the channel objects of the first one, now that the
    // tables are empty.
    sendFromKernelThread(QUERYSTART);
    EXPECT_FALSE(gdi.HasChannelObjects());
    EXPECT_EQ(gdi.GetChannelPen(0), nullptr);
    EXPECT_EQ(gdi.m_brTotal.color, RGB(9, 9, 9));
}

TEST_F(CGDIContainerTest, FontsBlockIsKeptByteExactAndAWrongSizeIsIgnored)
{
    ASSERT_TRUE(gdi.Create(messenger, 96));
    gdi.SaveFonts();
    // Five fonts of 92 bytes: 28 bytes of numeric LOGFONT fields and a face name of 32 UTF-16
    // units, 64 bytes.
    std::uint8_t block[460];
    ASSERT_TRUE(kernel.GetConfigBlock(47, block, sizeof block));
    // Font 2: "MS Sans Serif", height -60, weight 400, FF_SWISS.
    const std::uint8_t* font2 = block + 2 * 92;
    std::int32_t height;
    // Copied out rather than read through a cast pointer, since a byte array promises no alignment
    // for a 32-bit value.
    std::memcpy(&height, font2, 4);
    EXPECT_EQ(height, -60);
    // 400 is 0x0190, so the low byte 0x90 comes first.
    EXPECT_EQ(font2[16], 0x90); // weight 400, little-endian
    EXPECT_EQ(font2[17], 0x01);
    // Byte 27 is the pitch and family field, and FF_SWISS is 0x20.
    EXPECT_EQ(font2[27], 0x20);
    // The face name starts at byte 28 in UTF-16, so the 'M' is followed by a zero byte.
    EXPECT_EQ(font2[28], 'M');
    EXPECT_EQ(font2[29], 0);

    // A stored block of 460 bytes is taken back.
    std::int32_t bigger = -33;
    std::memcpy(block + 2 * 92, &bigger, 4);
    kernel.config.UpdateConfigBlock(47, block, 460);
    gdi.LoadFonts();
    EXPECT_EQ(gdi.m_fonts[2].lfHeight, -33);

    // One of 459 bytes is not.
    std::int32_t other = -99;
    // The short block carries a height of its own, so taking it by mistake would show as -99
    // instead of the -33 loaded before.
    std::memcpy(block + 2 * 92, &other, 4);
    kernel.config.UpdateConfigBlock(47, block, 459);
    gdi.LoadFonts();
    EXPECT_EQ(gdi.m_fonts[2].lfHeight, -33);
}

TEST_F(CGDIContainerTest, ChooseFontTakesTheChosenFontOrNothing)
{
    ASSERT_TRUE(gdi.Create(messenger, 96));
    // The block holds fonts 0 to 4, so 5 is the first index outside it.
    EXPECT_FALSE(gdi.ChooseFont(5));
    {
        // The inner block ends this script's lifetime before the accepting one is set up for the
        // same dialog name.
        DialogRunner::ScopedScript cancel("QFontDialog", [](QDialog&) { return plat::IDCANCEL; });
        EXPECT_FALSE(gdi.ChooseFont(1));
        EXPECT_EQ(gdi.m_fonts[1].lfHeight, -11);
    }
    DialogRunner::ScopedScript choose("QFontDialog", [](QDialog& d) {
        QFont font("DejaVu Sans");
        font.setPixelSize(17);
        font.setBold(true);
        static_cast<QFontDialog&>(d).setCurrentFont(font);
        return plat::IDOK;
    });
    EXPECT_TRUE(gdi.ChooseFont(1));
    // Bold arrives as the LOGFONT weight 700.
    EXPECT_EQ(gdi.m_fonts[1].lfWeight, 700);
    EXPECT_EQ(gdi.Font(1).faceName, "DejaVu Sans");
}

} // namespace
