#pragma once

#include "kernel/core/IFileChooser.h"

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

// The operator's answers to the program's file dialog, in order (none left: cancelled), and
// what the dialog was asked each time. A dialog of several files takes the next of
// `selections`, or one answer when no selection is queued.
class ScriptedFileChooser : public IFileChooser {
public:
    struct Call {
        bool open;
        std::string filter;
        std::string extension;
        bool multiple = false;
        std::filesystem::path start; // where the dialog opened: a folder, or a file in it
    };

    bool chooseFile(bool open, const std::string& filter, const std::string& extension,
                    std::filesystem::path& path) override
    {
        calls.push_back({open, filter, extension, false, path});
        if (answers.empty())
            return false;
        path = answers.front();
        answers.pop_front();
        return true;
    }

    bool chooseFiles(const std::string& filter, const std::string& extension, const std::filesystem::path& start,
                     std::vector<std::filesystem::path>& paths) override
    {
        if (selections.empty()) {
            const bool chosen = IFileChooser::chooseFiles(filter, extension, start, paths);
            calls.back().multiple = true;
            return chosen;
        }
        calls.push_back({true, filter, extension, true, start});
        paths = selections.front();
        selections.pop_front();
        return true;
    }

    std::deque<std::filesystem::path> answers;
    std::deque<std::vector<std::filesystem::path>> selections;
    std::vector<Call> calls;
};
