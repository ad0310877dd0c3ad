/*
 * Drives the channel and sensor selection dialogs as an operator would and checks what they hand
 * back. A test fills a dialog's public members, calls initDialog so that the lists show them,
 * moves rows through Move and ends with DialogRunner::pressOk, after which the same members hold
 * the result. The kernel, prompt and environment come from SetupRig and are built anew for each
 * test. Channels count from 0 in the records and from 1 in the lists, so channel 7 is row "8".
 */
#include "SetupRig.h"

#include "main/locsetup/CSelectChanDlg.h"
#include "main/locsetup/CSensorSelectDlg.h"
#include "main/locsetup/CSensorSetupDlg.h"

#include "common/ui/DialogRunner.h"
#include "ListRows.h"

#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

template <typename Record>
std::vector<std::int32_t> ChannelsOf(const std::vector<Record>& records)
{
    std::vector<std::int32_t> channels;
    for (const Record& r : records)
        channels.push_back(r.channel);
    return channels;
}

// Highlights the rows showing these names and clicks the button.
void Move(DialogBase& dialog, QListWidget* list, std::initializer_list<const char*> names, int button)
{
    // Rows still highlighted from before would be moved along with the named ones. With no names,
    // nothing stays highlighted, which plays a press without a selection.
    list->clearSelection();
    for (const char* name : names)
        for (QListWidgetItem* item : list->findItems(name, Qt::MatchExactly))
            item->setSelected(true);
    QTest::mouseClick(dialog.item<QPushButton>(button), Qt::LeftButton);
}

struct Selection : testing::Test, SetupRig {};

TEST_F(Selection, SpatialChannelsComeBackSortedAndSensorsAsMoved)
{
    CSelectChanDlg spatial(env);
    CSensorSelectDlg planar(env);
    // The last field repeats the channel number, so a record can be recognised after its trip
    // through the lists.
    for (std::int32_t c : {7, 2, 5, 9}) {
        spatial.m_lists.available.push_back({c, 0, 0, 0, 0, std::uint32_t(c)});
        planar.m_lists.available.push_back({c, 0, 0, 0, std::uint32_t(c)});
    }
    for (CChannelPickDlg* d : {static_cast<CChannelPickDlg*>(&spatial), static_cast<CChannelPickDlg*>(&planar)}) {
        d->initDialog();
        d->show();
        EXPECT_EQ(d->windowTitle().toStdString(), "Select channels");
        // Names compare as text, so "10" comes before "3".
        EXPECT_EQ(ListRows(d->List(false)), (std::vector<std::string>{"10", "3", "6", "8"})); // sorted by name
        // 7, then 2, then 5 are moved one at a time.
        for (const char* name : {"8", "3", "6"})
            Move(*d, d->List(false), {name}, CChannelPickDlg::IDC_ADD);
        Move(*d, d->List(false), {}, CChannelPickDlg::IDC_ADD); // nothing highlighted: nothing moves
        EXPECT_EQ(d->List(true)->count(), 3);
        EXPECT_EQ(d->List(false)->count(), 1);
        ASSERT_EQ(DialogRunner::pressOk(*d), plat::IDOK);
    }
    // Moved in the order 7, 2, 5, the spatial records come back by ascending channel, while the
    // planar ones below keep the order of the moves.
    EXPECT_EQ(ChannelsOf(spatial.m_lists.selected), (std::vector<std::int32_t>{2, 5, 7}));
    EXPECT_EQ(spatial.m_lists.selected[0].colour, 2u); // the records leave as they came
    EXPECT_EQ(ChannelsOf(planar.m_lists.selected), (std::vector<std::int32_t>{7, 2, 5}));
    RenderPng(spatial, "locsetup-selectchan");
}

TEST_F(Selection, ChannelsOfTwoLinesAreRefusedByAnOlderController)
{
    kernel.lineSize = 8;
    for (std::uint32_t version : {0x01006201u, 0x01006202u}) {
        kernel.controllerVersion = version;
        CSelectChanDlg dialog(env);
        dialog.m_lists.selected = {{1, 0, 0, 0, 0, 0}, {12, 0, 0, 0, 0, 0}};
        dialog.initDialog();
        const std::size_t asked = prompt.count();
        const int result = DialogRunner::pressOk(dialog);
        if (version == 0x01006201u) {
            EXPECT_NE(result, plat::IDOK);
            ASSERT_EQ(prompt.count(), asked + 1);
            EXPECT_EQ(LastMessage(), "Channels from different lines can not be used in one location group!");
            EXPECT_EQ(prompt.questions().back().caption, "Input Error");
        } else {
            EXPECT_EQ(result, plat::IDOK);
            EXPECT_EQ(prompt.count(), asked);
        }
    }
    // The sensor lists of the scheme dialogs are checked only on systems of type 0 and 1.
    kernel.controllerVersion = 0x01006201u;
    kernel.systemType = 2;
    CSensorSelectDlg sensors(env);
    sensors.m_lists.selected = {{1, 0, 0, 0, 0}, {12, 0, 0, 0, 0}};
    sensors.initDialog();
    EXPECT_EQ(DialogRunner::pressOk(sensors), plat::IDOK);
}

