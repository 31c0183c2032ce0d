/*
 * Turns free-form project names into single path components and creates export folders. Cleaning
 * and folder creation are separate: the folder function refuses an unsuitable name instead of
 * repairing it, and reports any failure as an empty text.
 */
#include "pages/liquid_review/export_names.h"

#include <QDir>
#include <QFileInfo>

namespace thlm {

QString safeExportName(const QString& projectName, const QString& fallback)
{
    QString name;
    for (const QChar c : projectName.trimmed())
        name += (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.category() == QChar::Other_Control)
                    ? QLatin1Char('_')
                    : c;
    // One pass can leave a new pair: "...." becomes ".." and only then ".".
    while (name.contains(QLatin1String("..")))
        name.replace(QLatin1String(".."), QLatin1String("."));
    name = name.trimmed();
    // A lone dot would name the directory itself.
    if (name.isEmpty() || name == QLatin1String("."))
        return fallback;
    return name;
}

QString makeExportFolderInside(const QString& directory, const QString& name)
{
    if (directory.isEmpty() || name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name == QLatin1String(".") || name == QLatin1String(".."))
        return QString();
    const QDir parent(directory);
    const QString path = parent.filePath(name);
    // Also succeeds when the folder already exists, which is then reused.
    if (!QDir().mkpath(path))
        return QString();
    // The folder made must sit directly in the chosen one, links resolved.
    const QString made = QFileInfo(path).canonicalFilePath();
    // Canonical paths exist only for existing entries, so this follows the creation. If the name
    // is a link to a folder elsewhere, the parents differ and the result is empty.
    const QString base = QFileInfo(parent.absolutePath()).canonicalFilePath();
    if (made.isEmpty() || base.isEmpty() || QFileInfo(made).dir().canonicalPath() != base)
        return QString();
    return path;
}

QString suggestedExportPath(const QString& directory, const QString& projectName, const QString& suffix)
{
    const QString name = safeExportName(projectName, QString());
    return directory + QLatin1Char('/') + name + suffix;
}

} // namespace thlm
