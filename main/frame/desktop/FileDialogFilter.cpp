/*
 * Pairs the pieces between the bars two by two, which makes "A|*.a||" into "A (*.a)".
 */
#include "main/frame/desktop/FileDialogFilter.h"

#include <QStringList>

QString FileDialogFilter(const std::string& filter)
{
    const QStringList parts = QString::fromStdString(filter).split(QLatin1Char('|'));
    QStringList entries;
    // The closing double bar leaves two empty pieces, and that empty pair ends the loop.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString text = parts[i].trimmed();
        const QString pattern = parts[i + 1].trimmed();
        if (text.isEmpty() || pattern.isEmpty())
            break;
        // The dialog reads the patterns from the parentheses of the text.
        entries << (text.contains(QLatin1Char('(')) ? text : text + " (" + pattern + ")");
    }
    return entries.join(QStringLiteral(";;"));
}
