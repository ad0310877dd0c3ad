#pragma once

#include "tests/main/locsetup/model/LocSetupFakes.h"

#include "main/locsetup/LocSetupServices.h"

#include "SaveRendering.h"
#include "TempDir.h"
#include "main/frame/heads/SorvikStrings.h"
#include "platform/ScriptedPrompt.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QTest>

#include <cstdlib>
#include <string>

// The program around the set-up's dialogs: a kernel of 16 channels, the frame's attenuation
// table, legend and file dialog as fakes, and boxes answered from a script.
struct SetupRig {
    plat::ScriptedPrompt prompt{plat::IDYES};
    FakeSetupKernel kernel{16};
    FakeAttenTable atten;
    FakeLegend legend;
    FakeSetupFiles files;
    LocSetupServices services{sorvikStrings(), prompt, kernel, atten, legend, files};

    std::string LastMessage() const { return prompt.count() ? prompt.questions().back().text : std::string(); }
};

// Shows the widget and saves what it shows as a PNG for a person to look at: into the folder
// named by AE_RENDER_DIR, else into a temporary folder of the test run. Returns the image.
inline QImage RenderPng(QWidget& widget, const std::string& name)
{
    static TempDir fallback;
    widget.show();
    QApplication::processEvents();
    const char* folder = std::getenv("AE_RENDER_DIR");
    const std::filesystem::path path = (folder && *folder ? std::filesystem::path(folder) : fallback.path()) / name;
    SaveRendering(widget, QString::fromStdString(path.string()));
    return QImage(QString::fromStdString(path.string()));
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
