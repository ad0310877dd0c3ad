/*
 * Drives the cross-section setup dialog through its own handlers instead of user input, and
 * compares the records it holds with what its list and edits show. Each test hands records in with
 * SetSections, builds the widgets with initDialog, and only then selects rows or calls handlers.
 * Results come back through GetSections. The second test also renders the dialog and looks at one
 * pixel of the colour bar.
 */
#include "wave/shell/settings/CCrosSectSetupDlg.h"

#include "platform/ScriptedPrompt.h"
#include "wave/analysis/KembraStrings.h"

#include <QComboBox>
#include <QHeaderView>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>
#include "SaveRendering.h"

namespace {

using D = CCrosSectSetupDlg;

// Copies the records, so a result kept in a variable stays as it was while later handlers change
// the dialog; a null pointer counts as no sections.
std::vector<TAG_CROSS_SECTION> Sections(const D& dlg)
{
    std::uint32_t count = 0;
    const TAG_CROSS_SECTION* p = dlg.GetSections(count);
    return p ? std::vector<TAG_CROSS_SECTION>(p, p + count) : std::vector<TAG_CROSS_SECTION>{};
}

TEST(CCrosSectSetupDlgTest, AddGivesABlackFrequencySectionAtZero)
{
    plat::ScriptedPrompt prompt;
    D dlg(kembraStrings(), &prompt);
    ASSERT_TRUE(dlg.SetSections(0, nullptr));
    ASSERT_TRUE(dlg.initDialog());
    EXPECT_FALSE(dlg.item(D::IDC_COLOR)->isEnabled());
    dlg.OnAdd();
    const auto s = Sections(dlg);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].kind, 0);
    EXPECT_EQ(s[0].position, 0);
    EXPECT_EQ(s[0].color, 0u);
    EXPECT_EQ(dlg.List()->topLevelItem(0)->text(1).toStdString(), "F = constant");
    EXPECT_EQ(dlg.windowTitle().toStdString(), "Wavelet cross sections setup");
}

TEST(CCrosSectSetupDlgTest, TwoPositionsShowNoValueAndAnUpArrowGivesBothTheSmallerPlusOne)
{
    plat::ScriptedPrompt prompt;
    D dlg(kembraStrings(), &prompt);
    TAG_CROSS_SECTION records[3]{};
    records[0].position = 300;
    records[1].position = 120;
    records[1].kind = 1;
    records[2].position = 65536;
    ASSERT_TRUE(dlg.SetSections(3, records));
    ASSERT_TRUE(dlg.initDialog());
    dlg.List()->topLevelItem(0)->setSelected(true);
    dlg.List()->topLevelItem(1)->setSelected(true);
    EXPECT_EQ(dlg.itemText(D::IDC_VALUE), "");
    EXPECT_EQ(dlg.m_nKind, -1);
    // The smaller of 300 and 120 plus one is 121, and it goes to both rows; with the positions
    // equal the edit has a value to show again.
    dlg.OnPositionSpin(true);
    auto s = Sections(dlg);
    EXPECT_EQ(s[0].position, 121);
    EXPECT_EQ(s[1].position, 121);
    EXPECT_EQ(dlg.itemText(D::IDC_VALUE), "121");
    // The positions stay within 0 .. 65,536.
    dlg.List()->clearSelection();
    dlg.List()->topLevelItem(2)->setSelected(true);
    dlg.OnPositionSpin(true);
    EXPECT_EQ(Sections(dlg)[2].position, 65536);
    // Kind and colour of a selection; removing every section leaves none.
    dlg.item<QComboBox>(D::IDC_KIND)->setCurrentIndex(1);
    dlg.OnKindChange();
    dlg.chooseColor = [](std::uint32_t& c) {
        // Red sits in the low byte of the record's colour, which is why the pixel check below
        // expects QColor(255, 0, 0).
        c = 0x0000FF;
        return true;
    };
    dlg.OnColor();
    s = Sections(dlg);
    EXPECT_EQ(s[2].kind, 1);
    EXPECT_EQ(s[2].color, 0x0000FFu);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    const QImage shot = dlg.grab().toImage();
    shot.save(RenderPath("kembratable-crosssections.png"));
    const QWidget* bar = dlg.item(D::IDC_BAR);
    const QRect row = dlg.List()->visualItemRect(dlg.List()->topLevelItem(2));
    // The bar's own top cancels out, so the sum is the bar's middle column at the height of the
    // list's top edge. The row rectangle counts from the list's viewport, so header and frame are
    // added next.
    const QPoint swatch = bar->mapTo(&dlg, QPoint(bar->width() / 2, 0)) +
                          QPoint(0, dlg.List()->mapTo(&dlg, QPoint(0, 0)).y() - bar->mapTo(&dlg, QPoint(0, 0)).y());
    const int y = swatch.y() + dlg.List()->header()->height() + dlg.List()->frameWidth() + row.center().y();
    EXPECT_EQ(shot.pixelColor(swatch.x(), y), QColor(255, 0, 0));
    dlg.List()->selectAll();
    dlg.OnRemove();
    EXPECT_TRUE(Sections(dlg).empty());
    EXPECT_EQ(dlg.List()->topLevelItemCount(), 0);
}

} // namespace
