/*
 * Stands in for the configuration store's host in tests. Reports, questions and file-chooser calls
 * are appended to public lists that a test inspects afterwards. Yes/no answers and chosen paths
 * come from two queues the test fills beforehand, with one entry taken from the front per call. An
 * empty queue counts as a refusal, so an unscripted question returns at once with false.
 */
#pragma once

#include "kernel/config/IConfigHost.h"

#include <deque>
#include <string>
#include <vector>

// Records what the store reports and answers its questions from a script.
class FakeConfigHost : public IConfigHost {
public:
    struct FileErrorShown {
        std::string path;
        int cause;
        int osError;
    };

    int MemFailed(const std::string& label, std::size_t bytes) override
    {
        // Label and size are joined into one string: "x" with 16 bytes is kept as "x:16".
        memFailed.push_back(label + ":" + std::to_string(bytes));
        return 0;
    }
    void ShowFileError(const std::string& path, const FileError& error) override
    {
        fileErrors.push_back({path, error.cause(), error.osError()});
    }
    void ErrMsg(std::uint32_t stringId) override { errMsgs.push_back(stringId); }
    bool YesNoMsg(const std::string& text) override
    {
        questions.push_back(text);
        if (yesNoAnswers.empty())
            return false;
        bool answer = yesNoAnswers.front();
        yesNoAnswers.pop_front();
        return answer;
    }
    std::string LoadString(std::uint32_t id) override
    {
        switch (id) {
        case 27:
            return "Configuration data was changed.\nDo you want to save it?";
        case 30:
            return "File %s exist.\nDo you want to overwrite it?";
        default:
            return "string " + std::to_string(id);
        }
    }
    bool IsAutoSaveCfg() override { return autoSave; }
    bool ChooseFile(bool open, const std::string& filter, const std::string& ext,
                    std::filesystem::path& path) override
    {
        // Recorded before the queue is looked at, so refused calls are listed too; on refusal the
        // caller's path stays as it was.
        chooserCalls.push_back({open, filter, ext});
        if (choices.empty())
            return false;
        path = choices.front();
        choices.pop_front();
        return true;
    }

    struct ChooserCall {
        bool open;
        std::string filter;
        std::string extension;
    };

    bool autoSave = true;
    std::deque<bool> yesNoAnswers;
    std::deque<std::filesystem::path> choices;
    std::vector<std::string> memFailed;
    std::vector<FileErrorShown> fileErrors;
    std::vector<std::uint32_t> errMsgs;
    std::vector<std::string> questions;
    std::vector<ChooserCall> chooserCalls;

    // Counts failures only; questions and chooser calls are left out.
    std::size_t reports() const { return memFailed.size() + fileErrors.size() + errMsgs.size(); }
};
