/*
 * Runs the desktop's file dialog, either for one file to open or save or for several files to
 * open. Both functions build a fresh dialog from the caller's filter and start path, set its mode
 * and default suffix, fit its columns and then block until the operator answers. The caller's
 * output is written only after an accepted dialog with a selection; on false it keeps its former
 * value.
 */
#include "kernel/ui/QtFileChooser.h"

#include "common/ui/FileDialogColumns.h"
#include "common/ui/FileDialogFilter.h"

#include <QFileDialog>

namespace {

// "*.qrd" and "qrd" name the same default extension.
void SetDefaultSuffix(QFileDialog& dialog, const std::string& defaultExtension)
{
    QString suffix = QString::fromStdString(defaultExtension);
    // remove() takes out each "*." it finds, so "*.qrd" becomes "qrd"; an empty extension leaves
    // no suffix to append.
    suffix.remove(QStringLiteral("*."));
    dialog.setDefaultSuffix(suffix);
}

} // namespace

bool QtFileChooser::chooseFile(bool open, const std::string& filterUtf8,
                               const std::string& defaultExtension, std::filesystem::path& path)
{
    QFileDialog dialog(parent_, QString(), QString::fromStdString(path.string()),
                       FileDialogFilter::ToQt(filterUtf8));
    dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // ExistingFile refuses a name that is not on disk, while AnyFile lets a save name a new file.
    dialog.setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    SetDefaultSuffix(dialog, defaultExtension);
    // The caller asks about overwriting itself.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    file_dialog_columns::Fit(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    path = dialog.selectedFiles().front().toStdString();
    return true;
}

bool QtFileChooser::chooseFiles(const std::string& filterUtf8, const std::string& defaultExtension,
                                const std::filesystem::path& start, std::vector<std::filesystem::path>& paths)
{
    // The desktop's open dialog with several files selectable at once.
    QFileDialog dialog(parent_, QString(), QString::fromStdString(start.string()), FileDialogFilter::ToQt(filterUtf8));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    SetDefaultSuffix(dialog, defaultExtension);
    file_dialog_columns::Fit(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    paths.clear();
    for (const QString& file : dialog.selectedFiles())
        paths.emplace_back(file.toStdString());
    return true;
}
