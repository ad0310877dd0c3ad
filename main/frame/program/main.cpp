#include "BatchPrompt.h"
#include "main/frame/app/CMainApp.h"
#include "main/datafiles/SorvikStrings.h"
#include "main/frame/services/CommandLine.h"
#include "main/frame/services/CommandLineTokens.h"
#include "main/frame/services/FolderMemory.h"
#include "platform/MemoryProfileStore.h"
#include "platform/ScriptedPrompt.h"

#include <QApplication>

#include <filesystem>
#include <iostream>

namespace {

// Whether the command line asks for the filter run without a window. Read here once more,
// quietly, because the answer decides how the program starts: its own reading reports the
// mistakes.
bool IsBatchRun(const std::string& line)
{
    plat::MemoryProfileStore profile;
    std::error_code ignored;
    FolderMemory folders(profile, std::filesystem::current_path(ignored));
    plat::ScriptedPrompt quiet;
    CommandLine commandLine(sorvikStrings(), folders, quiet, {});
    commandLine.Parse(line);
    return commandLine.IsBatchRun();
}

} // namespace

int main(int argc, char** argv)
{
    CMainApp::Options options;
    // The shell has split the arguments; the program reads them as one command line.
    options.commandLine = CommandLineTokens::Join(std::vector<std::string>(argv + 1, argv + argc));
    const bool batch = IsBatchRun(options.commandLine);
    BatchPrompt batchPrompt(std::cerr);
    if (batch) {
        // No window is shown: no display is needed, and no one answers a box.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        options.prompt = &batchPrompt;
    }
    QApplication application(argc, argv);
    CMainApp program(std::move(options));
    return program.Run();
}
