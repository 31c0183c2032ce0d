/*
 * Turns a project file's raw warnings into the window's text: each is tried against the solid
 * prefix, then the hybrid one, and shown unchanged when neither matches.
 */
#include "app/window/opened_project_texts.h"

#include "pages/hybrid/hybrid_input_texts.h"
#include "pages/solid/solid_input_texts.h"

#include <QStringList>

namespace thlm {

namespace {

// An empty return means that the prefix did not match; a match is never empty, because its text
// begins with the prefix.
QString forPage(const QString& warning, const QString& prefix, QString (*inPageWords)(const QString&))
{
    if (!warning.startsWith(prefix))
        return {};
    QString text = prefix + inPageWords(warning.mid(prefix.size()));
    // The ending is tested on the reworded text, so the hint depends on the page's wording keeping
    // that ending.
    if (text.endsWith(QLatin1String("must be a number")))
        text += QStringLiteral("; its field is left empty: type a value there before solving.");
    return text;
}

} // namespace

QString openedProjectWarningText(const QList<QString>& warnings, bool saveAsNew)
{
    QStringList shown;
    for (const QString& w : warnings) {
        QString text = forPage(w, QStringLiteral("Solid motor input not used: "), solidMessageForPage);
        if (text.isEmpty())
            text = forPage(w, QStringLiteral("Hybrid motor input not used: "), hybridMessageForPage);
        shown << (text.isEmpty() ? w : text);
    }
    QString kept = QStringLiteral("Every other input was read from the file as saved.");
    if (saveAsNew)
        kept += QStringLiteral(" Save asks for a new file name, so the opened file keeps what was not used.");
    shown << kept;
    return shown.join(QStringLiteral("\n\n"));
}

} // namespace thlm
