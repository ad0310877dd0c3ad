/*
 * Drives the velocity dialog through its real widgets and checks what it asks, which scheme it
 * stores and which bytes it saves. The first fixture sets the scheme before activating the dialog,
 * then works by typing, choosing and pressing; prompts and file choices come from the fakes, so
 * answers and file names are queued before the press that uses them. The second fixture runs the
 * location manager's velocity commands with the program's editor, and reads the results from the
 * running measurement or from the file on disk.
 */
#include "main/locsetup/CVelocityDlg.h"

#include "ActivateWindow.h"
#include "LocManagerRig.h"
#include "LocSetupFakes.h"
#include "Renderings.h"
#include "TempDir.h"
#include "tests/main/locsetup/model/VelocityExample.h"
#include "common/ui/DialogRunner.h"
#include "main/locsetup/CVelocityEditor.h"
#include "main/locsetup/model/VelocityFile.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>

namespace {

using V = CVelocityDlg;

const std::string kPathTitle = "Velocity / distance measurement scheme - ";

class CVelocityDlgTest : public ::testing::Test {
protected:
    // Channels, scheme and path go in before activation, because the tests expect the controls to
    // show them as soon as the dialog is up. Without arguments the default scheme is shown, which
    // has neither channel chosen.
    void Open(const VelocityScheme& scheme = {}, const std::string& path = {})
    {
        dialog.m_nChannels = fakes.kernel.channels;
        dialog.m_Scheme = scheme;
        dialog.m_SchemePath = path;
        ASSERT_TRUE(ActivateForTest(dialog));
    }
    void Choose(int list, int position) { dialog.item<QComboBox>(list)->setCurrentIndex(position); }
    // Selecting all first makes the typed keys replace the old text instead of adding to it. Real
    // key events are sent, so the edit handles the text as it would an operator's input.
    void Type(int id, const char* text)
    {
        auto* edit = dialog.item<QLineEdit>(id);
        edit->selectAll();
        edit->setFocus();
        QTest::keyClicks(edit, text);
    }
    void Press(int id) { QTest::mouseClick(dialog.item<QAbstractButton>(id), Qt::LeftButton); }
    std::string Label(int id) const { return dialog.item<QLabel>(id)->text().toStdString(); }

    // Must stay above the dialog: members are built in order of declaration, and the dialog is
    // constructed from fakes.env.
    LocSetupFakes fakes;
    V dialog{fakes.env};
};

// The refusals come in a fixed order, and each one leaves the dialog open with its entries kept,
// so every step mends one input and meets the next check.
TEST_F(CVelocityDlgTest, OkRefusesTheSchemeUntilItCanBeMeasured)
{
    Open();
    Renderings::Save(dialog, "velocity");
    EXPECT_EQ(dialog.windowTitle(), "Velocity / distance measurement scheme");
    EXPECT_EQ(dialog.item<QComboBox>(V::IDC_FIRST)->count(), 16);
    // Labels count from one but positions from zero, so position 4 reads "5". The scheme stores
    // the position: choosing 3 and 7 below gives channelA 3 and channelB 7.
    EXPECT_EQ(dialog.item<QComboBox>(V::IDC_FIRST)->itemText(4), "5");
    EXPECT_EQ(dialog.item<QComboBox>(V::IDC_FIRST)->currentIndex(), -1);
    const auto refused = [&](const char* message) {
        Press(1);
        EXPECT_TRUE(dialog.isVisible()) << message;
        ASSERT_FALSE(fakes.prompt.questions().empty());
        EXPECT_EQ(fakes.prompt.questions().back().text, message);
        EXPECT_EQ(fakes.prompt.questions().back().caption, "Input Error");
    };
    refused("Too few channels selected!");
    Choose(V::IDC_FIRST, 3);
    Choose(V::IDC_SECOND, 3);
    refused("Similar channels could not be selected!");
    Choose(V::IDC_SECOND, 7);
    // Equal limits are refused as well; the maximum has to be above the minimum.
    Type(V::IDC_MINIMUM, "1000");
    Type(V::IDC_MAXIMUM, "1000");
    refused("Maximal velocity can not be less than minimal!");
    EXPECT_TRUE(dialog.item(V::IDC_MINIMUM)->hasFocus());
    Type(V::IDC_MAXIMUM, "4000");
    refused("Invalid parameter!"); // a distance of 0
    EXPECT_TRUE(dialog.item(V::IDC_DISTANCE_OR_VELOCITY)->hasFocus());
    Type(V::IDC_DISTANCE_OR_VELOCITY, "1500");
    // Measuring velocity, a minimum of 0 is refused. The distance action accepts it, as a later
    // test shows.
    Type(V::IDC_MINIMUM, "0");
    refused("Invalid parameter!");
    Type(V::IDC_MINIMUM, "1000");
    Press(1);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_Scheme.channelA, 3);
    EXPECT_EQ(dialog.m_Scheme.channelB, 7);
    EXPECT_EQ(dialog.m_Scheme.d, 1500u);
}

