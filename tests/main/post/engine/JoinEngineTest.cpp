/*
 * Joins small recordings built on the spot and reads the resulting bytes back. QrdWriter and
 * OscWriter make the source files in a temporary folder, a JoinEngine::Request lists them as rows
 * of a data path and a waveform path, and Run writes the results that the tests then decode at
 * fixed offsets. Header fields are read at 96 plus their offset in the header, so a change of the
 * file layout shows up here as wrong numbers. The consecutive check and the name helpers are
 * tested apart from the engine, on tables of values and without files.
 */
#include "TempDir.h"
#include "common/CMsgMan.h"
#include "common/NoValue.h"
#include "main/datafiles/CFileHeaderChecker.h"
#include "main/post/join/engine/JoinEngine.h"
#include "main/post/join/engine/JoinNames.h"
#include "main/post/join/engine/JoinSource.h"
#include "platform/ScriptedPrompt.h"
#include "tests/main/post/FakeFilterServices.h"
#include "tests/main/post/PostFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

using namespace post_files;

// The order of the members matters: messages takes the address of prompt, checker takes messages,
// and engine takes services and checker. C++ constructs members in the order of declaration and
// destroys them in reverse, so each one outlives its users.
struct JoinFixture {
    TempDir dir;
    plat::ScriptedPrompt prompt;
    CMsgMan messages{sorvikStrings(), &prompt};
    CFileHeaderChecker checker{messages};
    FakeFilterServices services;
    JoinEngine engine{services, checker};
};

// Writes a marker as two records with the same number: kind 6 holds it as a 32-bit value at byte
// 8, kind 7 holds it in its first four bytes with a one-letter text behind. The test below reads
// both places back, which shows whether the two stay in step when markers are renumbered.
void AddMarker(QrdWriter& qrd, std::uint32_t number)
{
    std::uint32_t marker[3] = {1000, 0, number};
    qrd.Record(6, marker, 12);
    std::uint8_t text[72] = {};
    std::memcpy(text, &number, 4);
    text[4] = 'm';
    qrd.Record(7, text, 72);
}

TEST(JoinCheck, TheSeriesMustFollowWithinTwentyDaysWithoutOverlap)
{
    // Times are in seconds: 20 days * 86400 = 1728000. Where the first stop lies before the first
    // start, as with 0 or 500 against 1000, the gap is measured from the start instead, so 1000 +
    // 1728000 still passes and one second more does not.
    const struct {
        std::int32_t s1, e1, s2;
        std::uint32_t ch1, ch2;
        bool ok;
    } cases[] = {
        {1000, 2000, 1000, 4, 4, false},            // an equal start
        {1000, 0, 1000 + 1728000, 4, 4, true},      // exactly twenty days later
        {1000, 0, 1000 + 1728001, 4, 4, false},     // over twenty days
        {1000, 2000, 2000, 4, 4, true},             // at the earlier stop
        {1000, 2000, 1999, 4, 4, false},            // overlapping
        {1000, 500, 1200, 4, 4, true},              // a stop before the start is no stop
        {1000, 2000, 3000, 4, 8, false},            // other channels
        {1000, 2000, 3000, 0, 0, true},             // waveform files pass the channel test
    };
    for (const auto& c : cases) {
        const JoinCheck check = CheckConsecutive(Times(c.s1, c.e1), Times(c.s2, 0), c.ch1, c.ch2, " channels");
        EXPECT_EQ(check.ok, c.ok) << c.s1 << " " << c.e1 << " " << c.s2;
        // The text passed as the last argument comes back as the reason when the channel counts
        // differ, so the caller chooses the wording.
        if (c.ch1 != c.ch2) {
            EXPECT_EQ(check.reason, " channels");
        }
    }
}

