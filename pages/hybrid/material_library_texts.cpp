/*
 * Shortens long lists for message boxes and turns record names into a file name that is never just
 * an extension.
 */
#include "pages/hybrid/material_library_texts.h"

#include <QRegularExpression>

namespace thlm {

QString listWithMore(const QStringList& items)
{
    constexpr int kShown = 12;
    if (items.size() <= kShown)
        return items.join(QLatin1Char('\n'));
    QStringList lines = items.mid(0, kShown);
    // With 15 items, 12 are listed and the last line counts the other 3.
    lines << QStringLiteral("\u2026 and %1 more.").arg(items.size() - kShown);
    return lines.join(QLatin1Char('\n'));
}

QString materialLibraryFileName(const QStringList& recordNames)
{
    const QString fallback = QStringLiteral("material library");
    QString name = recordNames.size() == 1 ? recordNames.front() : fallback;
    static const QRegularExpression outside(QStringLiteral("[^A-Za-z0-9 ._-]+"));
    name = name.replace(outside, QStringLiteral("_")).simplified();
    if (name.isEmpty())
        name = fallback;
    // Cut before the extension is added, so the result has at most 65 characters.
    if (name.size() > 60)
        name.truncate(60);
    return name + QStringLiteral(".json");
}

} // namespace thlm
