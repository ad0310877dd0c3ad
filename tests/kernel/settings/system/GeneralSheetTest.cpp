// The system settings sheet opened by the kernel: what the operator changes on its pages and
// what the kernel stores and reports after OK.
#include "SystemDialogsFixture.h"

#include "common/CfgText.h"
#include "kernel/hardware/NetDeviceRecord.h"
#include "kernel/settings/system/CExportDlg.h"
#include "kernel/settings/system/CGenSetupDlg.h"
#include "kernel/settings/system/CIPInputDlg.h"
#include "kernel/settings/system/CMainSetupDlg.h"
#include "kernel/settings/system/CNetIPDlg.h"
#include "kernel/settings/system/CTextDlg.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QTreeWidget>

#include <cstring>

namespace {

using Sheet = CMainSetupDlg;

// Drives the system settings sheet through the kernel. A test prepares the kernel's state first,
// then Run opens the sheet and hands it to a script that edits pages and ends with OK or Cancel.
// What the test checks afterwards is the change bits returned by the kernel call and the settings
// held by Hard(). The fixtures further down build on this one for the network page and for the
// export pages.
class GeneralSheetTest : public SystemDialogsTest {
protected:
    // Opens the sheet through the kernel; the script acts as the operator.
    std::uint32_t Run(const std::function<int(Sheet&)>& script)
    {
        // The script has to be registered before the kernel call and stay registered until it
        // returns, because the sheet opens and closes inside H_GeneralSettings. The cast relies on
        // the class name given here matching Sheet.
        DialogRunner::ScopedScript scope("CMainSetupDlg", [&](QDialog& d) { return script(static_cast<Sheet&>(d)); });
        return kernel->H_GeneralSettings();
    }

    // Replaces the whole text in one go instead of sending key presses, so the page sees the final
    // value and none of the steps towards it.
    static void Type(DialogBase& page, int id, const std::string& text)
    {
        page.item<QLineEdit>(id)->setText(QString::fromStdString(text));
    }

    // The Network page with the devices given (address a.b.c.d as 0xAABBCCDD).
    void Devices(const std::vector<std::uint32_t>& addresses)
    {
        // The Network page exists only with the gateway back end, so this must be set before Run
        // opens the sheet, even when the device list is empty.
        link.gateway = true;
        std::vector<std::uint8_t> table;
        for (std::uint32_t a : addresses) {
            // Zeroed first, so the fields not filled in below go into the table as zeros. The
            // address is stored high byte first: 0x0A000002 becomes 10, 0, 0, 2.
            NetDeviceRecord r{};
            for (int i = 0; i < 4; ++i)
                r.address[i] = static_cast<std::uint8_t>(a >> (24 - 8 * i));
            r.lineNumbers[0] = 3;
            r.deviceKeys[0] = 7;
            // The table is a plain run of record bytes, so record n starts at n times the record
            // size.
            const auto* b = reinterpret_cast<const std::uint8_t*>(&r);
            table.insert(table.end(), b, b + sizeof r);
        }
        Hard().NetDevices() = table;
    }

