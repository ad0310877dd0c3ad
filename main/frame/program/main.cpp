#include "main/frame/app/CMainApp.h"
#include "main/frame/services/CommandLineTokens.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    CMainApp::Options options;
    // The shell has split the arguments; the program reads them as one command line.
    options.commandLine = CommandLineTokens::Join(std::vector<std::string>(argv + 1, argv + argc));
    CMainApp program(std::move(options));
    return program.Run();
}
