// locate-file: locates the hits of a recorded data file with a location configuration and
// writes each group's located-event file, as the main window does when it replays the file.
#include "tools/locate-file/lib/LocateFile.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    LocateFile::Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        if (arg == "--lfg")
            options.lfg = argv[i + 1];
        else if (arg == "--data")
            options.data = argv[i + 1];
        else if (arg == "--out")
            options.out = argv[i + 1];
        else
            options.lfg.clear();
    }
    if (argc % 2 == 0 || options.lfg.empty() || options.data.empty() || options.out.empty()) {
        std::fprintf(stderr, "usage: locate-file --lfg scheme.lfg --data run.qrd --out folder\n");
        return 2;
    }
    const LocateFile::Report report = LocateFile::Run(options);
    if (!report.ok) {
        std::fprintf(stderr, "locate-file: %s\n", report.error.c_str());
        return 2;
    }
    std::printf("%s", report.Summary().c_str());
    return 0;
}
