// Every kind of save the waveform program's operator starts, into folders as laboratories name
// them: long ones, letters outside ASCII, a "#" and spaces. Each is made under exactly the name
// chosen, nothing else beside it, and holds what the same save holds under a plain name; onto
// a read-only file system or over a file the user may not write it is refused with its cause,
// and leaves nothing behind.
#include <filesystem>
#include <iostream>
#include <set>
#include <string>

#include "WaveSaves.h"
#include "tests/support/TypedPaths.h"
#include "ReadOnlyMount.h"
#include "WithoutFileOverride.h"
#include "platform/ScriptedPrompt.h"
#include "platform/Utf.h"
#include "wave/files/OscFileReader.h"

namespace save_paths {

namespace fs = std::filesystem;
using data_windows::Windows;
using wave_saves::SaveCase;

class SaveInFoldersAsTyped : public ::testing::TestWithParam<SaveCase> {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(wave_saves::OpenThreeFramesWithAMap(w)); }
    // The save into `path`; the boxes it showed.
    std::vector<std::string> Save(const fs::path& path)
    {
        const std::size_t before = w.prompt.count();
        w.names = {path};
        GetParam().save(w);
        std::vector<std::string> asked;
        const auto questions = w.prompt.questions();
        // A saved frame file is offered for loading; the answer (OK) leaves the slot as it was.
        for (std::size_t i = before; i < questions.size(); ++i)
            if (questions[i].text != "Load the recorded file?")
                asked.push_back(questions[i].text);
        return asked;
    }
    Windows w;
};

TEST_P(SaveInFoldersAsTyped, IsMadeUnderItsNameWithWhatAPlainNameHolds)
{
    const SaveCase& c = GetParam();
    const fs::path root = w.dir / "out";
    const fs::path plain = root / (std::string("plain.") + c.extension);
    fs::create_directories(root);
    ASSERT_TRUE(Save(plain).empty());
    ASSERT_TRUE(fs::exists(plain));
    const std::string expected = ContentsOf(plain);
    if (std::string(c.extension) == "osc") {
        OscFileReader reader;
        ASSERT_EQ(reader.open(plain), OscError::None);
        std::cout << c.name << ": 3 frames in, " << reader.frameCount() << " in the plain file\n";
    }
    const std::string ext = std::string(".") + c.extension;
    for (const TypedSave& typed : SavesAsTyped(root, ext)) {
        fs::create_directories(typed.folder);
        const fs::path path = typed.File(ext);
        const auto asked = Save(path);
        EXPECT_TRUE(asked.empty()) << typed.kind << ": " << (asked.empty() ? "" : asked.front());
        EXPECT_EQ(FilesUnder(root), (std::set<fs::path>{plain, path})) << c.name << ", " << typed.kind;
        EXPECT_TRUE(ContentsOf(path) == expected) << c.name << ", " << typed.kind << ": " << ContentsOf(path).size()
                                                  << " bytes of " << expected.size();
        RemoveTypedFolder(root, typed);
    }
}

TEST_P(SaveInFoldersAsTyped, ThatCannotBeWrittenIsRefusedWithItsCause)
{
    const SaveCase& c = GetParam();
    const fs::path root = w.dir / "out";
    const fs::path card = root / "card #2";
    fs::create_directories(card);
    {
        const ReadOnlyMount readOnly(card);
        if (!readOnly.mounted()) {
            std::cout << "no read-only file system here: " << readOnly.why() << "\n";
        } else {
            const fs::path path = card / (std::string("Tank.") + c.extension);
            const auto asked = Save(path);
            ASSERT_EQ(asked.size(), 1u) << c.name << (asked.empty() ? "" : ": " + asked.back());
            EXPECT_NE(asked[0].find(path.string()), std::string::npos) << asked[0];
            EXPECT_NE(asked[0].find("ead-only file system"), std::string::npos) << asked[0];
            EXPECT_TRUE(fs::is_empty(card)) << c.name;
        }
    }
    const fs::path kept = KeptReadOnly(root / (std::string("kept #1.") + c.extension));
    {
        const WithoutFileOverride asAUser;
        ASSERT_TRUE(WithoutFileOverride::PermissionsHold(kept.c_str()));
        w.prompt.queueAnswer(plat::IDYES);  // write over it, where asked
        const auto asked = Save(kept);
        ASSERT_FALSE(asked.empty()) << c.name;
        EXPECT_NE(asked.back().find(kept.string()), std::string::npos) << asked.back();
        EXPECT_TRUE(asked.back().find("ermission denied") != std::string::npos ||
                    asked.back().find("ccess denied") != std::string::npos)
            << asked.back();
    }
    EXPECT_EQ(ContentsOf(kept), "kept") << c.name;
    EXPECT_EQ(FilesUnder(root), (std::set<fs::path>{kept})) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Saves, SaveInFoldersAsTyped, ::testing::ValuesIn(wave_saves::kSaves),
                         wave_saves::SaveName);

} // namespace save_paths
