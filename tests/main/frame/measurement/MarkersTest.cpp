/*
 * Drives the marker list against a host that records what reaches the kernel and the windows.
 * Inserting a marker places it there first and then asks for its text, and an accepted text is
 * recorded under the marker's number. A scoped script answers the dialog in place of a user, so it
 * has to exist before OnInsertMarker is called. The last test shows the dialog itself and types
 * into it.
 */
#include "main/frame/measurement/CMarkerList.h"
#include "main/frame/measurement/CMarkerTextDlg.h"
#include "main/frame/measurement/IMarkerHost.h"

#include "common/ui/DialogRunner.h"
#include "main/datafiles/SorvikStrings.h"

#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>
#include "SaveRendering.h"

namespace {

// The kernel's marker records and the windows, recorded; the text dialog runs for real.
class MarkerHost : public IMarkerHost {
public:
    // With 0 the list drops program texts; the tests use 1 for a running system.
    int state = 1;
    // The seconds handed back for each inserted marker; they come out again in the dialog's
    // caption and in windowMarkers.
    std::int32_t now = 125;
    std::vector<std::uint32_t> timeMarkers;
    std::vector<std::pair<std::string, std::uint32_t>> textRecords;
    std::vector<std::int32_t> windowMarkers;

    int GetSystemState() override { return state; }
    std::int32_t InsertTimeMarker(std::uint32_t n) override
    {
        timeMarkers.push_back(n);
        return now;
    }
    void InsertMarkerText(const std::string& text, std::uint32_t n) override { textRecords.emplace_back(text, n); }
    void AddTimeMarkerToWindows(std::int32_t s) override { windowMarkers.push_back(s); }
    // A result other than 1 becomes nullopt, which keeps a cancelled dialog apart from one
    // accepted with an empty text.
    std::optional<std::string> AskMarkerText(std::int32_t seconds) override
    {
        CMarkerTextDlg dialog(sorvikStrings());
        dialog.seconds = seconds;
        if (DialogRunner::run(dialog) != 1)
            return std::nullopt;
        return dialog.markerText;
    }
};

TEST(Markers, AMarkerAt125SecondsCaptionsItsDialogAndStoresItsText)
{
    MarkerHost host;
    CMarkerList markers(host);
    std::string caption;
    // The script runs while the dialog is open, so the caption is read and the text filled in
    // before OK ends it.
    DialogRunner::ScopedScript script("CMarkerTextDlg", [&](QDialog& dialog) {
        caption = dialog.windowTitle().toStdString();
        auto& base = static_cast<DialogBase&>(dialog);
        base.item<QPlainTextEdit>(CMarkerTextDlg::IDC_TEXT)->setPlainText("valve opened");
        return DialogRunner::pressOk(dialog);
    });
    markers.OnInsertMarker();
    EXPECT_EQ(caption, "Text message 125'' marker");
    // Numbers start at 0, and the text record further down carries the same number as its time
    // marker.
    EXPECT_EQ(host.timeMarkers, std::vector<std::uint32_t>{0});
    EXPECT_EQ(host.windowMarkers, std::vector<std::int32_t>{125});
    ASSERT_EQ(host.textRecords.size(), 1u);
    EXPECT_EQ(host.textRecords[0].first, "valve opened");
    EXPECT_EQ(host.textRecords[0].second, 0u);
    EXPECT_EQ(markers.GetMarkerText(0), "valve opened");
    // Only marker 0 exists here; asking for a number past the end gives an empty text.
    EXPECT_EQ(markers.GetMarkerText(1), "");
}

TEST(Markers, CancellingKeepsTheMarkerWithoutText)
{
    MarkerHost host;
    CMarkerList markers(host);
    DialogRunner::ScopedScript script("CMarkerTextDlg", [](QDialog& d) { return DialogRunner::pressCancel(d); });
    markers.OnInsertMarker();
    markers.OnInsertMarker();
    // Cancel drops the text alone. The first marker still counts, so the second one gets number 1.
    EXPECT_EQ(host.timeMarkers, (std::vector<std::uint32_t>{0, 1}));
    EXPECT_EQ(host.windowMarkers.size(), 2u);
    EXPECT_TRUE(host.textRecords.empty());
    EXPECT_EQ(markers.Count(), 2u);
}

TEST(Markers, ProgramTextsNeedARunningSystemAndAText)
{
    MarkerHost host;
    CMarkerList markers(host);
    // The two conditions are tried one at a time: a text without a running system, then a running
    // system without a text. Neither call uses up a number, so the accepted text gets number 0.
    host.state = 0;
    markers.InsertMarkerText("calibration");
    host.state = 1;
    markers.InsertMarkerText("");
    EXPECT_EQ(markers.Count(), 0u);
    markers.InsertMarkerText("calibration");
    EXPECT_EQ(markers.GetMarkerText(0), "calibration");
    // Two toggles lead back to the initial setting, which is to show the markers, and leave the
    // stored texts alone.
    markers.ToggleShowTimeMarkers();
    markers.ToggleShowTimeMarkers();
    EXPECT_TRUE(markers.ShowTimeMarkers());
    EXPECT_EQ(markers.GetMarkerText(0), "calibration");
}

TEST(Markers, TheTextDialogTakes67CharactersAndNoMore)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs the X server";
    CMarkerTextDlg dialog(sorvikStrings());
    dialog.seconds = 125;
    dialog.initDialog();
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto* edit = dialog.item<QPlainTextEdit>(CMarkerTextDlg::IDC_TEXT);
    edit->setFocus();
    // One key more than the limit: the 68th character is dropped, and OK still accepts the 67 that
    // fit.
    QTest::keyClicks(edit, QString(68, 'a'));
    dialog.grab().save(RenderPath("measure-marker.png"));
    EXPECT_EQ(edit->toPlainText().size(), 67);
    EXPECT_EQ(dialog.windowTitle(), "Text message 125'' marker");
    EXPECT_EQ(DialogRunner::pressOk(dialog), 1);
    EXPECT_EQ(dialog.markerText, std::string(67, 'a'));
}

} // namespace
