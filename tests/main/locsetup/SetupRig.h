#pragma once

#include "tests/main/locsetup/model/LocSetupFakes.h"

#include "main/locsetup/LocSetupEnvironment.h"
#include "main/locsetup/model/LocConfigStore.h"
#include "main/locsetup/model/LocSetupModel.h"
#include "main/locsetup/model/LocSetupPrompt.h"

#include "Renderings.h"
#include "TempDir.h"
#include "main/datafiles/SorvikStrings.h"
#include "platform/ScriptedPrompt.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QTest>

#include <filesystem>
#include <string>

// The program around the set-up's dialogs: a kernel of 16 channels, the frame's attenuation
// table, legend, file and colour dialogs as fakes, and boxes answered from a script.
struct SetupRig {
    plat::ScriptedPrompt prompt{plat::IDYES};
    FakeLocSetupKernel kernel{16};
    FakeAttenTable atten;
    FakeLegend legend;
    FakeLocSetupHost host;
    LocSetupEnvironment env{kernel, host, sorvikStrings(), prompt, &atten, nullptr, &legend};

    std::string LastMessage() const { return prompt.count() ? prompt.questions().back().text : std::string(); }

    // Saves a scheme of two linear groups, "North" and "South" on channels 1 and 2, with a
    // legend of cluster length 330, as the set-up's Save does.
    bool SaveTwoLinearGroups(const std::filesystem::path& file)
    {
        LocSetupModel model(sorvikStrings(), 1, 0, {}, ClusterMapSettings{});
        model.SetChannelCount(16);
        for (const char* name : {"North", "South"}) {
            model.AddGroup();
            TAG_LOC_GROUP& g = model.Group(model.GroupCount() - 1);
            g.Name = name;
            g.LengthMm = 2000;
            g.Sensors = {{0, 0, 0, 0, 0}, {1, 0, 2000, 0, 0}};
            g.SensorCount = 2;
        }
        model.Legend().cellWidth = 330;
        const LocSetupPrompt messages(sorvikStrings(), prompt);
        LocConfigStore store(messages, kernel, host, nullptr);
        host.files.push_back(file);
        return store.Save(model);
    }
};

// Shows the widget and saves what it shows for a person to look at (Renderings); returns the
// picture.
inline QImage RenderPng(QWidget& widget, const std::string& name)
{
    Renderings::Save(widget, name);
    QImage image(widget.size(), QImage::Format_ARGB32);
    widget.render(&image);
    return image;
}

// The operator types into an edit: its text replaced key by key.
inline void Type(QLineEdit* edit, const std::string& text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, QString::fromStdString(text));
}

// The operator picks an entry of a drop-down list.
inline void Choose(QComboBox* combo, int index)
{
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}
