/*
 * Checks a size-limited console log: how texts join into lines, what is dropped when the limit is
 * reached, and how tray state and concurrent writers behave. DirectMsg takes the text, an
 * end-of-line flag and a keep flag, while WriteRaw ends its line itself. The tests then read the
 * result back through Lines, Length and Text. Length counts each line break as two characters, and
 * Lines adds an empty last entry after a final break.
 */
#include "kernel/console/CConsoleLog.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

std::string Line(int i)
{
    // Gives 15 characters for one digit and 16 for two, so 17 or 18 with the break. The sizes
    // chosen below rest on this.
    return "line " + std::to_string(i) + " ........";
}

bool Contains(const std::vector<std::string>& lines, const std::string& text)
{
    return std::find(lines.begin(), lines.end(), text) != lines.end();
}

TEST(ConsoleLog, WritesWithoutEndLineShareOneLine)
{
    CConsoleLog log;
    log.DirectMsg("ORVANEHARD:", false, false);
    log.DirectMsg("Connected.", true, false);
    log.WriteRaw("next");
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"ORVANEHARD:Connected.", "next", ""}));
    // The two joined texts make 11 + 10 = 21 characters, "next" makes 4, and each of the two
    // breaks adds 2.
    EXPECT_EQ(log.Length(), 21u + 2 + 4 + 2);
}

TEST(ConsoleLog, LineBreaksInsideATextStartNewLines)
{
    CConsoleLog log;
    log.DirectMsg("\r\nfirst\r\n=====\r\n", false, false);
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"", "first", "=====", ""}));
    EXPECT_EQ(log.Length(), 5u + 5 + 3 * 2);
}

TEST(ConsoleLog, KeepMarkInFirstHalfTrimsTheMiddleAndKeepsTheLinesAbove)
{
    CConsoleLog log(400);
    log.WriteRaw("build line");
    log.WriteRaw("notice");
    log.DirectMsg("Hardware final initialization failed.", true, true);
    // The mark counts the lines down to and including the kept one, here three.
    EXPECT_EQ(log.KeepMark(), 3u);
    // The three kept lines take 59 characters and these forty take 710, so the 400 limit forces
    // trimming.
    for (int i = 0; i < 40; ++i)
        log.WriteRaw(Line(i));

    const auto lines = log.Lines();
    EXPECT_LE(log.Length(), 400u);
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[0], "build line");
    EXPECT_EQ(lines[1], "notice");
    EXPECT_EQ(lines[2], "Hardware final initialization failed.");
    EXPECT_EQ(lines[3], ""); // the gap left by the trimmed lines
    EXPECT_FALSE(Contains(lines, Line(0)));
    EXPECT_TRUE(Contains(lines, Line(39)));
    EXPECT_EQ(lines.back(), "");
}

TEST(ConsoleLog, FullLogWithoutKeepMarkStillTakesNewLines)
{
    CConsoleLog log(300);
    for (int i = 0; i < 200; ++i)
        log.WriteRaw(Line(i));
    const auto lines = log.Lines();
    EXPECT_LE(log.Length(), 300u);
    EXPECT_TRUE(Contains(lines, Line(199)));
    EXPECT_TRUE(Contains(lines, Line(198)));
    EXPECT_FALSE(Contains(lines, Line(0)));
}

TEST(ConsoleLog, KeepMarkPastTheMiddleStillTakesNewLines)
{
    CConsoleLog log(300);
    for (int i = 0; i < 10; ++i)
        log.WriteRaw(Line(i));
    // Ten lines already fill 170 of 300 characters, so the mark lands beyond the half at 150.
    log.DirectMsg("kept", true, true);
    for (int i = 10; i < 100; ++i)
        log.WriteRaw(Line(i));
    const auto lines = log.Lines();
    EXPECT_LE(log.Length(), 300u);
    EXPECT_TRUE(Contains(lines, Line(99)));
}

TEST(ConsoleLog, TextLongerThanTheLimitIsCut)
{
    CConsoleLog log(50);
    log.WriteRaw(std::string(80, 'x'));
    EXPECT_LE(log.Length(), 50u);
    const auto lines = log.Lines();
    EXPECT_EQ(lines[0].find_first_not_of('x'), std::string::npos);
    EXPECT_GE(lines[0].size(), 40u);
    // A cut never splits a character.
    CConsoleLog utf(9);
    // Six two-byte letters need 12 bytes against a limit of 9, so an odd size would mean half a
    // letter.
    utf.DirectMsg("ЖЖЖЖЖЖ", false, false);
    const auto text = utf.Text();
    EXPECT_EQ(text.size() % 2, 0u);
}

TEST(ConsoleLog, ChangeTrayTakesOnlyKnownStatesAndShowValues)
{
    CConsoleLog log;
    EXPECT_EQ(log.TrayState(), 0);
    EXPECT_FALSE(log.IsShown());
    log.ChangeTray(1, 2);
    EXPECT_EQ(log.TrayState(), 1);
    EXPECT_FALSE(log.IsShown());
    // State 2 is unknown and leaves 1 in place, yet the show value in the same call still counts.
    // A show value of 2 keeps the visibility as it is.
    log.ChangeTray(2, 1);
    EXPECT_EQ(log.TrayState(), 1);
    EXPECT_TRUE(log.IsShown());
    log.ChangeTray(2, 2);
    EXPECT_EQ(log.TrayState(), 1);
    EXPECT_TRUE(log.IsShown());
    log.ChangeTray(3, 0);
    EXPECT_EQ(log.TrayState(), 3);
    EXPECT_FALSE(log.IsShown());
    EXPECT_EQ(CConsoleLog::TipStringFor(0), 49u);
    EXPECT_EQ(CConsoleLog::TipStringFor(1), 48u);
    EXPECT_EQ(CConsoleLog::TipStringFor(3), 50u);
}

TEST(ConsoleLog, WritersOnSeveralThreadsKeepTheLogWhole)
{
    CConsoleLog log(2000);
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t)
        writers.emplace_back([&log, t] {
            for (int i = 0; i < 500; ++i)
                log.WriteRaw("t" + std::to_string(t) + " " + Line(i));
        });
    for (auto& w : writers)
        w.join();
    std::size_t length = 0;
    const auto lines = log.Lines();
    for (const auto& line : lines)
        length += line.size() + 2;
    // The last entry has no break after it, so the 2 added for it is taken off again. A write torn
    // by another thread would upset this sum.
    EXPECT_EQ(length - 2, log.Length());
    EXPECT_LE(log.Length(), 2000u);
}

} // namespace
