// Every kind of save the operator starts, onto a disk that fills during it: one box names the
// file and the cause, "File <path> : write error - disk full", and nothing of the failed save
// is left in the folder. Onto a file another program records into: said first, another name
// offered, the recording left whole.
#include <filesystem>
#include <string>

#include "FullDisk.h"
#include "WaveSaves.h"
#include "platform/BinaryFile.h"
#include "platform/ScriptedPrompt.h"

namespace {

using data_windows::Windows;
using wave_saves::SaveCase;

// The file a case saves into: named by the case.
std::string FileOf(const SaveCase& c)
{
    return std::string(c.name) + "." + c.extension;
}

class SaveOnAFullDisk : public ::testing::TestWithParam<SaveCase> {};

TEST_P(SaveOnAFullDisk, NamesTheFileAndTheCause)
{
    const SaveCase& c = GetParam();
    Windows w;
    ASSERT_NO_FATAL_FAILURE(wave_saves::OpenThreeFramesWithAMap(w));
    const std::filesystem::path folder = w.dir / "out";
    std::filesystem::create_directory(folder);
    const std::filesystem::path path = folder / FileOf(c);
    w.names.push_back(path);
    {
        FullDisk full(folder, 4);
        c.save(w);
    }
    ASSERT_EQ(w.prompt.count(), 1u) << "the failed save was told " << w.prompt.count() << " times";
    EXPECT_EQ(w.prompt.questions().front().text, "File " + path.string() + " : write error - disk full");
    EXPECT_TRUE(std::filesystem::is_empty(folder)) << "the failed save left a file behind";
}

INSTANTIATE_TEST_SUITE_P(Saves, SaveOnAFullDisk, ::testing::ValuesIn(wave_saves::kSaves),
                         wave_saves::SaveName);

class SaveOntoALiveRecording : public ::testing::TestWithParam<SaveCase> {};

// The name chosen is a file a measurement of another program records into: the save says so
// before any other question and offers another name; the recording keeps every byte, and the
// save goes to the name chosen then.
TEST_P(SaveOntoALiveRecording, SaysItIsInUseFirstAndSavesUnderAnotherName)
{
    const SaveCase& c = GetParam();
    Windows w;
    ASSERT_NO_FATAL_FAILURE(wave_saves::OpenThreeFramesWithAMap(w));
    const std::filesystem::path folder = w.dir / "out";
    std::filesystem::create_directory(folder);
    const std::filesystem::path live = folder / FileOf(c);
    const std::filesystem::path other = folder / ("other-" + FileOf(c));
    // Held as a measurement holds its files while it records.
    BinaryFile recording(live, BinaryFile::Mode::Record);
    const std::string recorded(4096, 'r');
    recording.write(recorded.data(), recorded.size());
    recording.flush();
    w.names = {live, other};
    w.prompt.queueAnswer(plat::IDYES);
    c.save(w);
    const auto asked = w.prompt.questions();
    ASSERT_FALSE(asked.empty()) << "the save went on without a word";
    EXPECT_EQ(asked.front().text, "File " + live.string() +
                                      " is in use by another program: a measurement is being recorded into it.\n"
                                      "Choose another name?");
    // Nothing more is asked of the live file (a saved frame file's "Load the recorded file?"
    // is of the other one).
    for (std::size_t n = 1; n < asked.size(); ++n)
        EXPECT_EQ(asked[n].text.find(live.string()), std::string::npos) << asked[n].text;
    EXPECT_EQ(std::filesystem::file_size(live), recorded.size());
    std::string now(recorded.size(), '\0');
    BinaryFile(live, BinaryFile::Mode::Read).readExact(now.data(), now.size());
    EXPECT_EQ(now, recorded) << "the recording was written into";
    EXPECT_TRUE(std::filesystem::exists(other)) << "the save did not go to the other name";
}

INSTANTIATE_TEST_SUITE_P(Saves, SaveOntoALiveRecording, ::testing::ValuesIn(wave_saves::kSaves),
                         wave_saves::SaveName);

} // namespace
