/*
 * Builds the input for a channel sheet, opens the sheet on a chosen page and gives short access to
 * its pages, rows, cells and controls. A test calls Channels() first, alters single fields of
 * input and then calls Open(), which creates a new sheet from it; later changes go through
 * sheet->Data(). Questions go to the scripted prompt and beeps to a counter, so both can be
 * checked without an operator.
 */
#pragma once

#include "kernel/hardware/ISettingsUi.h"
#include "kernel/settings/channels/CGenChanSetupMod.h"
#include "kernel/settings/channels/ChannelList.h"
#include "kernel/settings/channels/ChannelPageBase.h"
#include "platform/ScriptedPrompt.h"
#include "ActivateWindow.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>
#include "SaveRendering.h"

// A sheet over channels whose ADC step is 1 uV against a base value of 1000 nV (a threshold of
// n units is 20 log10(n) dB above the gain), with the hardware power on.
class SheetFixture : public ::testing::Test {
protected:
    // May be called again within a test: records, limits and channel names are rebuilt from
    // scratch, while fields not set here, such as mode and inverseOption, keep their values.
    void Channels(int count, std::uint16_t systemType = 1)
    {
        input.caption = "Channel settings";
        input.systemType = systemType;
        input.baseValue = 1000;
        input.powerOn = true;
        input.records.assign(static_cast<std::size_t>(count), TAG_CHANNEL_CFG{});
        input.limits.assign(static_cast<std::size_t>(count), Limits());
        input.channelNames.clear();
        for (int i = 0; i < count; ++i) {
            TAG_CHANNEL_CFG& r = input.records[static_cast<std::size_t>(i)];
            r.channel = i;
            // Gives 0x0000FF, 0x00FF00 and 0xFF0000 in turn and starts over with channel 3.
            r.colour = 0x0000FF << (8 * (i % 3));
            r.enabled = 1;
            r.shown = 1;
            r.highPass = 30;
            r.lowPass = 500;
            r.gain = 40;
            r.adcStep = 1.0f;
            r.threshold = 100;
            r.sceto = 100;
            r.rtto = 700;
            r.deadTime = 500;
            r.maxDuration = 10000;
            r.boardKind = systemType;
            r.moduleNumber = static_cast<std::uint16_t>(i + 1);
            for (int k = 0; k < 2; ++k) {
                r.osc[k].input = k;
                r.osc[k].group = 1;
                // Rate, samples and duration have to agree: 2000 samples at 1000 kHz last 2000 us.
                r.osc[k].rateKHz = 1000;
                r.osc[k].samples = 2000;
                r.osc[k].durationUs = 2000;
                r.osc[k].thresholdAdc = 100;
            }
            r.calibr.stepNumerator = 1;
            r.calibr.stepFactor = 0.1f;
            r.calibr.amplitude = 20;
            r.calibr.periodDivisor = 1;
            for (TAG_PARAM_CFG& p : r.param) {
                p.gain = 1;
                p.rateCode = 1;
                p.k1 = 1;
            }
            input.channelNames.push_back(std::to_string(i + 1));
        }
    }

    static CHardModule::Limits Limits()
    {
        CHardModule::Limits l{};
        l.thresholdMin = 1;
        l.thresholdMax = 8191;
        l.gainMin = -14;
        l.gainMax = 60;
        // The counts must match the entries copied below; what is not set stays zero from the
        // initialiser.
        l.highPassCount = 4;
        l.lowPassCount = 4;
        const std::int32_t hp[4] = {30, 50, 100, 150};
        const std::int32_t lp[4] = {500, 350, 250, 100};
        std::copy(hp, hp + 4, l.highPass);
        std::copy(lp, lp + 4, l.lowPass);
        const std::int32_t osc[8] = {1000, 4000, 25, 1000, 0, 5, 0, 2000};
        std::copy(osc, osc + 8, l.oscLimits);
        const std::int32_t par[4] = {1, 50, 0, 3};
        std::copy(par, par + 4, l.capability3);
        return l;
    }

    void Open(int page, bool activate = false)
    {
        input.startPage = page;
        sheet = std::make_unique<CGenChanSetupMod>(input, &prompt);
        // Set before initDialog() so that a beep during set-up is counted too.
        sheet->beep = [this] { ++beeps; };
        sheet->initDialog();
        if (activate) {
            // ASSERT_TRUE leaves only Open(), so after a failed activation the test itself goes
            // on.
            ASSERT_TRUE(ActivateForTest(*sheet));
        }
    }

    template <typename T>
    T* Page(int index) const
    {
        // The cast is unchecked: the caller must name the class that stands at index, which for 3
        // depends on systemType.
        return static_cast<T*>(sheet->Page(index));
    }

    // Selects exactly these rows of a page's list, as the operator's clicks would.
    static void Select(ChannelPageBase* page, const std::vector<int>& rows)
    {
        ChannelList* list = page->List();
        list->clearSelection();
        // The rows must exist, as topLevelItem() returns null past the end.
        for (int r : rows)
            list->topLevelItem(r)->setSelected(true);
    }

    static std::string Cell(ChannelPageBase* page, int row, int column)
    {
        return page->List()->topLevelItem(row)->text(column).toStdString();
    }

    template <typename T = QLineEdit>
    static T* Control(ChannelPageBase* page, int id)
    {
        return page->item<T>(id);
    }

    // Writes the sheet with its active page to a picture for a look by eye.
    void Grab(const std::string& name) const
    {
        sheet->grab().save(RenderPath(QString::fromStdString("chansheet-" + name + ".png")));
    }

    ISettingsUi::ChannelSheet input;
    plat::ScriptedPrompt prompt;
    // Declared after prompt, whose address it is given, so that it is destroyed first.
    std::unique_ptr<CGenChanSetupMod> sheet;
    int beeps = 0;
};