TEST(JoinEngine, MarkersFollowTheEarlierFilesAndOldHitsComeOutInTheCurrentLayout)
{
    JoinFixture f;
    QrdWriter first(2, Times(1000, 2000));
    // Both files number their markers 1 and 2. The join has to carry on from the first file's last
    // number, so the second file's 1 and 2 become 3 and 4.
    AddMarker(first, 1);
    // The amplitude 77 serves as a tag by which this hit, written in the older record layout, is
    // found again in the result.
    first.AddOld(Hit(1001, 0, 0, 77));
    AddMarker(first, 2);
    first.Other(9, 36);   // a module state: not joined
    first.Other(11, 20);  // a radio plan: not joined
    QrdWriter second(2, Times(3000, 4000));
    AddMarker(second, 1);
    second.Add(Hit(3001, 0, 1));
    AddMarker(second, 2);
    JoinEngine::Request request;
    // The second path of each row is left empty because no waveform file belongs to these data
    // files.
    request.rows = {{first.Save(f.dir / "a.qrd"), {}}, {second.Save(f.dir / "b.qrd"), {}}};
    request.resultData = f.dir / "ab.qrd";
    const JoinEngine::Result result = f.engine.Run(request);
    ASSERT_EQ(result.status, JoinEngine::Status::Done);
    EXPECT_EQ(result.events, 2u);
    const auto out = TempDir::ReadAll(request.resultData);
    std::vector<std::uint32_t> markers, texts;
    std::vector<int> kinds;
    // The first source's record offset also fits the result, since the result takes over that
    // file's header.
    for (const ReadRecord& r : Records(out, first.firstRecord)) {
        kinds.push_back(r.kind);
        if (r.kind == 6)
            markers.push_back(At<std::uint32_t>(r.body, 8));
        if (r.kind == 7)
            texts.push_back(At<std::uint32_t>(r.body, 0));
        // The kind is tested first so that only hit records are decoded as hits. The converted
        // record has the current length of 52 bytes, and what the old layout did not hold is
        // filled in: z as no value and gain as 0.
        if (r.kind == 5 && HitOf(r).amplitude == 77) {
            EXPECT_EQ(r.length, 52);
            EXPECT_TRUE(IsNoValue(HitOf(r).z));
            EXPECT_EQ(HitOf(r).gain, 0);
        }
    }
    EXPECT_EQ(markers, (std::vector<std::uint32_t>{1, 2, 3, 4}));
    EXPECT_EQ(texts, (std::vector<std::uint32_t>{1, 2, 3, 4}));
    // Counts cannot be negative, so a sum of 0 means that neither kind was copied.
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), 9) + std::count(kinds.begin(), kinds.end(), 11), 0);
    // The result's header: the first's, marked joined, with the last stop and the events.
    EXPECT_EQ(At<std::uint32_t>(out, 96 + 1780), MEAS_SOURCE_CONCATENATED);
    EXPECT_EQ(At<std::int32_t>(out, 96 + 1804), 4000);
    // The count covers hits only, one from each file; the eight marker records are not in it.
    EXPECT_EQ(At<std::int32_t>(out, 96 + 3820), 2);
    EXPECT_EQ(At<std::uint32_t>(out, 96 + 3104), 1u);
}