// The range 1000 to 1050 spans 50 units and allows at most 50 bars, so 100 bars bring up the
// question. Cancel leaves the 100 in place with the focus on it; agreeing stores 50 and shows it.
TEST_F(CVelocityDlgTest, TooManyBarsForTheRangeAreReducedWhenTheOperatorAgrees)
{
    VelocityScheme s;
    s.channelA = 0;
    s.channelB = 1;
    s.d = 500;
    s.lowerBound = 1000;
    s.upperBound = 1050;
    s.bars = 100;
    Open(s);
    fakes.prompt.queueAnswer(plat::IDCANCEL);
    Press(1);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(fakes.Asked().back(),
              "Invalid selected NumBars value!\nDo you want to decrease value down to valid maximum: 50?");
    // The low four bits of a message box type select its buttons; the mask drops icon and default
    // button flags.
    EXPECT_EQ(fakes.prompt.questions().back().type & 0x0F, plat::MB_OKCANCEL);
    EXPECT_TRUE(dialog.item(V::IDC_BARS)->hasFocus());
    EXPECT_EQ(dialog.itemText(V::IDC_BARS), "100");
    // No answer is queued for this press, so the fake prompt's own reply counts as agreement.
    Press(1);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_Scheme.bars, 50);
    EXPECT_EQ(dialog.itemText(V::IDC_BARS), "50");
}

TEST_F(CVelocityDlgTest, TheDistanceActionMeasuresFromZeroWithoutTheAttenuationWindow)
{
    VelocityScheme s;
    s.channelA = 0;
    s.channelB = 1;
    s.d = 3200;
    s.attenuationWindowOn = 1;
    Open(s);
    EXPECT_TRUE(dialog.isItemChecked(V::IDC_ATTENUATION_WINDOW));
    Press(V::IDC_DISTANCE_ACTION);
    EXPECT_EQ(Label(V::IDC_VALUE_LABEL), "Velocity, m/s:");
    EXPECT_EQ(Label(V::IDC_MINIMUM_LABEL), "Min distance, [mm]");
    EXPECT_FALSE(dialog.isItemChecked(V::IDC_ATTENUATION_WINDOW));
    EXPECT_FALSE(dialog.item(V::IDC_ATTENUATION_WINDOW)->isEnabled());
    // Changing the action relabels the field but does not convert it: the 3200 entered as a
    // distance now stands as a velocity.
    EXPECT_EQ(dialog.itemText(V::IDC_DISTANCE_OR_VELOCITY), "3200");
    Type(V::IDC_MINIMUM, "500");
    Type(V::IDC_MAXIMUM, "500");
    Press(1);
    EXPECT_EQ(fakes.Asked().back(), "Maximal distance can not be less than minimal!");
    Type(V::IDC_MINIMUM, "0");
    Type(V::IDC_MAXIMUM, "5000");
    Press(1);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_Scheme.mode, 1);
    EXPECT_EQ(dialog.m_Scheme.lowerBound, 0);
    // The scheme came in with this flag at 1; switching to distance cleared the box, and OK stores
    // that.
    EXPECT_EQ(dialog.m_Scheme.attenuationWindowOn, 0);
}

TEST_F(CVelocityDlgTest, TheDistanceShowsAndReadsInTheSystemsUnit)
{
    // Set before Open, since the field's text is formatted when the dialog is activated. The
    // scheme itself stays in millimetres: 1500 shows as 1.500, and 2.25 typed in metres is stored
    // as 2250.
    fakes.kernel.unitKind = 3; // metres
    VelocityScheme s;
    s.channelA = 0;
    s.channelB = 1;
    s.d = 1500;
    Open(s);
    EXPECT_EQ(dialog.itemText(V::IDC_DISTANCE_OR_VELOCITY), "1.500");
    EXPECT_EQ(Label(V::IDC_VALUE_LABEL), "Distance, [m]:");
    Type(V::IDC_DISTANCE_OR_VELOCITY, "2.25");
    Press(1);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_Scheme.d, 2250u);
}

