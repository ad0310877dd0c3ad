/*
 * Puts a main window under a test's control by faking its kernel, its dialogs and its graph
 * windows. A test first fills the fake kernel with the blocks the frame should start from, then
 * calls MakeFrame, which builds the frame from Parts, connects the scripted dialogs and creates
 * and shows the window. Each graph window the frame then asks the registry for is a plain graph
 * frame, and the arguments it was made with are kept in a list for checking.
 */
#pragma once

#include "FakeFrameKernel.h"
#include "tests/main/graphs/GraphViewFakes.h"
#include "tests/main/graphs/model/FakeGraphHost.h"
#include "tests/main/graphs/model/FakeGraphKernel.h"

#include "common/CMsgMan.h"
#include "main/frame/app/CMainFrame.h"
#include "main/frame/desktop/IConfigCommandHost.h"
#include "main/datafiles/SorvikStrings.h"
#include "main/graphs/CGraphFrameWnd.h"
#include "main/graphs/GraphPageConfig.h"
#include "main/graphs/GraphWindowTypes.h"
#include "platform/ScriptedPrompt.h"

#include <QMdiArea>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The configuration commands' dialogs answered from a script.
class ScriptedConfigHost : public IConfigCommandHost {
public:
    std::optional<std::filesystem::path> AskOpenConfig(const std::filesystem::path& folder) override
    {
        openFolders.push_back(folder);
        return Next();
    }
    std::optional<std::filesystem::path> AskSaveConfig(const std::filesystem::path& proposed) override
    {
        saveProposals.push_back(proposed);
        return Next();
    }
    std::filesystem::path ConfigFolder(bool) const override { return folder; }
    void RememberConfigFolder(const std::filesystem::path& f, int mode) override { remembered.emplace_back(f, mode); }
    bool IsReadIdle() const override { return true; }
    // The operator keeps a paused measurement: these tests hold none of their own to stop.
    bool StopMeasurementFirst() override { return false; }
    void ConfigurationChanged() override { ++changes; }
    void CountersCleared() override { ++counterClears; }
    void NewConfigurationProposed() override { proposals.push_back("proposed"); }
    void NewConfigurationDecided(bool confirmed) override { proposals.push_back(confirmed ? "confirmed" : "given up"); }

    // Open and save dialogs draw on the same queue, so answers must be queued in the order the
    // dialogs appear. An empty queue answers like an operator who cancels; a nullopt can also be
    // queued to cancel at a chosen point.
    std::optional<std::filesystem::path> Next()
    {
        if (answers.empty())
            return std::nullopt;
        auto answer = answers.front();
        answers.pop_front();
        return answer;
    }

    std::deque<std::optional<std::filesystem::path>> answers;
    std::vector<std::filesystem::path> openFolders;
    std::vector<std::filesystem::path> saveProposals;
    std::vector<std::pair<std::filesystem::path, int>> remembered;
    std::filesystem::path folder = "/cfg";
    int changes = 0;
    int counterClears = 0;
    std::vector<std::string> proposals;
};

// A main window over a block-map kernel, whose window makers make plain graph frames in
// place of the on-line windows, shown on the X server.
class FrameFixture : public ::testing::Test {
protected:
    // One entry for each window made. The init argument is empty both before init has run and when
    // init was given none, so a test can't tell these two apart.
    struct Made {
        int ctorArg;
        std::optional<int> initArg;
    };

    FrameFixture()
    {
        for (const char* name : {"CAmpWnd", "CAmpTotalWnd", "CEventsWnd", "CEventsSumWnd", "CEventsRunWnd",
                                 "CEventsTotalWnd", "CRiseTimeWnd", "CDurationWnd", "CEnergyWnd", "CNoiseTotalWnd",
                                 "CTigWnd", "CMaxAmpWnd", "CEnergySumWnd", "CTigSumWnd", "CAvgNoiseWnd",
                                 "CMaxAmpCountWnd", "CServDataWnd", "CRadioParamWnd", "CSDOWnd", "CSpectrWnd",
                                 "CParametWnd"})
            RegisterStandIn(name);
    }

