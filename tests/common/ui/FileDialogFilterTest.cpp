// The filter lists of the string tables as the desktop's file dialog reads them, and a dialog
// given one lists the files its patterns name.
#include "common/ui/FileDialogFilter.h"

#include "FileDialogListing.h"
#include "TempDir.h"

#include <QFileDialog>

#include <gtest/gtest.h>

#include <fstream>
#include <set>

namespace {

struct FilterCase {
    const char* table;
    const char* dialog;
};

class FileDialogFilterCases : public testing::TestWithParam<FilterCase> {};

TEST_P(FileDialogFilterCases, TheTablesFilterBecomesTheDialogsFilter)
{
    EXPECT_EQ(FileDialogFilter::ToQt(GetParam().table).toStdString(), GetParam().dialog);
}

INSTANTIATE_TEST_SUITE_P(
    Filters, FileDialogFilterCases,
    testing::Values(
        // The text's own list ("*.qrd, *.dat") is for the reader; the pattern field is the list.
        FilterCase{"Orvane data (*.qrd, *.dat)|*.qrd;*.dat|All files ( *.* )|*.*||",
                   "Orvane data (*.qrd *.dat);;All files (*)"},
        FilterCase{"Configuration files (*.cfg) | *.cfg | All files ( *.* ) | *.* | |",
                   "Configuration files (*.cfg);;All files (*)"},
        FilterCase{"Data|*.qrd||", "Data (*.qrd)"},
        // Blanks around the separators and an empty pattern between them are not patterns.
        FilterCase{"Pictures|*.wmf; ;*.emf||", "Pictures (*.wmf *.emf)"},
        // The list ends at the first entry without text or patterns.
        FilterCase{"Data|*.qrd||Ignored|*.x||", "Data (*.qrd)"}, FilterCase{"Data||", ""}, FilterCase{"", ""}));

TEST(FileDialogFilter, ADialogWithTheDataFilterListsTheRecordedFile)
{
    TempDir dir;
    for (const char* name : {"tank#01.qrd", "old.dat", "notes.txt", "README"})
        std::ofstream(dir / name) << "x";
    QFileDialog dialog(nullptr, QString(), QString::fromStdString(dir.path().string()),
                       FileDialogFilter::ToQt("Orvane data (*.qrd, *.dat)|*.qrd;*.dat|All files ( *.* )|*.*||"));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.show();
    EXPECT_EQ(ListedNames(dialog), (std::set<std::string>{"old.dat", "tank#01.qrd"}));
    dialog.selectNameFilter(dialog.nameFilters().at(1));
    EXPECT_EQ(ListedNames(dialog), (std::set<std::string>{"README", "notes.txt", "old.dat", "tank#01.qrd"}));
}

} // namespace