    // Reads the rows in the order shown; an empty list gives an empty vector.
    static std::vector<std::string> Column(QTreeWidget* list, int column)
    {
        std::vector<std::string> out;
        for (int r = 0; r < list->topLevelItemCount(); ++r)
            out.push_back(list->topLevelItem(r)->text(column).toStdString());
        return out;
    }
};

TEST_F(GeneralSheetTest, OnlyTheThicknessChangedReportsItsBits)
{
    // Comparing with the value found here keeps the test independent of the default, as long as
    // that is below the upper limit of 10.
    const std::uint32_t before = Hard().System().lineThickness;
    const std::uint32_t bits = Run([](Sheet& s) {
        s.General()->StepThickness(-1); // the up arrow
        return DialogRunner::pressOk(s);
    });
    // Bits 0, 3, 4 and 8. The exact comparison also fails if a further bit is reported.
    EXPECT_EQ(bits, 0x119u);
    EXPECT_EQ(Hard().System().lineThickness, before + 1);
}

TEST_F(GeneralSheetTest, ColourAndUnitReportTheirBits)
{
    // The colour dialog opens from inside the sheet's own script, so both scripts must be
    // registered at the same time; each is found by its dialog's class name.
    DialogRunner::ScopedScript colour("QColorDialog", [](QDialog& d) {
        static_cast<QColorDialog&>(d).setCurrentColor(QColor(1, 2, 3));
        return plat::IDOK;
    });
    const std::uint32_t bits = Run([](Sheet& s) {
        s.General()->ChooseColour();
        // The unit buttons have consecutive ids, and the distance from the first one is the number
        // stored: + 3 gives lengthUnit 3.
        s.General()->item<QAbstractButton>(CGenSetupDlg::IDC_UNIT_MM + 3)->click();
        return DialogRunner::pressOk(s);
    });
    EXPECT_EQ(bits, 0x81u);
    // Red sits in the lowest byte: red 1, green 2 and blue 3 give 0x030201.
    EXPECT_EQ(Hard().System().totalColour, 0x030201u);
    EXPECT_EQ(Hard().System().lengthUnit, 3u);
}

TEST_F(GeneralSheetTest, FontsButtonAsksTheMainProgramToChooseFonts)
{
    Run([](Sheet& s) {
        s.General()->item<QAbstractButton>(CGenSetupDlg::IDC_FONTS)->click();
        return DialogRunner::pressCancel(s);
    });
    // The request goes out once and is not taken back, although the sheet was cancelled.
    EXPECT_EQ(notices, (std::vector<std::pair<int, long long>>{{KN_SELECTFONT, 0}}));
}

TEST_F(GeneralSheetTest, CancelStoresNothing)
{
    // A copy, not a reference, so that it keeps the state from before the sheet was opened.
    const SystemSettings before = Hard().System();
    const std::uint32_t bits = Run([](Sheet& s) {
        s.General()->StepThickness(-1);
        s.General()->item<QCheckBox>(CGenSetupDlg::IDC_COEFF_AUTO)->click();
        return DialogRunner::pressCancel(s);
    });
    EXPECT_EQ(bits, 0u);
    // Comparing the whole structure also catches a change to a setting that the script did not
    // touch.
    EXPECT_EQ(std::memcmp(&before, &Hard().System(), sizeof before), 0);
}

TEST_F(GeneralSheetTest, CoefficientsAutoSetIsStoredInverted)
{
    for (const bool tick : {false, true}) {
        Run([tick](Sheet& s) {
            // The second pass starts from what the first one stored, so the box is clicked only
            // when it differs from the state wanted.
            auto* check = s.General()->item<QCheckBox>(CGenSetupDlg::IDC_COEFF_AUTO);
            if (check->isChecked() != tick)
                check->click();
            return DialogRunner::pressOk(s);
        });
        // A ticked box is stored as 0 and an unticked one as 1; code that reads this byte must
        // turn it round.
        EXPECT_EQ(SystemByte(1064), tick ? 0 : 1) << "ticked " << tick;
    }
}

TEST_F(GeneralSheetTest, ReportNameIsCutTo255Characters)
{
    Run([](Sheet& s) {
        // 260 characters are still accepted by the field, as the next test shows with 261, but the
        // stored name keeps 255 of them. The last five are dropped without a refusal.
        Type(*s.General(), CGenSetupDlg::IDC_REPORT_PATH, std::string(260, 'r'));
        return DialogRunner::pressOk(s);
    });
    const std::u16string stored = ReadCfgText(Hard().System().reportPath, sizeof Hard().System().reportPath);
    EXPECT_EQ(stored, std::u16string(255, u'r'));
}

TEST_F(GeneralSheetTest, ALongerNameIsRefusedAndTheSheetStaysOpen)
{
    bool stayed = false;
    Run([&](Sheet& s) {
        Type(*s.General(), CGenSetupDlg::IDC_REPORT_PATH, std::string(261, 'r'));
        // A refused OK gives 0 and leaves the dialog alive, so the same script can correct the
        // text and press OK again.
        stayed = DialogRunner::pressOk(s) == 0;
        Type(*s.General(), CGenSetupDlg::IDC_REPORT_PATH, "report.txt");
        return DialogRunner::pressOk(s);
    });
    EXPECT_TRUE(stayed);
    // Stops the test here if no message came, since back() on an empty list is undefined.
    ASSERT_FALSE(prompt.questions().empty());
    EXPECT_EQ(prompt.questions().back().text, "Please enter no more than 260 characters.");
    EXPECT_EQ(ReadCfgText(Hard().System().reportPath, 256), u"report.txt");
}

TEST_F(GeneralSheetTest, WhileRunningTheDbBaseAndSeparatorAreDisabled)
{
    for (const bool running : {true, false}) {
        Hard().SetRunning(running, false);
        bool dinEnabled = false, separatorEnabled = false, spectrumEnabled = false;
        Run([&](Sheet& s) {
            CGenSetupDlg& g = *s.General();
            // Dual numbering is chosen first so that the separator has a use. If it is then
            // disabled, the cause is the running measurement and not the numbering.
            g.item<QAbstractButton>(CGenSetupDlg::IDC_DUAL)->click();
            dinEnabled = g.item(CGenSetupDlg::IDC_DIN)->isEnabled();
            separatorEnabled = g.item(CGenSetupDlg::IDC_SEPARATOR)->isEnabled();
            // The counterpart to the two controls above: it must stay enabled in both states, so
            // disabling the whole page while running would fail the test.
            spectrumEnabled = g.item(CGenSetupDlg::IDC_ONLINE_SPECTRUM)->isEnabled();
            if (!running) {
                // Through numbering leaves no separator to choose.
                g.item<QAbstractButton>(CGenSetupDlg::IDC_THROUGH)->click();
                EXPECT_FALSE(g.item(CGenSetupDlg::IDC_SEPARATOR)->isEnabled());
            }
            return DialogRunner::pressCancel(s);
        });
        EXPECT_EQ(dinEnabled, !running);
        EXPECT_EQ(separatorEnabled, !running);
        EXPECT_TRUE(spectrumEnabled);
    }
    Hard().SetRunning(false, false);
}

TEST_F(GeneralSheetTest, ThicknessStaysWithinZeroToTen)
{
    std::vector<std::string> seen;
    Run([&](Sheet& s) {
        CGenSetupDlg& g = *s.General();
        // Fifteen steps are more than the range is wide, so the limit is reached from any starting
        // value between 0 and 10.
        for (int i = 0; i < 15; ++i)
            g.StepThickness(-1);
        seen.push_back(g.itemText(CGenSetupDlg::IDC_THICKNESS));
        for (int i = 0; i < 15; ++i)
            g.StepThickness(1);
        seen.push_back(g.itemText(CGenSetupDlg::IDC_THICKNESS));
        g.StepThickness(0); // a zero delta counts as the up arrow
        seen.push_back(g.itemText(CGenSetupDlg::IDC_THICKNESS));
        Render(s, "general");
        return DialogRunner::pressOk(s);
    });
    // Fifteen steps up stop at 10, fifteen down stop at 0, and the zero delta then gives 1, which
    // OK stores.
    EXPECT_EQ(seen, (std::vector<std::string>{"10", "0", "1"}));
    EXPECT_EQ(Hard().System().lineThickness, 1u);
}

TEST_F(GeneralSheetTest, TabsDependOnTheGatewayBackEnd)
{
    for (const bool gateway : {false, true}) {
        // Has to be set before the sheet opens. It also moves the page numbers: page 1 is the
        // network page with the gateway and the export page without it, which matters to each test
        // that calls SetActivePage.
        link.gateway = gateway;
        std::vector<std::string> tabs;
        Run([&](Sheet& s) {
            for (int i = 0; i < s.PageCount(); ++i)
                tabs.push_back(s.PageCaption(i).toStdString());
            return DialogRunner::pressCancel(s);
        });
        if (gateway)
            EXPECT_EQ(tabs, (std::vector<std::string>{"General settings", "Network connections", "Export parameters",
                                                       "Parameters list"}));
        else
            EXPECT_EQ(tabs, (std::vector<std::string>{"General settings", "Export parameters", "Parameters list"}));
    }
}


// --- network connections ----------------------------------------------------------------------

class NetworkPageTest : public GeneralSheetTest {
protected:
    // The address dialog answers with the text typed.
    DialogRunner::ScopedScript Typing(std::vector<std::string> answers)
    {
        // Shared ownership keeps the queue alive after this method returns and lets the script
        // shorten it from one opening of the dialog to the next. Once the answers run out the
        // dialog is cancelled, so an unexpected extra opening still ends.
        auto queue = std::make_shared<std::vector<std::string>>(std::move(answers));
        return DialogRunner::ScopedScript("CIPInputDlg", [queue](QDialog& d) {
            auto& dialog = static_cast<CIPInputDlg&>(d);
            if (queue->empty())
                return DialogRunner::pressCancel(d);
            dialog.item<QLineEdit>(CIPInputDlg::IDC_ADDRESS)->setText(QString::fromStdString(queue->front()));
            queue->erase(queue->begin());
            return DialogRunner::pressOk(d);
        });
    }

