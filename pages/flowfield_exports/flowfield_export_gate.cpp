/*
 * Decides by name which exports count as pictures and supplies the texts shown when an export is
 * refused.
 */
#include "pages/flowfield_exports/flowfield_export_gate.h"

namespace thlm {

bool flowfieldExportIsPicture(const QString& what)
{
    // The words match anywhere in the name, so "Frame sequence" passes through "frame".
    return what.contains(QStringLiteral("PNG"), Qt::CaseInsensitive) ||
           what.contains(QStringLiteral("image"), Qt::CaseInsensitive) ||
           what.contains(QStringLiteral("frame"), Qt::CaseInsensitive);
}

QString flowfieldExportNoFlowfieldText()
{
    return QStringLiteral("Generate a valid flowfield before exporting.");
}

QString flowfieldExportTransientRefusalText()
{
    return QStringLiteral("Transient raw field CSV export is not complete in this build. Use transient PNG/frame-sequence "
                          "export for the displayed saved frames.");
}

}  // namespace thlm