TEST_F(Selection, SensorsAreCountedPerChannelAndKeepTheirPositions)
{
    CSensorSetupDlg dialog(env);
    dialog.m_schemeType = LOC_PLANE;
    dialog.m_channelCount = 16;
    dialog.m_sensorCount = 3;
    // Channel 3 appears twice, with kinds 0 and 1, and shows as one row "4(2)"; channel 5 has one
    // sensor and shows without a count.
    dialog.m_sensors = {{3, 0, 10, 11, 0}, {3, 1, 20, 21, 0}, {5, 0, 30, 31, 0}};
    ASSERT_TRUE(dialog.initDialog());
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Including or excluding sensors from group");
    EXPECT_EQ(ListRows(dialog.List(true)), (std::vector<std::string>{"4(2)", "6"}));
    EXPECT_EQ(dialog.item<QGroupBox>(CSensorSetupDlg::IDC_TYPE_GROUP)->title().toStdString(), "Antenna type");
    EXPECT_EQ(dialog.itemText(CSensorSetupDlg::IDC_SECOND_TYPE), "Rectangular");
    RenderPng(dialog, "locsetup-sensorsetup");
    ASSERT_EQ(DialogRunner::pressOk(dialog), plat::IDOK);
    ASSERT_EQ(dialog.m_sensors.size(), 3u);
    // The list shows counts and no positions, yet the positions of untouched sensors must survive
    // OK.
    EXPECT_EQ(dialog.m_sensors[1].x, 20);
    EXPECT_EQ(dialog.m_sensors[2].y, 31);
    EXPECT_EQ(dialog.m_sensorCount, 3u);
}

TEST_F(Selection, EachPressAddsOrTakesOneSensorOnTheHighlightedChannels)
{
    CSensorSetupDlg dialog(env);
    dialog.m_schemeType = LOC_LINEAR;
    dialog.m_channelCount = 8;
    dialog.m_sensorCount = 1;
    dialog.m_sensors = {{3, 0, 10, 11, 0}};
    ASSERT_TRUE(dialog.initDialog());
    // isVisible is false for a child of a hidden dialog, so the check below means something once
    // the dialog is shown.
    dialog.show();
    EXPECT_FALSE(dialog.item(CSensorSetupDlg::IDC_TYPE_GROUP)->isVisible()); // a line has no antenna
    for (int press = 0; press < 3; ++press)
        Move(dialog, dialog.List(false), {"2"}, CSensorSetupDlg::IDC_ADD);
    EXPECT_EQ(ListRows(dialog.List(true)), (std::vector<std::string>{"2(3)", "4"}));
    Move(dialog, dialog.List(true), {"4"}, CSensorSetupDlg::IDC_REMOVE);
    QTest::mouseClick(dialog.item<QPushButton>(CSensorSetupDlg::IDC_ADD_ALL), Qt::LeftButton);
    ASSERT_EQ(DialogRunner::pressOk(dialog), plat::IDOK);
    // Three presses leave three sensors on channel 1, Remove takes the one on channel 3, and Add
    // All then puts one more on each of the 8 channels: 3 + 0 + 8 = 11.
    EXPECT_EQ(dialog.m_sensorCount, 3u + 8u);
    // By channel the result runs 0, then four times 1 at indexes 1 to 4, then 2 at 5 and 3 at 6.
    // Index 2 is thus the second sensor of channel 1, and kind numbers a channel's sensors from 0.
    EXPECT_EQ(dialog.m_sensors[2].channel, 1);
    EXPECT_EQ(dialog.m_sensors[2].kind, 1);
    EXPECT_EQ(dialog.m_sensors[6].channel, 3);
    EXPECT_EQ(dialog.m_sensors[6].x, 10); // channel 3's sensor back in its old place
}

TEST_F(Selection, APictureSwitchedToThreeDimensionsGetsSpatialRecordsAndDropsUnknownChannels)
{
    CSensorSetupDlg dialog(env);
    dialog.m_schemeType = LOC_PICTURE;
    dialog.m_channelCount = 4;
    dialog.m_sensorCount = 6;
    dialog.m_sensors = {{1, 0, 10, 11, 0}, {2, 0, 20, 21, 0}, {5, 0, 50, 51, 0},
                        {8, 0, 80, 81, 0}, {0, 0, 1, 1, 0},   {3, 0, 30, 31, 0}};
    ASSERT_TRUE(dialog.initDialog());
    // The count table spans six: channel 5 is shown, channel 8 lies beyond it.
    EXPECT_EQ(ListRows(dialog.List(true)), (std::vector<std::string>{"1", "2", "3", "4", "6"}));
    EXPECT_EQ(dialog.itemText(CSensorSetupDlg::IDC_SECOND_TYPE), "3Dimensional");
    dialog.checkItem(CSensorSetupDlg::IDC_SECOND_TYPE, true);
    ASSERT_EQ(DialogRunner::pressOk(dialog), plat::IDOK);
    EXPECT_TRUE(dialog.m_sensors.empty());
    ASSERT_EQ(dialog.m_sensors3D.size(), 4u); // channels 5 and 8 lie beyond the system's four
    EXPECT_EQ(dialog.m_sensors3D[3].channel, 3);
    // The planar record of channel 3 had x 30; the position is not carried into the spatial
    // record.
    EXPECT_EQ(dialog.m_sensors3D[3].x, 0);
    EXPECT_EQ(dialog.m_sensorCount, 4u);
    EXPECT_EQ(dialog.m_secondType, 1);
}

} // namespace
