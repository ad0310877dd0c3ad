/*
 * Checks how a command line is cut into tokens and how the tokens become file names, folders and
 * the off-line flag. Two tests call the splitter directly on strings. The others go through a
 * fixture that sets up a parser on a temporary folder, an in-memory profile and a scripted prompt,
 * and they read complaints back as the questions the prompt recorded. The prompt lives as long as
 * the test, so messages from several parses in one test add up.
 */
#include "main/frame/services/CommandLine.h"
#include "main/frame/services/CommandLineTokens.h"
#include "main/frame/services/FolderMemory.h"

#include "main/datafiles/SorvikStrings.h"
#include "platform/MemoryProfileStore.h"
#include "platform/ScriptedPrompt.h"

#include "TempDir.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

struct SplitCase {
    const char* line;
    std::vector<std::string> tokens;
    bool complete;
};

TEST(CommandLineTokens, QuotesPairUpAndJoinTheTextAroundThem)
{
    // In the last row the word before the unpaired quote is lost too, although a blank separates
    // them, while x.qrd, further from the quote in its row, is kept.
    const SplitCase cases[] = {
        {R"(a"b c"d)", {"ab cd"}, true},
        {R"("/data/my files/a.qrd" b.osc)", {"/data/my files/a.qrd", "b.osc"}, true},
        {"   one    two  ", {"one", "two"}, true},
        {R"("" x)", {"", "x"}, true},
        {"", {}, true},
        // The unpaired quote drops the token it is next to and the rest of the line.
        {R"(x.qrd "y z.osc" w "v)", {"x.qrd", "y z.osc"}, false},
        {R"(a"b c"d"e f)", {}, false},
        {R"(first "open)", {}, false},
    };
    for (const auto& c : cases) {
        const CommandLineTokens split = CommandLineTokens::Split(c.line);
        EXPECT_EQ(split.tokens, c.tokens) << c.line;
        EXPECT_EQ(split.complete, c.complete) << c.line;
    }
}

TEST(CommandLineTokens, JoinedArgumentsSplitBackIntoThemselves)
{
    // The blank and the empty string are the hard cases: unless Join marks them, Split would cut
    // the first in two and lose the second.
    const std::vector<std::string> arguments = {"/p", "/l/tmp/with blank", "a.qrd", ""};
    EXPECT_EQ(CommandLineTokens::Split(CommandLineTokens::Join(arguments)).tokens, arguments);
}

class CommandLineTest : public ::testing::Test {
protected:
    CommandLine Parse(const std::string& line)
    {
        // The last argument is the filters folder that stays in force when the line has no usable
        // /f switch.
        CommandLine commandLine(sorvikStrings(), folders, prompt, "/opt/sorvik/Filters/");
        commandLine.Parse(line);
        return commandLine;
    }
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> texts;
        for (const auto& q : prompt.questions())
            texts.push_back(q.text);
        return texts;
    }

    // Members are initialised in the order they are declared, so dir and profile must stay above
    // folders, whose initialiser uses both.
    TempDir dir;
    plat::MemoryProfileStore profile;
    FolderMemory folders{profile, dir.path()};
    plat::ScriptedPrompt prompt;
};

TEST_F(CommandLineTest, AnUnpairedQuoteIsReportedOnceAndEarlierTokensCount)
{
    const std::string line = R"(x.qrd "y z.osc" w "v)";
    const CommandLine parsed = Parse(line);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Error Command string: " + line});
    EXPECT_EQ(parsed.files().dataFile1, "x.qrd");
    EXPECT_EQ(parsed.files().oscFile, "y z.osc");
    // The low four bits of a message box type hold the button set; the mask takes off icon flags,
    // which would otherwise upset the comparison with MB_OK.
    EXPECT_EQ(prompt.questions().front().type & 0x0F, plat::MB_OK);
}

