// A calibration's file saved from the calibration options' Save into folders as laboratories
// name them: long ones, letters outside ASCII, a "#" and spaces. It is made under exactly the
// name chosen, nothing else beside it, and reads back whole; onto a read-only file system or
// over a file the user may not write the save is refused with the system's cause, and leaves
// nothing behind.
#include "main/calibration/ui/CCalibrOptionsDlg.h"
#include "tests/support/TypedPaths.h"

#include "FakeOptionsKernel.h"
#include "LocSetupFakes.h"
#include "ReadOnlyMount.h"
#include "TempDir.h"
#include "WithoutFileOverride.h"
#include "platform/FileError.h"
#include "platform/Utf.h"

#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <iostream>
#include <set>

namespace calibr_save_paths {

namespace fs = std::filesystem;

class CalibrSavePathsTest : public ::testing::Test {
protected:
    CalibrSavePathsTest()
    {
        for (std::uint32_t c : {0u, 1u, 2u})
            kernel.calibrators[c] = FakeOptionsKernel::EmulatorWords();
        dialog.Model().config.lists[0] = {0, 1, 2, 9};
        dialog.Model().config.lists[1] = {0, 1, 2};
        dialog.initDialog();
        dialog.item<QSpinBox>(CCalibrOptionsDlg::IDC_VELOCITY)->setValue(3100);
    }
    // Save, into `path` as the operator names it.
    void Save(const fs::path& path)
    {
        fakes.host.files.push_back(path);
        QTest::mouseClick(dialog.item<QPushButton>(CCalibrOptionsDlg::IDC_SAVE), Qt::LeftButton);
    }

    LocSetupFakes fakes;
    FakeOptionsKernel kernel;
    CCalibrOptionsDlg dialog{fakes.env, kernel};
    TempDir dir;
};

TEST_F(CalibrSavePathsTest, IsMadeUnderItsNameAndReadsBackWhole)
{
    const fs::path root = dir.path();
    for (const TypedSave& c : SavesAsTyped(root, ".clb")) {
        fs::create_directories(c.folder);
        const fs::path path = c.File(".clb");
        Save(path);
        EXPECT_TRUE(fakes.kernel.fileErrors.empty()) << c.kind;
        EXPECT_EQ(FilesUnder(root), (std::set<fs::path>{path})) << c.kind;
        // Loaded as the operator loads it.
        LocSetupFakes other;
        CCalibrOptionsDlg reader(other.env, kernel);
        reader.initDialog();
        other.host.files.push_back(path);
        QTest::mouseClick(reader.item<QPushButton>(CCalibrOptionsDlg::IDC_LOAD), Qt::LeftButton);
        EXPECT_TRUE(other.kernel.fileErrors.empty()) << c.kind;
        EXPECT_EQ(reader.Model().Settings().velocity, 3100u) << c.kind;
        EXPECT_EQ(reader.Model().ChannelList(), (std::vector<std::uint32_t>{0, 1, 2, 9})) << c.kind;
        EXPECT_EQ(reader.Model().config.lists[1], (std::vector<std::uint32_t>{0, 1, 2})) << c.kind;
        std::cout << c.kind << ": 4 + 3 channels saved, " << reader.Model().config.lists[0].size() << " + "
                  << reader.Model().config.lists[1].size() << " read back\n";
        RemoveTypedFolder(root, c);
    }
}

TEST_F(CalibrSavePathsTest, ThatCannotBeWrittenIsRefusedWithItsCause)
{
    const fs::path root = dir.path();
    const fs::path card = root / "card #2";
    fs::create_directories(card);
    {
        const ReadOnlyMount readOnly(card);
        if (!readOnly.mounted()) {
            std::cout << "no read-only file system here: " << readOnly.why() << "\n";
        } else {
            Save(card / "Tank.clb");
            ASSERT_EQ(fakes.kernel.fileErrors.size(), 1u);
            EXPECT_EQ(fakes.kernel.fileErrors[0].first, (card / "Tank.clb").string());
            EXPECT_EQ(fakes.kernel.osErrors[0], EROFS);
            EXPECT_TRUE(fs::is_empty(card));
            EXPECT_FALSE(dialog.Saved());
        }
    }
    fakes.kernel.fileErrors.clear();
    fakes.kernel.osErrors.clear();
    const fs::path kept = KeptReadOnly(root / "kept #1.clb");
    {
        const WithoutFileOverride asAUser;
        ASSERT_TRUE(WithoutFileOverride::PermissionsHold(kept.c_str()));
        Save(kept);
    }
    ASSERT_EQ(fakes.kernel.fileErrors.size(), 1u);
    EXPECT_EQ(fakes.kernel.fileErrors[0].first, kept.string());
    EXPECT_EQ(fakes.kernel.fileErrors[0].second, FileError::accessDenied);
    EXPECT_EQ(ContentsOf(kept), "kept");
    EXPECT_EQ(FilesUnder(root), (std::set<fs::path>{kept}));
    EXPECT_FALSE(dialog.Saved());
}

} // namespace calibr_save_paths
