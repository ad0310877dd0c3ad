// File > Export Data with the data file and its export in folders as laboratories name them:
// long ones, letters outside ASCII, a "#" and spaces. Each export is made under exactly the
// name chosen, beside nothing else, with a line for every hit; a read-only file system and a
// file the user may not write are refused with their cause, and leave nothing behind.
#include "FrameFilesFixture.h"

#include "main/frame/menu/MainCommands.h"
#include "platform/Utf.h"
#include "tests/main/frame/files/ExportFakes.h"
#include "tests/support/TypedPaths.h"
#include "tests/support/ReadOnlyMount.h"
#include "tests/support/WithoutFileOverride.h"

#include <QStatusBar>

#include <fstream>
#include <iostream>
#include <set>

namespace export_paths {

constexpr std::size_t kHits = 120;

class ExportPathsTest : public FrameFilesTest {
protected:
    // Export Data of `input` into `output`, as the operator chooses them; what the program
    // asked meanwhile, and what its status bar said.
    std::vector<std::string> Export(const fs::path& input, const fs::path& output, std::string& status)
    {
        chooser.picks = {input, output};
        std::vector<std::string> asked;
        RunProgram([&](CMainApp& app, CMainFrame& frame, CMainMenu& menu) {
            std::uint8_t* info = app.Kernel().H_GetExportInfo();
            ASSERT_NE(info, nullptr);
            for (int group = 0; group < 5; ++group)
                for (int word = 0; word < 64; ++word) {
                    const std::uint32_t on = group == 0 ? 1 : 0;
                    std::memcpy(info + 8 + 256 * group + 4 * word, &on, 4);
                }
            const std::size_t before = prompt.count();
            Trigger(menu, main_cmd::ExportData);
            asked = AskedSince(before);
            status = frame.statusBar()->currentMessage().toStdString();
        });
        return asked;
    }
};

// Folders the export works in: the file is under its name, with the labels, the titles and a
// line for each of the file's hits.
TEST_F(ExportPathsTest, AnExportIsMadeUnderItsNameWithEveryHit)
{
    const fs::path root = home / "out";
    for (const TypedSave& c : SavesAsTyped(root, "_AE.txt")) {
        fs::create_directories(c.folder);
        const fs::path input = c.File(".qrd");
        const fs::path output = c.File("_AE.txt");
        TempDir::WriteAll(input, HitsDataFile(4, kHits));
        std::string status;
        const auto asked = Export(input, output, status);
        EXPECT_TRUE(asked.empty()) << c.kind << ": " << (asked.empty() ? "" : asked.front());
        EXPECT_EQ(status, "Export finished: " + plat::toUtf8(output.filename().u16string())) << c.kind;
        EXPECT_EQ(FilesUnder(root), (std::set<fs::path>{input, output})) << c.kind;
        const std::size_t lines = fs::exists(output) ? ExportLines(TempDir::ReadAll(output)).size() : 0;
        std::cout << c.kind << ": " << kHits << " hits in, " << (lines >= 5 ? lines - 5 : 0) << " lines out\n";
        EXPECT_EQ(lines, 4u + 1u + kHits) << c.kind;
        RemoveTypedFolder(root, c);
    }
}

// An export onto a read-only file system, and over a file the user may not write: the cause
// is said, no file is made and the earlier one stays as it was.
TEST_F(ExportPathsTest, AnExportThatCannotBeWrittenIsRefusedWithItsCause)
{
    const fs::path root = home / "out";
    fs::create_directories(root);
    const fs::path input = root / "Tank.qrd";
    TempDir::WriteAll(input, HitsDataFile(4, kHits));

    const fs::path card = root / "card #2";
    fs::create_directories(card);
    {
        const ReadOnlyMount readOnly(card);
        if (!readOnly.mounted()) {
            std::cout << "no read-only file system here: " << readOnly.why() << "\n";
        } else {
            std::string status;
            const auto asked = Export(input, card / "Tank_AE.txt", status);
            ASSERT_EQ(asked.size(), 1u) << status;
            EXPECT_NE(asked[0].find((card / "Tank_AE.txt").string()), std::string::npos) << asked[0];
            EXPECT_NE(asked[0].find("Read-only file system."), std::string::npos) << asked[0];
            EXPECT_EQ(asked[0].find("Invalid path"), std::string::npos) << asked[0];
            EXPECT_TRUE(fs::is_empty(card));
        }
    }

    const fs::path kept = KeptReadOnly(root / "kept #1_AE.txt");
    {
        const WithoutFileOverride asAUser;
        ASSERT_TRUE(WithoutFileOverride::PermissionsHold(kept.c_str()));
        std::string status;
        prompt.queueAnswer(plat::IDYES);  // write over it
        const auto asked = Export(input, kept, status);
        ASSERT_FALSE(asked.empty()) << status;
        EXPECT_NE(asked.back().find(kept.string()), std::string::npos) << asked.back();
        EXPECT_NE(asked.back().find("OS err code = 13\nDescription = Access to file is denied."), std::string::npos)
            << asked.back();
    }
    EXPECT_EQ(ContentsOf(kept), "kept");
    EXPECT_EQ(FilesUnder(root), (std::set<fs::path>{input, kept}));
}

} // namespace export_paths
