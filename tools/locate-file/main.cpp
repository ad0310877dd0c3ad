// locate-file: locates the hits of a recorded data file with a location configuration and
// writes the located-event file of each group that saves one, as the main window does when it replays the file.
#include "tools/locate-file/lib/LocateFile.h"

#include <cstdio>
#include <string>

namespace {

constexpr const char* kUsage = "usage: locate-file --lfg scheme.lfg --data run.qrd --out folder [--config program.cfg]\n";

constexpr const char* kOptions =
    "\n"
    "Locates the hits of a recorded data file with a location configuration, as the main window\n"
    "does when it reads the file whole, and writes into the folder the located events of each\n"
    "group whose \"Save in file\" is on.\n"
    "The file is read as fast as the groups locate it, whatever the length of the recording.\n"
    "\n"
    "  --lfg scheme.lfg   the location configuration\n"
    "  --data run.qrd     the recorded data file\n"
    "  --out folder       the folder the groups' located-event files go to (made when missing);\n"
    "                     each keeps the file name its group names\n"
    "  --config file.cfg  the operator's program's configuration: the files' heads then carry\n"
    "                     its settings (network devices, report), as its own replay writes\n"
    "                     them; without it they carry the recording's\n"
    "  --help             this text\n"
    "\n"
    "Prints one line per group (hits read, events located, its file or \"no file\") and ends\n"
    "with status 0; a recording whose program ended before Stop is located as far as its\n"
    "records reach, after a line that says so with the hit records it holds.\n"
    "Bad input (a damaged --config too), a file that cannot be written whole or a group's file\n"
    "a measurement records into gives one line on the error output and status 2; the folder\n"
    "is then left as it was.\n";

} // namespace

int main(int argc, char** argv)
{
    // Help is looked for in every position before the options are paired, so it wins even where a
    // value is expected: "--lfg --help" prints the text and ends with status 0.
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--help" || std::string(argv[i]) == "-h") {
            std::printf("%s%s", kUsage, kOptions);
            return 0;
        }
    LocateFile::Options options;
    // Arguments are taken two at a time, an option and its value. The bound i + 1 < argc keeps
    // argv[i + 1] on a real argument, so a last option without a value is not read here but caught
    // by the count below. An option given twice keeps its later value.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        if (arg == "--lfg")
            options.lfg = argv[i + 1];
        else if (arg == "--data")
            options.data = argv[i + 1];
        else if (arg == "--out")
            options.out = argv[i + 1];
        else if (arg == "--config")
            options.config = argv[i + 1];
        else
            options.lfg.clear();
    }
    // argc counts the program name too, so whole pairs make it odd. "--lfg a --data" gives 4,
    // which is even, and is refused for the missing value. An empty config is let through because
    // that option may be left out.
    if (argc % 2 == 0 || options.lfg.empty() || options.data.empty() || options.out.empty()) {
        std::fprintf(stderr, "%s", kUsage);
        return 2;
    }
    const LocateFile::Report report = LocateFile::Run(options);
    // A failed run prints nothing on the standard output, so a script reading the group lines gets
    // them only with status 0.
    if (!report.ok) {
        std::fprintf(stderr, "locate-file: %s\n", report.error.c_str());
        return 2;
    }
    // The summary is passed as an argument and not as the format, since a percent sign in a group
    // or file name would otherwise be read as a conversion.
    std::printf("%s", report.Summary().c_str());
    return 0;
}