TEST(JoinEngine, WavesAreJoinedWithTheirNewPlacesAndTheDataResultsHeader)
{
    JoinFixture f;
    // Only the first data file's header names a waveform file. The names in the results must be
    // those of the new files, as checked at the end, and not this one carried over.
    QrdWriter firstData(1, HeaderWithWaves("a.osc"));
    firstData.Add(Hit(1001, 0, 0));
    QrdWriter secondData(1, Times(3000, 4000));
    OscWriter first(1);
    first.Add(Wave(0, 1001, 0, 8));
    OscWriter second(1, Times(3000, 4000));
    TAG_SDO_WAVE large = Wave(0, 3001, 0, 5000); // larger than the first file's buffer
    second.Add(large);
    second.Add(Wave(0, 3002, 0, 4));
    JoinEngine::Request request;
    request.rows = {{firstData.Save(f.dir / "a.qrd"), first.Save(f.dir / "a.osc")},
                    {secondData.Save(f.dir / "b.qrd"), second.Save(f.dir / "b.osc")}};
    request.wantOsc = true;
    request.resultData = f.dir / "ab.qrd";
    request.resultOsc = f.dir / "ab.osc";
    const JoinEngine::Result result = f.engine.Run(request);
    ASSERT_EQ(result.status, JoinEngine::Status::Done);
    EXPECT_EQ(result.waves, 3u);
    const auto osc = TempDir::ReadAll(request.resultOsc);
    EXPECT_EQ(At<std::uint32_t>(osc, 3960), 3u);
    // A wave takes 160 bytes plus two for each sample, so the three take 176, 10160 and 168 bytes.
    // Each wave stores its own offset in the file, which has to be rewritten for the second file's
    // waves because they now lie behind those of the first.
    std::size_t at = first.firstWave;
    for (int i = 0; i < 3; ++i) {
        const TAG_SDO_WAVE wave = At<TAG_SDO_WAVE>(osc, at);
        EXPECT_EQ(wave.position(), at);
        at += 160 + std::size_t{wave.samples} * 2;
    }
    // Ending exactly at the file size proves that there is no gap between the waves and nothing
    // behind the last one.
    EXPECT_EQ(at, osc.size());
    // Both results carry the same header, apart from the names of each other.
    const auto data = TempDir::ReadAll(request.resultData);
    EXPECT_EQ(ReadCfgUtf8(data.data() + 96 + 2322, 255), "ab.osc");
    EXPECT_EQ(ReadCfgUtf8(osc.data() + 96 + 1812, 255), "ab.qrd");
    // The waveform result counts one event although it holds three waves: the number comes from
    // the data result, where only the first source had a hit.
    EXPECT_EQ(At<std::int32_t>(osc, 96 + 3820), 1);
    EXPECT_EQ(At<std::int32_t>(osc, 96 + 1804), 4000);
}

TEST(JoinEngine, AResultThatIsOneOfTheSourcesIsRefusedAndNothingIsWritten)
{
    JoinFixture f;
    QrdWriter first(1, Times(1000, 2000));
    QrdWriter second(1, Times(3000, 4000));
    const auto a = first.Save(f.dir / "a.qrd");
    const auto b = second.Save(f.dir / "b.qrd");
    std::filesystem::create_symlink(b, f.dir / "link.qrd");
    JoinEngine::Request request;
    request.rows = {{a, {}}, {b, {}}};
    // Each name leads to a source by another route: directly, through a symbolic link and through
    // a dot in the path. Comparing path texts would miss the last two, and opening the result for
    // writing would then destroy a source.
    for (const char* name : {"a.qrd", "link.qrd", "./b.qrd"}) {
        request.resultData = f.dir / name;
        const JoinEngine::Result result = f.engine.Run(request);
        EXPECT_EQ(result.status, JoinEngine::Status::ResultIsSource) << name;
        EXPECT_TRUE(result.dataResultIsSource);
    }
    EXPECT_EQ(TempDir::ReadAll(a), first.bytes);
    EXPECT_EQ(TempDir::ReadAll(b), second.bytes);
    // With one row left there is nothing to join, even though the result name is now a free one.
    request.rows.pop_back();
    request.resultData = f.dir / "c.qrd";
    EXPECT_EQ(f.engine.Run(request).status, JoinEngine::Status::NothingToDo);
}

TEST(JoinEngine, StoppingEndsTheJoinWithWhatWasCopied)
{
    JoinFixture f;
    QrdWriter first(1, Times(1000, 2000));
    first.Add(Hit(1001, 0, 0));
    QrdWriter second(1, Times(3000, 4000));
    second.Add(Hit(3001, 0, 0));
    JoinEngine::Request request;
    request.rows = {{first.Save(f.dir / "a.qrd"), {}}, {second.Save(f.dir / "b.qrd"), {}}};
    request.resultData = f.dir / "ab.qrd";
    std::vector<std::string> names;
    // The engine reports the bare file name without its folder, and a return of false stops the
    // join. Stopping at b.qrd leaves out that file's hit, yet the status is still Done and the
    // header's event count matches the one hit that was copied.
    f.engine.progress = [&](const std::string& name, int) {
        names.push_back(name);
        return name != "b.qrd";
    };
    const JoinEngine::Result result = f.engine.Run(request);
    ASSERT_EQ(result.status, JoinEngine::Status::Done);
    EXPECT_EQ(result.events, 1u);
    EXPECT_EQ(At<std::int32_t>(TempDir::ReadAll(request.resultData), 96 + 3820), 1);
}