TEST_F(CommandLineTest, FilesAreSortedByExtensionIgnoringCase)
{
    const CommandLine parsed = Parse("one.qrd two.QRD three.qrd w.osc l.lfg p.wmf c.cfg j.zvp "
                                     "m.ase k.crg f.flt b.clb notes.txt noext");
    const CommandLine::Files& f = parsed.files();
    EXPECT_EQ(f.dataFile1, "one.qrd");
    EXPECT_EQ(f.dataFile2, "three.qrd"); // the third replaces the second
    EXPECT_EQ(f.oscFile, "w.osc");
    EXPECT_EQ(f.locConfig, "l.lfg");
    EXPECT_EQ(f.picture, "p.wmf");
    EXPECT_EQ(f.configFile, "c.cfg");
    EXPECT_EQ(f.project, "j.zvp");
    EXPECT_EQ(f.model3d, "m.ase");
    EXPECT_EQ(f.locCriterion, "k.crg");
    EXPECT_EQ(f.filterSet, "f.flt");
    EXPECT_EQ(f.calibrConfig, "b.clb");
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(Parse("picture.emf").files().picture, "picture.emf");
    // The only dot belongs to the folder, so the name has no extension and is not taken as a data
    // file.
    EXPECT_EQ(Parse("/data.d/plain").files().dataFile1, "");
}

TEST_F(CommandLineTest, FolderSwitchesTakeExistingFoldersAsFullPaths)
{
    fs::create_directory(dir / "load");
    fs::create_directory(dir / "save");
    const CommandLine parsed =
        Parse("/l" + (dir / "load").string() + " /ssave /f" + dir.path().string() + "/load/../save");
    // The trailing slash is part of the result: as paths, "load" and "load/" compare unequal,
    // though the switch was given without one.
    EXPECT_EQ(parsed.loadFolder(), dir.path() / "load/");
    EXPECT_EQ(parsed.saveFolder(), dir.path() / "save/"); // relative to the current folder
    EXPECT_EQ(parsed.filtersFolder(), dir.path() / "save/");
    EXPECT_FALSE(parsed.offLine());
    EXPECT_TRUE(Messages().empty());
}

TEST_F(CommandLineTest, BadSwitchesAreReportedAndTheDefaultsStay)
{
    fs::create_directory(dir / "data");
    // Switch letters depend on case, so /F is reported whole as unknown, while /lmissing is a
    // known switch with a missing folder. The blank after /l leaves that switch without a path and
    // makes "data" a token of its own. The final /p still takes effect, so an error does not stop
    // the parsing.
    const CommandLine parsed = Parse("/lmissing /F" + dir.path().string() + " /l data /x /p");
    EXPECT_EQ(Messages(), (std::vector<std::string>{
                              "Error Command string: [/lmissing] - bad directory",
                              "Error Command string: /F" + dir.path().string(),
                              "Error Command string: [/l] - bad directory",
                              "Error Command string: /x",
                          }));
    EXPECT_EQ(parsed.loadFolder(), "");
    EXPECT_EQ(parsed.filtersFolder(), "/opt/sorvik/Filters/");
    EXPECT_TRUE(parsed.offLine());
    EXPECT_EQ(parsed.files().dataFile1, ""); // the folder standing alone is no file
}

TEST_F(CommandLineTest, AbsolutePathsOfFilesAreNoSwitches)
{
    // The first letters are chosen to clash with switches: /lib/set.FLT could be read as /l with
    // "ib/set.FLT", and /sdata/x.osc as /s with "data/x.osc". Both must come out as files.
    const CommandLine parsed = Parse("/p /data/run.qrd /lib/set.FLT /sdata/x.osc");
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(parsed.offLine());
    EXPECT_EQ(parsed.files().dataFile1, "/data/run.qrd");
    EXPECT_EQ(parsed.files().filterSet, "/lib/set.FLT");
    EXPECT_EQ(parsed.files().oscFile, "/sdata/x.osc");
    EXPECT_EQ(parsed.loadFolder(), "");
    EXPECT_EQ(parsed.saveFolder(), "");
}

} // namespace
