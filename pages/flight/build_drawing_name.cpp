#include "pages/flight/build_drawing_name.h"

#include <QRegularExpression>

namespace thlm {

QString buildDrawingFileName(const QString& projectName)
{
    QString base = projectName.trimmed();
    if (base.isEmpty())
        base = QStringLiteral("vehicle");
    static const QRegularExpression others(QStringLiteral("[^A-Za-z0-9_-]+"));
    base.replace(others, QStringLiteral("_"));
    return base + QStringLiteral("_build_drawings.dxf");
}

} // namespace thlm