TEST(JoinNames, APatternFromAChosenFile)
{
    // The name is cut behind its # or ~ and gets a star, so the number drops out: tank#017 gives
    // tank#*. Without such a sign the whole stem is kept, and a name without an extension gives
    // the bare star. Both kinds of slash end the folder.
    const struct {
        const char* path;
        const char* folder;
        const char* pattern;
    } cases[] = {
        {"/data/tank#017.qrd", "/data", "tank#*"},
        {"/data/run~3.osc", "/data", "run~*"},
        {"/data/meas.qrd", "/data", "meas*"},
        {"/data/noext", "/data", "*"},
        {"C:\\old\\tank#5.qrd", "C:\\old", "tank#*"},
    };
    for (const auto& c : cases) {
        const join_names::Pattern p = join_names::AssignPattern(c.path);
        EXPECT_EQ(p.folder, c.folder);
        EXPECT_EQ(p.pattern, c.pattern);
    }
    // The extension is compared apart from the pattern, and case makes no difference.
    EXPECT_TRUE(join_names::MatchesPattern("tank#017.qrd", "tank#*", "qrd"));
    EXPECT_TRUE(join_names::MatchesPattern("TANK#9.QRD", "tank#*", "qrd"));
    EXPECT_FALSE(join_names::MatchesPattern("tank#017.osc", "tank#*", "qrd"));
}

TEST(JoinNames, AResultNameFromTheSelectedFilesAndAFreeName)
{
    std::set<std::string> existing;
    // The set stands in for the disk, so the search for a free name can be steered without
    // creating files.
    const auto exists = [&](const std::string& path) { return existing.count(path) != 0; };
    const std::vector<std::string> selected{"/d/tank#017.qrd", "/d/tank#018.qrd", "/d/other.qrd", "/d/tank#020.qrd"};
    // The parts matched by the star are strung together with dashes, and other.qrd is passed over
    // because it does not fit the pattern. The name is returned without its extension but tested
    // for existence with it, which is why the entries added to the set end in .qrd.
    EXPECT_EQ(join_names::BuildResultName("", "/d", "tank#*", selected, "qrd", exists), "/d/tank#017-018-020");
    existing.insert("/d/tank#017-018-020.qrd");
    EXPECT_EQ(join_names::BuildResultName("", "/d", "tank#*", selected, "qrd", exists), "/d/tank#017-018-020$1");
    existing.insert("/d/tank#017-018-020$1.qrd");
    EXPECT_EQ(join_names::BuildResultName("", "/d", "tank#*", selected, "qrd", exists), "/d/tank#017-018-020$2");
    // A pattern without wildcards names the result; a result path gives its folder.
    EXPECT_EQ(join_names::BuildResultName("/r/x.qrd", "/d", "whole", selected, "qrd", exists), "/r/whole");
    // Without a result path and without a folder there is no place for the file, so the name stays
    // empty.
    EXPECT_EQ(join_names::BuildResultName("", "", "tank#*", selected, "qrd", exists), "");
}

TEST(JoinNames, RowsGoInOrderOfStartBeforeAnEqualOne)
{
    EXPECT_EQ(join_names::InsertPosition({}, 5), 0u);
    // A start of 20 goes to index 1, in front of the 20 already there; 40 is beyond the last and
    // goes to the end.
    EXPECT_EQ(join_names::InsertPosition({10, 20, 30}, 20), 1u);
    EXPECT_EQ(join_names::InsertPosition({10, 20, 30}, 40), 3u);
    // A stop that lies before the start is shown as dashes, in keeping with the consecutive check,
    // which does not count it as a stop either.
    EXPECT_EQ(join_names::StopText(1000, 0), "            ----- ");
    EXPECT_EQ(join_names::StopText(1000, 999), "            ----- ");
}

} // namespace
