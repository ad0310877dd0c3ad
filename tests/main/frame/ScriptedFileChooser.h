#pragma once

#include "kernel/core/IFileChooser.h"

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

// The operator's answers to the program's file dialog, in order (none left: cancelled), and
// what the dialog was asked each time.
class ScriptedFileChooser : public IFileChooser {
public:
    struct Call {
        bool open;
        std::string filter;
        std::string extension;
    };

    bool chooseFile(bool open, const std::string& filter, const std::string& extension,
                    std::filesystem::path& path) override
    {
        calls.push_back({open, filter, extension});
        if (answers.empty())
            return false;
        path = answers.front();
        answers.pop_front();
        return true;
    }

    std::deque<std::filesystem::path> answers;
    std::vector<Call> calls;
};
