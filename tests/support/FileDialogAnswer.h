#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

// The operator's answer to a file dialog: the path typed into its file name box, then its Open
// or Save button. QFileDialog::selectFile is no such answer: once the dialog is active, its file
// name box has the keyboard focus, and selectFile leaves a focused box as it is (it never
// overwrites what the operator is typing). Whether the dialog is already active when a test
// answers depends on how fast the build reaches the dialog's event loop, so selectFile answers
// were taken in the slower sanitizer build and lost in the release build: Open found no file
// and stayed open, Save took the name it had proposed. Fails, saying why, when the dialog does
// not take the path or stays open.
inline ::testing::AssertionResult NameInFileDialog(QFileDialog& dialog, const std::filesystem::path& path)
{
    auto* box = dialog.findChild<QLineEdit*>("fileNameEdit");
    auto* buttons = dialog.findChild<QDialogButtonBox*>("buttonBox");
    if (box == nullptr || buttons == nullptr)
        return ::testing::AssertionFailure() << "the file dialog has no file name box or no buttons";
    QAbstractButton* confirm = nullptr;
    for (QAbstractButton* button : buttons->buttons())
        if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
            confirm = button;
    if (confirm == nullptr)
        return ::testing::AssertionFailure() << "the file dialog has no Open or Save button";

    const QString wanted = QDir::cleanPath(QString::fromStdString(path.string()));
    // A file picked in the list counts before the box: typing a name replaces that pick.
    if (auto* list = dialog.findChild<QAbstractItemView*>("listView"); list != nullptr && list->selectionModel())
        list->selectionModel()->clearSelection();
    box->setText(wanted);
    const auto takes = [&] {
        const QStringList files = dialog.selectedFiles();
        return files.size() == 1 && QDir::cleanPath(files.front()) == wanted && confirm->isEnabled();
    };
    if (!QTest::qWaitFor(takes, 5000))
        return ::testing::AssertionFailure()
               << "the file dialog takes " << dialog.selectedFiles().join(", ").toStdString() << " for "
               << wanted.toStdString() << (confirm->isEnabled() ? "" : ", its button disabled");
    QTest::mouseClick(confirm, Qt::LeftButton);
    if (dialog.isVisible())
        return ::testing::AssertionFailure() << "the file dialog stayed open after " << wanted.toStdString();
    return ::testing::AssertionSuccess();
}
