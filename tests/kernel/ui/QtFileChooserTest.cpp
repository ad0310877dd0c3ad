// The desktop's file dialog as the operator meets it when several files are to be picked at
// once: it starts in the given folder, lists the files of the filter and hands back every
// file selected.
#include "SaveRendering.h"
#include "TempDir.h"
#include "kernel/ui/QtFileChooser.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs `operate` on the file dialog once it shows.
void WhenDialogShows(const std::function<void(QFileDialog&)>& operate)
{
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, operate] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        operate(*dialog);
    });
    poll->start();
}

TEST(QtFileChooser, SeveralFilesAreSelectedAtOnce)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs the X server";
    TempDir dir;
    for (const char* name : {"a.qrd", "b.qrd", "c.osc"})
        TempDir::WriteAll(dir / name, {1, 2, 3});
    bool multiple = false;
    QString folder;
    WhenDialogShows([&](QFileDialog& dialog) {
        multiple = dialog.fileMode() == QFileDialog::ExistingFiles;
        folder = dialog.directory().absolutePath();
        auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        name->setText("\"a.qrd\" \"b.qrd\"");
        SaveRendering(dialog, RenderPath("r24y-choose-files.png"));
        QMetaObject::invokeMethod(&dialog, "accept");  // the Open button
    });
    QtFileChooser chooser;
    std::vector<std::filesystem::path> paths;
    ASSERT_TRUE(chooser.chooseFiles("Orvane data (*.qrd)|*.qrd|All files ( *.* )|*.*||", "qrd", dir.path(), paths));
    EXPECT_TRUE(multiple);
    EXPECT_EQ(folder.toStdString(), dir.path().string());
    EXPECT_EQ(paths, (std::vector<std::filesystem::path>{dir / "a.qrd", dir / "b.qrd"}));
}

TEST(QtFileChooser, CancellingTheSeveralFilesDialogChoosesNone)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs the X server";
    TempDir dir;
    WhenDialogShows([](QFileDialog& dialog) { dialog.reject(); });
    QtFileChooser chooser;
    std::vector<std::filesystem::path> paths{dir / "kept"};
    EXPECT_FALSE(chooser.chooseFiles("Orvane data (*.qrd)|*.qrd||", "qrd", dir.path(), paths));
    EXPECT_EQ(paths.size(), 1u) << "nothing changes on cancel";
}

} // namespace
