#include "common/ui/FileDialogFilter.h"

#include <QStringList>

namespace {

// The dialog matches names against the patterns literally: "*.*" would leave out the names
// without a point, which "All files" means to list.
QString Pattern(QString pattern)
{
    pattern = pattern.trimmed();
    return pattern == QStringLiteral("*.*") ? QStringLiteral("*") : pattern;
}

} // namespace

QString FileDialogFilter::ToQt(const std::string& filterUtf8)
{
    const QStringList parts = QString::fromStdString(filterUtf8).split(QLatin1Char('|'));
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString text = parts[i].trimmed();
        QStringList patterns;
        for (const QString& pattern : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts))
            if (!Pattern(pattern).isEmpty())
                patterns << Pattern(pattern);
        if (text.isEmpty() || patterns.isEmpty())
            break;
        // The dialog reads the patterns from the last parentheses of an entry, so the text's
        // own list ("(*.qrd, *.dat)") gives way to the pattern field.
        const int paren = text.indexOf(QLatin1Char('('));
        if (paren > 0)
            text = text.left(paren).trimmed();
        filters << text + " (" + patterns.join(QLatin1Char(' ')) + ")";
    }
    return filters.join(QStringLiteral(";;"));
}