TEST_F(CVelocityDlgTest, SaveWritesTheFileAndRetitlesLoadKeepsTheTitle)
{
    TempDir dir;
    const VelocityScheme s = ExampleVelocityScheme();
    Open(s, "/old/scheme.vfg");
    EXPECT_TRUE(dialog.item(V::IDC_AMP_RANGE)->isEnabled());
    // The file prompt is answered from this list, so it is filled anew before each press of Save
    // or Load.
    fakes.host.files = {dir / "new.vfg"};
    Press(V::IDC_SAVE);
    ASSERT_EQ(fakes.host.prompts.size(), 1u);
    EXPECT_TRUE(fakes.host.prompts[0].askOverwrite);
    EXPECT_EQ(fakes.host.prompts[0].filter, "Orvane velocity configuration (*.vfg)|*.vfg|All files ( *.* )|*.*||");
    const std::vector<std::uint8_t> bytes = TempDir::ReadAll(dir / "new.vfg");
    ASSERT_EQ(bytes.size(), 143u);
    // The two channels are 32-bit words stored low byte first at offsets 96 and 100, so their
    // small values show in the first byte of each.
    EXPECT_EQ(bytes[96], 0x02);
    EXPECT_EQ(bytes[100], 0x05);
    EXPECT_EQ(bytes[124], 0x03);
    EXPECT_EQ(bytes[136], 0xFD);
    EXPECT_EQ(bytes[137], 0xFF);
    EXPECT_EQ(dialog.windowTitle().toStdString(), kPathTitle + (dir / "new.vfg").string());

    VelocityScheme other;
    other.channelA = 9;
    other.channelB = 11;
    other.d = 800;
    other.mode = 1;
    VelocityFile::Write(dir / "other.vfg", other, 0);
    fakes.host.files = {dir / "other.vfg"};
    Press(V::IDC_LOAD);
    // Only saving changes the title; after a load it still names the file last saved.
    EXPECT_EQ(dialog.windowTitle().toStdString(), kPathTitle + (dir / "new.vfg").string());
    EXPECT_EQ(dialog.item<QComboBox>(V::IDC_FIRST)->currentIndex(), 9);
    EXPECT_TRUE(dialog.item<QRadioButton>(V::IDC_DISTANCE_ACTION)->isChecked());
    EXPECT_EQ(dialog.itemText(V::IDC_DISTANCE_OR_VELOCITY), "800");
    EXPECT_FALSE(dialog.item(V::IDC_AMP_RANGE)->isEnabled());
}

TEST_F(CVelocityDlgTest, RefusedFilesLeaveTheShownSchemeAsItWas)
{
    TempDir dir;
    VelocityScheme s;
    s.channelA = 1;
    s.channelB = 2;
    s.d = 1500;
    Open(s);
    VelocityScheme far = s;
    // Channel 31 can be stored in a file but lies beyond the 16 channels the dialog lists.
    far.channelA = 31;
    std::vector<std::uint8_t> bytes = VelocityFile::Build(far, 0);
    TempDir::WriteAll(dir / "far.vfg", bytes);
    // One byte short of the full 143, which is enough for the file to be refused.
    bytes.resize(142);
    TempDir::WriteAll(dir / "short.vfg", bytes);
    // Built afresh from the good scheme, so that the version in byte 4 is the only thing wrong
    // with this file.
    bytes = VelocityFile::Build(s, 0);
    bytes[4] = 33;
    TempDir::WriteAll(dir / "v33.vfg", bytes);

    // Files and answers are used up in step: the first two loads only report an error, the third
    // asks a question and gets No.
    fakes.host.files = {dir / "short.vfg", dir / "v33.vfg", dir / "far.vfg"};
    fakes.prompt.queueAnswer(plat::IDOK);
    fakes.prompt.queueAnswer(plat::IDOK);
    fakes.prompt.queueAnswer(plat::IDNO);
    for (int i = 0; i < 3; ++i)
        Press(V::IDC_LOAD);
    EXPECT_EQ(fakes.Asked(),
              (std::vector<std::string>{"Error in velocity .vfg file",
                                        "Invalid data file version.\nFailed to load data.",
                                        "Created velocity/distance measurement scheme contains inaccessible "
                                        "channels!\n Do you want to continue work with current scheme?"}));
    EXPECT_EQ(dialog.item<QComboBox>(V::IDC_FIRST)->currentIndex(), 1);
    EXPECT_EQ(dialog.itemText(V::IDC_DISTANCE_OR_VELOCITY), "1500");

    // Yes keeps the scheme: the channel beyond the configuration shows no selection.
    fakes.host.files = {dir / "far.vfg"};
    fakes.prompt.queueAnswer(plat::IDYES);
    Press(V::IDC_LOAD);
    EXPECT_EQ(dialog.item<QComboBox>(V::IDC_FIRST)->currentIndex(), -1);
    EXPECT_EQ(dialog.m_Scheme.channelA, 31);
}

