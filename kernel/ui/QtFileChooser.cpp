#include "kernel/ui/QtFileChooser.h"

#include <QFileDialog>
#include <QStringList>

QString QtFileChooser::DialogFilter(const std::string& filterUtf8)
{
    const QStringList parts = QString::fromStdString(filterUtf8).split(QLatin1Char('|'));
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString text = parts[i].trimmed();
        const QString pattern = parts[i + 1].trimmed();
        if (text.isEmpty() || pattern.isEmpty())
            break;
        // The dialog reads the patterns from the parentheses of the text.
        filters << (text.contains(QLatin1Char('(')) ? text : text + " (" + pattern + ")");
    }
    return filters.join(QStringLiteral(";;"));
}

bool QtFileChooser::chooseFile(bool open, const std::string& filterUtf8,
                               const std::string& defaultExtension, std::filesystem::path& path)
{
    QFileDialog dialog(parent_, QString(), QString::fromStdString(path.string()),
                       DialogFilter(filterUtf8));
    dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    QString suffix = QString::fromStdString(defaultExtension);
    suffix.remove(QStringLiteral("*."));
    dialog.setDefaultSuffix(suffix);
    // The caller asks about overwriting itself.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    path = dialog.selectedFiles().front().toStdString();
    return true;
}
