/*
 * Plays the main frame for a data-file view under test, with no window of its own. A test fills
 * the public members that steer the answers, such as the path queue, before it drives the view.
 * The view then calls in through the IFilterViewHost interface, and its requests pile up in plain
 * vectors in the order they came. The test reads those vectors afterwards.
 */
#pragma once

#include "common/CMsgMan.h"
#include "main/datafiles/CFileHeaderChecker.h"
#include "main/datafiles/SorvikStrings.h"
#include "main/post/filter/engine/CFilterSetList.h"
#include "main/post/filter/IFilterViewHost.h"
#include "platform/ScriptedPrompt.h"
#include "tests/main/post/FakeFilterServices.h"

#include <deque>
#include <filesystem>
#include <vector>

// The frame as a data-file view meets it, for tests: the file prompts answer from a queue
// (an empty path cancels), and what the view asks of the frame is kept.
class FakeViewHost final : public IFilterViewHost {
public:
    explicit FakeViewHost(plat::IUserPrompt& prompt) : messages(sorvikStrings(), &prompt), checker(messages) {}

    IFilterServices& Services() override { return services; }
    const CFileHeaderChecker& Checker() override { return checker; }
    bool PromptFile(std::filesystem::path& path, bool open, const std::string& filter, const std::string&) override
    {
        // Noted before the answer is looked up, so a cancelled prompt counts as asked too.
        asked.push_back({open, filter});
        if (answers.empty() || answers.front().empty()) {
            // An empty path at the front is used up by its cancel: with {"", "a.qrd"} the first
            // prompt fails and the second gets a.qrd. In both cancelled cases path stays as the
            // caller set it.
            if (!answers.empty())
                answers.pop_front();
            return false;
        }
        path = answers.front();
        answers.pop_front();
        return true;
    }
    CFilterSetList& RecentFilterSets() override { return sets; }
    void SaveFilterFile() override { ++saves; }
    int LoadFilterFile(const std::filesystem::path& path) override { return loadSets ? loadSets(path) : 0; }
    // The pointer leads into the vector's own storage, so resizing exportRecord invalidates a
    // pointer handed out earlier.
    std::uint8_t* ExportRecord() override { return exportRecord.empty() ? nullptr : exportRecord.data(); }
    int LengthUnit() override { return 0; }
    std::optional<FilterRegion> ActiveRegion() override { return region; }
    void AddFileBeside(const std::filesystem::path& file, const std::filesystem::path& beside) override
    {
        beside_.push_back({file, beside});
    }
    void OpenDataFile(const std::filesystem::path& path) override { opened.push_back(path); }
    int LoadNumOSC(const std::filesystem::path& osc, std::uint32_t index, int) override
    {
        waves.push_back({osc, index});
        return 1;
    }
    void FilterViewChanged(int viewNumber, int closing) override { changes.push_back({viewNumber, closing}); }

    struct Prompted {
        bool open;
        std::string filter;
    };
    struct Beside {
        std::filesystem::path file, beside;
    };
    struct Wave {
        std::filesystem::path osc;
        std::uint32_t index;
    };
    struct Change {
        int view, closing;
    };

    // Must stay declared ahead of checker, which is constructed from it; members are initialized
    // in declaration order.
    CMsgMan messages;
    CFileHeaderChecker checker;
    FakeFilterServices services;
    CFilterSetList sets;
    std::deque<std::filesystem::path> answers;
    std::vector<Prompted> asked;
    std::function<int(const std::filesystem::path&)> loadSets;
    std::vector<std::uint8_t> exportRecord;
    std::optional<FilterRegion> region;
    std::vector<Beside> beside_;
    std::vector<std::filesystem::path> opened;
    std::vector<Wave> waves;
    std::vector<Change> changes;
    int saves = 0;
};