// The manager's velocity commands with the program's editor.
class VelocityCommandsTest : public ::testing::Test {
protected:
    TempDir dir;
    LocSetupFakes fakes;
    // Takes the prompt of the fakes, so it has to be declared after them.
    LocManagerRig rig{16, fakes.prompt};
    CLocalMan& manager = rig.manager;
    CVelocityEditor editor{fakes.env};
};

TEST_F(VelocityCommandsTest, OpeningASchemeFileRunsTheMeasurementWithItsValues)
{
    VelocityScheme s;
    s.channelA = 4;
    s.channelB = 6;
    s.d = 2000;
    s.lowerBound = 2000;
    s.upperBound = 5000;
    s.bars = 30;
    VelocityFile::Write(dir / "pair.vfg", s, 0);
    ASSERT_TRUE(manager.OpenVelScheme(editor, (dir / "pair.vfg").string(), false));
    ASSERT_NE(manager.Velocity(), nullptr);
    const VelocityScheme& running = manager.Velocity()->Scheme();
    EXPECT_EQ(running.channelA, 4);
    EXPECT_EQ(running.channelB, 6);
    EXPECT_EQ(running.d, 2000u);
    EXPECT_EQ(running.bars, 30);
    EXPECT_EQ(manager.VelocityFile(), (dir / "pair.vfg").string());

    // Editing it shows the running scheme; OK runs the edited one.
    DialogRunner::ScopedScript edit("CVelocityDlg", [](QDialog& d) {
        auto& v = static_cast<CVelocityDlg&>(d);
        EXPECT_EQ(v.item<QComboBox>(CVelocityDlg::IDC_SECOND)->currentIndex(), 6);
        // The range of 3000 leaves ample room for 40 bars, so OK raises no question about reducing
        // them.
        v.setItemText(CVelocityDlg::IDC_BARS, "40");
        return DialogRunner::pressOk(v);
    });
    ASSERT_TRUE(manager.EditVelScheme(editor));
    EXPECT_EQ(manager.Velocity()->Scheme().bars, 40);
}

TEST_F(VelocityCommandsTest, ANewSchemeFileHoldsNoChannelsAndTheDefaultRange)
{
    ASSERT_TRUE(manager.NewVelScheme(editor, (dir / "new.vfg").string()));
    // Creating the file starts no measurement; the scheme in it has no channels yet.
    EXPECT_EQ(manager.Velocity(), nullptr);
    const std::vector<std::uint8_t> bytes = TempDir::ReadAll(dir / "new.vfg");
    ASSERT_EQ(bytes.size(), 143u);
    std::int32_t words[5];
    std::memcpy(words, bytes.data() + 96, sizeof words);
    EXPECT_EQ(words[0], -1);
    EXPECT_EQ(words[1], -1);
    EXPECT_EQ(words[2], 6000);
    EXPECT_EQ(words[3], 1000);
    EXPECT_EQ(words[4], 100);
    // The folder "no" does not exist, so the write fails and the command returns false. One
    // recorded error in total also shows that the first creation reported none.
    EXPECT_FALSE(manager.NewVelScheme(editor, (dir / "no" / "new.vfg").string()));
    EXPECT_EQ(fakes.kernel.fileErrors.size(), 1u);
}

} // namespace
