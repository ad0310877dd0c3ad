/*
 * Checks the profile store against real ini files: values written by one store are read by
 * another, a file written as plain text is read with missing and mistyped entries, and a store
 * opened by name is looked up on disk. Each test makes its own TempDir for its file.
 */
#include "platform/qt/QtProfileStore.h"

#include "TempDir.h"

#include <QSettings>

#include <gtest/gtest.h>

#include <fstream>

namespace {

TEST(QtProfileStore, ValuesSurviveANewStoreOnTheSameFile)
{
    TempDir dir;
    const auto ini = dir.path() / "profile.ini";
    {
        // This store ends with the block, so the values read below have to come from the file and
        // not from its memory.
        plat::QtProfileStore store(ini);
        ASSERT_TRUE(store.setString("Folders", "QRD_Load", "/home/op/\xD0\x96\xD1\x83\xD0\xBA/"));
        ASSERT_TRUE(store.setString("Recent File List", "File1", "a, b"));
        ASSERT_TRUE(store.setInt("Settings", "PageSize", -250));
        const std::uint8_t block[] = {0, 1, 2, 255};
        ASSERT_TRUE(store.setBinary("Settings", "DispData", block));
    }
    plat::QtProfileStore store(ini);
    EXPECT_EQ(store.getString("Folders", "QRD_Load"), "/home/op/\xD0\x96\xD1\x83\xD0\xBA/");
    EXPECT_EQ(store.getString("Recent File List", "File1"), "a, b");
    EXPECT_EQ(store.getInt("Settings", "PageSize", 0), -250);
    EXPECT_EQ(store.getBinary("Settings", "DispData"), (std::vector<std::uint8_t>{0, 1, 2, 255}));
}

TEST(QtProfileStore, MissingOrMistypedValuesGiveTheDefault)
{
    TempDir dir;
    const auto ini = dir.path() / "profile.ini";
    {
        // Closed at the end of the block, so the text is written out before the store opens the
        // file.
        std::ofstream out(ini);
        out << "[Settings]\nText=abc\nNumber= 17 \nList=x, y\n";
    }
    plat::QtProfileStore store(ini);
    EXPECT_EQ(store.getString("Settings", "Missing", "dflt"), "dflt");
    EXPECT_EQ(store.getInt("Settings", "Text", 3), 3);
    EXPECT_EQ(store.getInt("Settings", "Number", 3), 17);
    // QSettings splits an unquoted value at its commas into a list, so x and y have to be joined
    // again.
    EXPECT_EQ(store.getString("Settings", "List"), "x, y");
    EXPECT_FALSE(store.getBinary("Settings", "Text").has_value());
    store.setBinary("Settings", "Block", std::vector<std::uint8_t>{1});
    EXPECT_EQ(store.getString("Settings", "Block", "d"), "d");
    EXPECT_EQ(store.getInt("Settings", "Block", 4), 4);
}

TEST(QtProfileStore, NamedProfileLivesUnderTheMakersFolder)
{
    TempDir dir;
    // Comes before the store is built, because setPath() does not affect QSettings objects that
    // already exist.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(dir.path().string()));
    plat::QtProfileStore store(std::string("VOR test"));
    ASSERT_TRUE(store.setInt("Settings", "Value", 1));
    EXPECT_EQ(store.fileName(), dir.path() / "Mirosten" / "VOR test.ini");
    EXPECT_TRUE(std::filesystem::exists(store.fileName()));
}

} // namespace
