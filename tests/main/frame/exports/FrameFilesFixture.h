#pragma once

#include "TempDir.h"
#include "common/TagMeasHeader.h"
#include "main/datafiles/CFileHeaderChecker.h"
#include "common/ui/DialogRunner.h"
#include "kernel/core/IFileChooser.h"
#include "kernel/hardware/TagChannelCfg.h"
#include "main/frame/app/CMainApp.h"
#include "main/frame/app/CMainFrame.h"
#include "main/frame/bars/CMainMenu.h"
#include "platform/ScriptedPrompt.h"
#include "tests/main/frame/MainFrameRun.h"
#include "tests/main/datafiles/ImageBytes.h"
#include "SaveRendering.h"

#include <QAction>
#include <QApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

// Hands out the queued paths in order; cancels once they are used up. A dialog of several
// files takes the next queued selection, or one path when none is queued.
class QueuedChooser : public IFileChooser {
public:
    bool chooseFiles(const std::string& filter, const std::string& extension, const fs::path& start,
                     std::vector<fs::path>& paths) override
    {
        ++multiple;
        multipleStart = start;
        if (selections.empty())
            return IFileChooser::chooseFiles(filter, extension, start, paths);
        ++shown;
        paths = selections.front();
        selections.pop_front();
        return true;
    }
    bool chooseFile(bool, const std::string&, const std::string&, fs::path& path) override
    {
        ++shown;
        starts.push_back(path);
        if (picks.empty())
            return false;
        path = picks.front();
        picks.pop_front();
        return true;
    }
    std::deque<fs::path> picks;
    std::deque<std::vector<fs::path>> selections;
    int shown = 0;
    // Where each dialog of one file started: its folder and proposed name.
    std::vector<fs::path> starts;
    // The dialogs of several files shown, and where the last one started.
    int multiple = 0;
    fs::path multipleStart;
};

// A configuration image of `count` channels on board 1, as a recorded file carries it; the
// channel `radioChannel`, when there is one, on radio module 3.
inline std::vector<std::uint8_t> ChannelImage(std::uint32_t count, std::int64_t radioChannel = -1)
{
    std::vector<std::uint8_t> block(count * CHANNEL_CFG_SIZE);
    // One record made before the loop, only its own fields set in it: GCC 12 at -O3 (Release)
    // dropped the constant fields of a record value-initialised afresh in each pass (its
    // value numbering took them for stored already, across the zeroing), so channels
    // 1 to 3 had no board and the exports of the optimised build wrote nothing.
    TAG_CHANNEL_CFG channel{};
    channel.enabled = 1;
    channel.gain = 20;
    channel.adcStep = 1.0f;
    channel.boardAddress = 1;
    for (std::uint32_t i = 0; i < count; ++i) {
        channel.channel = static_cast<std::int32_t>(i);
        channel.moduleNumber = static_cast<std::uint16_t>(i + 1);
        channel.radioNumber = i == radioChannel ? 3 : 0;
        std::memcpy(block.data() + i * CHANNEL_CFG_SIZE, &channel, sizeof channel);
    }
    return MakeImage({{CFG_BLOCK_MODULES, block}});
}

// A data file of `channels` channels holding `hits` hits of amplitude 100 on the channels in
// turn, a hundred a second.
inline std::vector<std::uint8_t> HitsDataFile(std::uint32_t channels, std::size_t hits)
{
    std::vector<std::uint8_t> bytes;
    const auto append = [&bytes](const void* data, std::size_t size) {
        const auto* p = static_cast<const std::uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + size);
    };
    const TAG_FILE_HDR fileHeader = CFileHeaderChecker::MakeHeader(HeadedFileKind::Data, 7);
    TAG_MEAS_HEADER header{};
    header.averagingUnit = 1;
    append(&fileHeader, sizeof fileHeader);
    append(&header, sizeof header);
    const auto image = ChannelImage(channels);
    append(image.data(), image.size());
    for (std::size_t i = 0; i < hits; ++i) {
        std::uint8_t record[4 + 52] = {};
        const std::uint32_t tag = 5u | (52u << 16);
        const std::uint32_t seconds = 1000 + static_cast<std::uint32_t>(i / 100);
        const std::uint16_t channel = static_cast<std::uint16_t>(i % channels);
        const std::uint16_t amplitude = 100;
        std::memcpy(record, &tag, 4);
        std::memcpy(record + 4, &seconds, 4);
        std::memcpy(record + 12, &channel, 2);
        std::memcpy(record + 14, &amplitude, 2);
        append(record, sizeof record);
    }
    return bytes;
}

// The running program over an off-line kernel, its main window shown; file dialogs answered
// by the queued chooser, message boxes by the scripted prompt (No unless queued).
class FrameFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "needs the X server";
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(home.path().string()));
        main_frame_run::WriteConfiguration(home / "sorvik.cfg");
    }

    void RunProgram(const std::function<void(CMainApp&, CMainFrame&, CMainMenu&)>& body)
    {
        CMainApp::Options options;
        options.commandLine = "/p";
        options.chooser = &chooser;
        options.currentFolder = home.path();
        main_frame_run::Run(std::move(options), prompt, [&](CMainApp& program, CMainFrame& frame, MainFrameHost&) {
            auto* menu = frame.findChild<CMainMenu*>();
            ASSERT_NE(menu, nullptr);
            body(program, frame, *menu);
        });
    }

    static bool Enabled(CMainMenu& menu, int id)
    {
        menu.UpdateActions();
        QAction* action = menu.Action(id);
        return action != nullptr && action->isEnabled();
    }

    static void Trigger(CMainMenu& menu, int id) { main_frame_run::Trigger(menu, id); }

    static void SavePng(QWidget& widget, const std::string& name)
    {
        SaveRendering(widget, RenderPath(QString::fromStdString("r24x-" + name + ".png")));
    }

    // The texts the program asked the operator, from `from` on.
    std::vector<std::string> AskedSince(std::size_t from) const
    {
        std::vector<std::string> texts;
        const auto asked = prompt.questions();
        for (std::size_t i = from; i < asked.size(); ++i)
            texts.push_back(asked[i].text);
        return texts;
    }

    TempDir home;
    plat::ScriptedPrompt prompt{plat::IDNO};
    QueuedChooser chooser;
};