    void RegisterStandIn(const std::string& name)
    {
        // A maker has three steps, and they share state: make adds an entry to the list, create
        // gives the window its title and type, and init completes the entry.
        GraphWindowRegistry::Maker maker;
        maker.make = [this](GraphEnvironment& env, QWidget* parent, int ctorArg) -> CMyWnd* {
            made.push_back({ctorArg, std::nullopt});
            return new CGraphFrameWnd(env, parent);
        };
        maker.create = [](CMyWnd& window, const std::string& title, int type) {
            // The cast holds because the make step of this same maker creates nothing but
            // CGraphFrameWnd.
            return static_cast<CGraphFrameWnd&>(window).Create(title, type);
        };
        // Writes to the newest entry, so init must run for a window before the next window is
        // made.
        maker.init = [this](CMyWnd&, std::optional<int> initArg) { made.back().initArg = initArg; };
        registry.Register(name, maker);
    }

    MainFrameParts Parts()
    {
        return MainFrameParts{kernel, registry, sorvikStrings(), messages, prompt, graphKernel, viewKernel, objects};
    }

    // The frame, created and shown.
    CMainFrame& MakeFrame()
    {
        frame = std::make_unique<CMainFrame>(Parts(), "Orvane Zelto");
        // The host is connected before OnCreate, so it is already there for whatever creation
        // does.
        frame->SetConfigHost(&configHost);
        frame->setGeometry(60, 50, 900, 640);
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and this
        // function has to return a reference.
        EXPECT_TRUE(frame->OnCreate());
        EXPECT_TRUE(QTest::qWaitForWindowExposed(frame.get(), 10000));
        return *frame;
    }

    // One window's page block as a graph frame gives it, shown normally.
    std::vector<std::uint8_t> ShownPageBlock()
    {
        // A real graph frame fills the block, so everything except the show state and the
        // rectangle below is what the program itself would write.
        CGraphFrameWnd source(env());
        source.Create("source", 6);
        std::vector<std::uint8_t> block(CGraphFrameWnd::kPageConfigSize);
        source.GetPageConfig(block.data(), block.size(), 0);
        GraphPageConfig c;
        // Copied into a struct and back rather than cast in place, as a byte vector promises no
        // alignment for the struct.
        std::memcpy(&c, block.data(), sizeof c);
        c.show = ShowByteOf(show_cmd::NORMAL);
        c.normal[0] = 10;
        c.normal[1] = 10;
        c.normal[2] = 410;
        c.normal[3] = 310;
        std::memcpy(block.data(), &c, sizeof c);
        return block;
    }

    // Block 250 with the page names, and the current page.
    static std::vector<std::uint8_t> PagesBlock(int count, int current)
    {
        // Three 32-bit words (total size, page count, current page) and then 256 bytes for each
        // page name. Four pages take 12 + 4 * 256 = 1036 bytes.
        std::vector<std::uint8_t> block(12 + 256 * static_cast<std::size_t>(count), 0);
        const std::uint32_t words[3] = {static_cast<std::uint32_t>(block.size()), static_cast<std::uint32_t>(count),
                                        static_cast<std::uint32_t>(current)};
        std::memcpy(block.data(), words, sizeof words);
        // Only the first byte of each name is set and the rest stay zero, so the pages are called
        // "A", "B" and so on, already terminated. One letter per page limits this to small counts.
        for (int page = 0; page < count; ++page)
            block[12 + 256 * static_cast<std::size_t>(page)] = static_cast<std::uint8_t>('A' + page);
        return block;
    }

    // Types in the order of the frame's list. Needs MakeFrame first, as it goes through the frame
    // pointer.
    std::vector<int> WindowTypes() const
    {
        std::vector<int> types;
        for (const CMyWnd* window : frame->Windows())
            types.push_back(window->WindowType());
        return types;
    }

    // An environment for graph windows a test makes by itself, as ShownPageBlock does; Parts does
    // not pass it to the frame.
    GraphEnvironment& env() { return m_env; }

    FakeFrameKernel kernel;
    GraphWindowRegistry registry;
    plat::ScriptedPrompt prompt{plat::IDYES};
    CMsgMan messages{sorvikStrings(), &prompt};
    FakeGraphKernel graphKernel;
    FakeViewKernel viewKernel;
    FakeFrameServices services;
    FakeDrawObjects objects;
    ScriptedConfigHost configHost;
    std::vector<Made> made;
    // Declared below the kernel, registry, prompt and other parts it is built from, so it is
    // destroyed before them.
    std::unique_ptr<CMainFrame> frame;

private:
    FakeGraphHost host;
    // Built from the host and the fakes above, so it must stay declared after them.
    GraphEnvironment m_env{graphKernel, viewKernel, host, services, objects, sorvikStrings(), prompt};
};
