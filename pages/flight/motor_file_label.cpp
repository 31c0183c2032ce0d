#include "pages/flight/motor_file_label.h"

#include "motors/catalog/catalog_records.h"

namespace thlm {

QString motorFileLabelText(const MotorFileData& file)
{
    QString text = motorFileSummary(file);
    if (!file.source.provider.isEmpty())
        text += QStringLiteral(" — %1 %2 from %3, %4")
                    .arg(file.source.manufacturer, file.source.designation, catalogProviderName(),
                         catalogLicenseText(file.source.license));
    else if (!file.fileName.isEmpty())
        text += QStringLiteral(" (") + file.fileName + QStringLiteral(")");
    return text;
}

QString motorFileLabelOrNone(const MotorFileData& file, bool sustainer)
{
    if (file.timeS.empty())
        return sustainer ? QStringLiteral("No sustainer motor chosen.") : QStringLiteral("No motor file chosen.");
    return motorFileLabelText(file);
}

}  // namespace thlm
