// Every kind of save the waveform program's operator starts, into folders as laboratories name
// them: long ones, letters outside ASCII, a "#" and spaces. Each is made under exactly the name
// chosen, nothing else beside it, and holds what the same save holds under a plain name; onto
// a read-only file system or over a file the user may not write it is refused with its cause,
// and leaves nothing behind.
#include <QComboBox>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <set>
#include <string>

#include "DataWindowsSupport.h"
#include "tests/support/TypedPaths.h"
#include "ReadOnlyMount.h"
#include "WithoutFileOverride.h"
#include "common/ui/DialogRunner.h"
#include "platform/ScriptedPrompt.h"
#include "platform/Utf.h"
#include "wave/files/OscFileReader.h"
#include "wave/shell/CViewBar.h"
#include "wave/shell/FrameCommands.h"
#include "wave/shell/table/CWaveHeaderDlg.h"

namespace save_paths {

namespace fs = std::filesystem;
using data_windows::Tone;
using data_windows::Windows;

std::function<void(Windows&)> FromTheTable(void (CWaveHeaderDlg::*command)())
{
    return [command](Windows& w) {
        DialogRunner::ScopedScript table("CWaveHeaderDlg", [command](QDialog& d) {
            auto& dlg = static_cast<CWaveHeaderDlg&>(d);
            dlg.OnSelectAll();
            (dlg.*command)();
            return DialogRunner::pressCancel(d);
        });
        w.frame->OnCommand(FrameCommands::ShowHeader1);
    };
}

std::function<void(Windows&)> Command(int id)
{
    return [id](Windows& w) { w.frame->OnCommand(id); };
}

struct SaveCase {
    const char* name;
    const char* extension;
    std::function<void(Windows&)> save;
};

std::string Bytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class SaveInFoldersAsTyped : public ::testing::TestWithParam<SaveCase> {
protected:
    // Three frames open, a map computed so that the spectrogram has something to export.
    void SetUp() override
    {
        w.Open(Tone(2048, 150, 2000, 6000), 3);
        QTest::keyClick(w.frame->ViewBar()->item<QComboBox>(CViewBar::IDC_MAPTYPE[0]), Qt::Key_Down);
        ASSERT_FALSE(w.frame->ProcMan().m_pMap[0].Empty());
    }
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
    const std::string expected = Bytes(plain);
    if (std::string(c.extension) == "osc") {
        OscFileReader reader;
        ASSERT_EQ(reader.open(plain), OscError::None);
        std::cout << c.name << ": 3 frames in, " << reader.frameCount() << " in the plain file\n";
    }
    const std::string ext = std::string(".") + c.extension;
    const struct {
        const char* kind;
        fs::path folder;
        std::string name;
    } cases[] = {
        {"a \"#\" and spaces", root / "run#7 data" / "Tank #1", "Tank #1 run#2"},
        {"long ASCII, 280 characters", FolderOfLength(root, u"d", u'd', 280, "Tank" + ext), "Tank"},
        {"long, letters outside ASCII, 150 characters",
         FolderOfLength(root, u"Pr\u00fcfstand S\u00fcd/", u'x', 150, "Tank\xc3\xa4" + ext), "Tank\xc3\xa4"},
    };
    for (const auto& typed : cases) {
        fs::create_directories(typed.folder);
        const fs::path path = typed.folder / fs::path(plat::toUtf16(typed.name + ext));
        const auto asked = Save(path);
        EXPECT_TRUE(asked.empty()) << typed.kind << ": " << (asked.empty() ? "" : asked.front());
        EXPECT_EQ(FilesUnder(root), (std::set<fs::path>{plain, path})) << c.name << ", " << typed.kind;
        EXPECT_TRUE(Bytes(path) == expected) << c.name << ", " << typed.kind << ": " << Bytes(path).size()
                                             << " bytes of " << expected.size();
        fs::remove_all(root / *typed.folder.lexically_relative(root).begin());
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
    const fs::path kept = root / (std::string("kept #1.") + c.extension);
    std::ofstream(kept) << "kept";
    fs::permissions(kept, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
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
    EXPECT_EQ(Bytes(kept), "kept") << c.name;
    EXPECT_EQ(FilesUnder(root), (std::set<fs::path>{kept})) << c.name;
}

const SaveCase kSaves[] = {
    {"spectrumFile", "fft", Command(FrameCommands::SaveFft1)},
    {"signalExport", "txt", Command(FrameCommands::ExportSignal1)},
    {"spectrumExport", "txt", Command(FrameCommands::ExportSpectrum1)},
    {"spectrogramExport", "txt", Command(FrameCommands::ExportSpectrogram1)},
    {"selectedFrames", "osc", FromTheTable(&CWaveHeaderDlg::OnSaveSelected)},
    {"joinedFrames", "osc", FromTheTable(&CWaveHeaderDlg::OnConcatenateSelected)},
    {"frameList", "txt", FromTheTable(&CWaveHeaderDlg::OnSaveFrameList)},
    {"tableText", "txt", FromTheTable(&CWaveHeaderDlg::OnExportTxt)},
    {"tableStatistics", "sta", FromTheTable(&CWaveHeaderDlg::OnExportSta)},
};

INSTANTIATE_TEST_SUITE_P(Saves, SaveInFoldersAsTyped, ::testing::ValuesIn(kSaves),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace save_paths
