#pragma once

#include <deque>
#include <filesystem>
#include <memory>

#include "common/ui/DialogRunner.h"
#include "platform/RecordingSoundPlayer.h"
#include "platform/ScriptedPrompt.h"
#include "platform/qt/QtProfileStore.h"
#include "wave/shell/CMainFrame.h"
#include "wave/analysis/KembraStrings.h"

#include "OscFixture.h"
#include "TempDir.h"

// A main frame as the program makes it, with a profile of its own, scripted answers to
// message boxes and file-name dialogs, and recorded sounds. A test that must see a real
// message box (what it does to the keyboard) passes the prompt that shows it instead.
struct ShellFixture {
    explicit ShellFixture(plat::IUserPrompt* shownPrompt = nullptr) : profile(dir / "kembra.ini")
    {
        settings.Load(profile);
        KembraServices services;
        services.strings = &kembraStrings();
        services.prompt = shownPrompt != nullptr ? shownPrompt : &prompt;
        services.profile = &profile;
        services.sound = &sound;
        services.browse = [this](std::filesystem::path& path, bool, const std::string&, const std::string&) {
            if (names.empty())
                return false;
            path = names.front();
            names.pop_front();
            return true;
        };
        frame = std::make_unique<CMainFrame>(settings, services);
        frame->resize(1100, 800);
    }

    // A waveform file of n frames of `samples` samples each, channel by frame in channels.
    std::filesystem::path WriteOsc(const std::string& name, std::size_t n, std::size_t samples = 1000,
                                   std::vector<std::uint32_t> channels = {})
    {
        OscFixture fx;
        for (std::size_t i = 0; i < n; ++i) {
            FixtureFrame f{i < channels.size() ? channels[i] : 0u, 2000,
                           OscFixture::ramp(samples, static_cast<std::int16_t>(10 * i))};
            fx.frames.push_back(f);
        }
        const auto path = dir / name;
        fx.write(path);
        return path;
    }

    TempDir dir;
    // Opening a waveform file shows its header dialog; the operator confirms it unless a test
    // scripts it otherwise.
    DialogRunner::ScopedScript headerDialog{"CWaveHeaderDlg", [](QDialog& d) { return DialogRunner::pressOk(d); }};
    plat::ScriptedPrompt prompt{plat::IDOK};
    plat::RecordingSoundPlayer sound;
    plat::QtProfileStore profile;
    KembraSettings settings;
    std::deque<std::filesystem::path> names;
    std::unique_ptr<CMainFrame> frame;
};