    // Needs Devices to have been called, because page 1 is the network page only with the gateway
    // back end.
    static CNetIPDlg& Network(Sheet& s)
    {
        EXPECT_TRUE(s.SetActivePage(1));
        return *s.Network();
    }
};

TEST_F(NetworkPageTest, AnAddressAddedTwiceIsListedOnce)
{
    // The list stays empty; the call is needed for the gateway it switches on.
    Devices({});
    auto typing = Typing({"10.1.2.3", "10.1.2.3", "10.1.2.4"});
    std::vector<std::string> numbers, addresses;
    Run([&](Sheet& s) {
        CNetIPDlg& page = Network(s);
        // With no rows there is nothing to select, so neither button may be usable yet.
        EXPECT_FALSE(page.item(CNetIPDlg::IDC_REMOVE)->isEnabled());
        EXPECT_FALSE(page.item(CNetIPDlg::IDC_EDIT)->isEnabled());
        for (int i = 0; i < 3; ++i)
            page.OnAdd();
        numbers = Column(page.List(), 0);
        addresses = Column(page.List(), 1);
        Render(s, "network");
        return DialogRunner::pressOk(s);
    });
    EXPECT_EQ(numbers, (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(addresses, (std::vector<std::string>{"10.1.2.3", "10.1.2.4"}));
    // Two records and not three: the repeated address is missing from the stored table too. The
    // size is asserted before the bytes are indexed.
    ASSERT_EQ(Hard().NetDevices().size(), 2 * NET_DEVICE_RECORD_SIZE);
    EXPECT_EQ(Hard().NetDevices()[0], 10);
    // Byte 3 of the second record is the last part of its address, the 4 of 10.1.2.4.
    EXPECT_EQ(Hard().NetDevices()[NET_DEVICE_RECORD_SIZE + 3], 4);
    EXPECT_EQ(link.calls, (std::vector<std::string>{"disconnect", "connect"})) << "a changed table reconnects";
}

TEST_F(NetworkPageTest, RemovingRowsOneAndThreeRenumbersTheRest)
{
    Devices({0x0A000001, 0x0A000002, 0x0A000003, 0x0A000004});
    std::vector<std::string> numbers, addresses;
    Run([&](Sheet& s) {
        CNetIPDlg& page = Network(s);
        page.List()->topLevelItem(0)->setSelected(true);
        page.List()->topLevelItem(2)->setSelected(true);
        EXPECT_TRUE(page.item(CNetIPDlg::IDC_REMOVE)->isEnabled());
        page.OnRemove();
        // The selected rows are gone, so the button must go back to disabled although two rows
        // remain.
        EXPECT_FALSE(page.item(CNetIPDlg::IDC_REMOVE)->isEnabled());
        numbers = Column(page.List(), 0);
        addresses = Column(page.List(), 1);
        return DialogRunner::pressOk(s);
    });
    EXPECT_EQ(numbers, (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(addresses, (std::vector<std::string>{"10.0.0.2", "10.0.0.4"}));
    ASSERT_EQ(Hard().NetDevices().size(), 2 * NET_DEVICE_RECORD_SIZE);
    EXPECT_EQ(Hard().NetDevices()[3], 2);
}

TEST_F(NetworkPageTest, EditingAnAddressEmptiesItsLines)
{
    Devices({0x0A000001});
    auto typing = Typing({"10.0.0.1", "10.0.0.9"});
    std::vector<std::string> lines;
    Run([&](Sheet& s) {
        CNetIPDlg& page = Network(s);
        lines.push_back(page.List()->topLevelItem(0)->text(2).toStdString());
        // Selected once for both edits, so the row has to stay selected after the first one.
        page.List()->topLevelItem(0)->setSelected(true);
        page.OnEdit(); // the same address
        lines.push_back(page.List()->topLevelItem(0)->text(2).toStdString());
        page.OnEdit(); // a new one
        lines.push_back(page.List()->topLevelItem(0)->text(2).toStdString());
        return DialogRunner::pressCancel(s);
    });
    // Confirming the same address keeps the line text; a different address clears it.
    EXPECT_EQ(lines, (std::vector<std::string>{"3(7);", "3(7);", ""}));
    EXPECT_TRUE(link.calls.empty()) << "Cancel keeps the table";
}

TEST_F(NetworkPageTest, TimeOutsOutsideTheirRangeAreRefused)
{
    Devices({0x0A000001});
    std::vector<bool> refused;
    const std::uint32_t bits = Run([&](Sheet& s) {
        CNetIPDlg& page = Network(s);
        // The nearest values outside either end of the range 1 to 65535. The two ends themselves
        // are typed afterwards and accepted.
        for (const char* bad : {"0", "65536"}) {
            Type(page, CNetIPDlg::IDC_INFO_TIMEOUT, bad);
            refused.push_back(DialogRunner::pressOk(s) == 0);
        }
        Type(page, CNetIPDlg::IDC_INFO_TIMEOUT, "65535");
        Type(page, CNetIPDlg::IDC_START_TIMEOUT, "1");
        return DialogRunner::pressOk(s);
    });
    EXPECT_EQ(refused, (std::vector<bool>{true, true}));
    // The new time-outs are stored, yet they set no change bit, so a caller cannot learn of them
    // from the return value.
    EXPECT_EQ(bits, 0u);
    ASSERT_GE(prompt.questions().size(), 2u);
    EXPECT_EQ(prompt.questions().back().text, "Please enter an integer between 1 and 65535.");
    EXPECT_EQ(Hard().System().infoTimeout, 65535);
    // The start time-out is kept in general1094.
    EXPECT_EQ(Hard().System().general1094, 1);
    EXPECT_TRUE(link.calls.empty()) << "an unchanged table keeps its connections";
}

// --- export parameters and parameter lists ------------------------------------------------------

class ExportPagesTest : public GeneralSheetTest {
protected:
    // Groups begin after 8 bytes and take 256 bytes each. The first word of a group is its own
    // tick, reached as item -1, and item 0 follows it. Group 5, item 25 is therefore at 8 + 1280 +
    // 104 = 1392.
    static std::uint32_t Word(const ExportBlock::Bytes& b, int group, int item)
    {
        std::uint32_t v = 0;
        std::memcpy(&v, b.data() + 8 + 256 * group + 4 * (item + 1), 4);
        return v;
    }
    // Given the reference from Record, this writes straight into the kernel's data, so it prepares
    // what the next sheet will show.
    static void SetWord(ExportBlock::Bytes& b, int group, int item, std::uint32_t v)
    {
        std::memcpy(b.data() + 8 + 256 * group + 4 * (item + 1), &v, 4);
    }
    // The kernel's own record, loaded with its defaults when no configuration gave one.
    ExportBlock::Bytes& Record()
    {
        // Without this step the pointer dereferenced below could be null. A record that already
        // exists is left as it is.
        if (!Hard().GetExportInfo())
            Hard().LoadExportData();
        return *reinterpret_cast<ExportBlock::Bytes*>(Hard().GetExportInfo());
    }
};

TEST_F(ExportPagesTest, MissingGroupsShowUntickedAndOkWritesAllFive)
{
    ExportBlock::Bytes& record = Record();
    const std::uint32_t groups = 3;
    // The word at offset 4 says how many groups the record holds; 3 makes groups 3 and 4 count as
    // missing.
    std::memcpy(record.data() + 4, &groups, 4);
    // Ticks are written to the missing groups as well, starting with item -1, the group's own. If
    // those groups still show unticked, it is the group count that decides and not their old
    // words.
    for (int g = 0; g < 5; ++g)
        for (int i = -1; i < 30; ++i)
            SetWord(record, g, i, 1);
    std::vector<int> rootsTicked;
    std::vector<std::string> captions;
    Run([&](Sheet& s) {
        EXPECT_TRUE(s.SetActivePage(1));
        QTreeWidget* tree = s.Export()->Tree();
        for (int g = 0; g < tree->topLevelItemCount(); ++g) {
            rootsTicked.push_back(tree->topLevelItem(g)->checkState(0) == Qt::Checked);
            captions.push_back(tree->topLevelItem(g)->text(0).toStdString());
        }
        // Unticking a root leaves its items.
        tree->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
        // Ticks one item of a missing group and leaves its root alone, to show that items are
        // stored independently of their root.
        tree->topLevelItem(4)->child(2)->setCheckState(0, Qt::Checked);
        EXPECT_EQ(tree->topLevelItem(0)->child(0)->checkState(0), Qt::Checked);
        Render(s, "export");
        return DialogRunner::pressOk(s);
    });
    EXPECT_EQ(rootsTicked, (std::vector<int>{1, 1, 1, 0, 0}));
    EXPECT_EQ(captions[4], "Service information");
    EXPECT_EQ(Word(Record(), 0, -1), 0u);
    EXPECT_EQ(Word(Record(), 0, 0), 1u);
    EXPECT_EQ(Word(Record(), 3, -1), 0u) << "a missing group is written as shown";
    // This word was 1 before the sheet opened, so the 0 proves that OK wrote the group.
    EXPECT_EQ(Word(Record(), 3, 0), 0u);
    EXPECT_EQ(Word(Record(), 4, 2), 1u);
    EXPECT_EQ(Word(Record(), 4, 3), 0u);
}

TEST_F(ExportPagesTest, ExportItemsAreBuiltFromTheirTexts)
{
    Run([&](Sheet& s) {
        CExportDlg& page = *s.Export();
        const auto g0 = page.GroupItems(0);
        EXPECT_EQ(g0.size(), 24u);
        // Indexes count from 0. The same base text returns in group 4 with another ending, so both
        // are checked.
        EXPECT_EQ(g0[5], "Type of string information (AE)");
        const auto g2 = page.GroupItems(2);
        EXPECT_EQ(g2[6], "Averaged Noise Level, [ADC]");
        EXPECT_EQ(g2.back(), "Max. amplitude, [mcV]");
        const auto g4 = page.GroupItems(4);
        EXPECT_EQ(g4[5], "Type of string information (ERROR)|(TIMER)");
        EXPECT_EQ(g4.back(), "Parameter N12");
        EXPECT_EQ(page.GroupItems(1)[9], "Measured value (input 4)");
        return DialogRunner::pressCancel(s);
    });
}

TEST_F(ExportPagesTest, ParameterListsMapPositionsToSlotsAndKeepWidths)
{
    ExportBlock::Bytes& record = Record();
    for (int i = 0; i < 26; ++i)
        SetWord(record, 5, i, 0);
    // The upper half of a word is the width and the lower half the tick: 0x00030001 is width 3,
    // ticked. Slot 0 below gets width 0x50, or 80.
    SetWord(record, 5, 25, 0x00030001); // shown at position 11
    SetWord(record, 5, 0, 0x00500001);
    std::vector<int> ticked;
    std::vector<std::string> texts;
    const std::uint32_t bits = Run([&](Sheet& s) {
        EXPECT_TRUE(s.SetActivePage(2));
        QListWidget* list = s.Parameters()->List(5);
        for (int p = 0; p < list->count(); ++p) {
            ticked.push_back(list->item(p)->checkState() == Qt::Checked);
            texts.push_back(list->item(p)->text().toStdString());
        }
        // Positions in the list are not slot numbers: position 11 is slot 25, and position 12 is
        // slot 11.
        list->item(11)->setCheckState(Qt::Unchecked);
        list->item(12)->setCheckState(Qt::Checked);
        Render(s, "parameters");
        return DialogRunner::pressOk(s);
    });
    ASSERT_EQ(ticked.size(), 26u);
    EXPECT_EQ(ticked[11], 1);
    EXPECT_EQ(ticked[0], 1);
    // Two words were set, so exactly two ticks may show; a slot mapped to two positions would
    // raise the count.
    EXPECT_EQ(std::count(ticked.begin(), ticked.end(), 1), 2);
    EXPECT_EQ(texts[11], "Ln(Ampl.,[ADC])/Counts");
    EXPECT_EQ(texts[12], "Energy, [ADC^2]");
    EXPECT_EQ(Word(Record(), 5, 25), 0x00030000u) << "cleared, the width kept";
    EXPECT_EQ(Word(Record(), 5, 11), 1u) << "position 12 is slot 11";
    EXPECT_EQ(Word(Record(), 5, 0), 0x00500001u) << "untouched";
    EXPECT_EQ(bits, 0x200u);
}

TEST_F(ExportPagesTest, CancelOrAPageNeverShownLeavesTheRecord)
{
    ExportBlock::Bytes& record = Record();
    SetWord(record, 5, 25, 0x00030001);
    // A value other than 0 or 1, so that rewriting this group from a plain tick would be noticed.
    SetWord(record, 2, 0, 7);
    const ExportBlock::Bytes before = record;
    Run([](Sheet& s) {
        EXPECT_TRUE(s.SetActivePage(2));
        s.Parameters()->List(5)->item(11)->setCheckState(Qt::Unchecked);
        return DialogRunner::pressCancel(s);
    });
    EXPECT_EQ(Record(), before);
    Run([](Sheet& s) { return DialogRunner::pressOk(s); }); // only the General page shown
    // The second sheet is closed with OK, yet the record is the same: a page that was never shown
    // must not write its part back.
    EXPECT_EQ(Record(), before);
}

} // namespace
