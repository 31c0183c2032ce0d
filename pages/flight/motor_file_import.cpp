#include "pages/flight/motor_file_import.h"

#include "motors/files/motor_file_reader.h"

#include <QFile>
#include <QFileInfo>

namespace thlm {

QString motorFileFormatOf(const QString& path)
{
    return path.endsWith(QStringLiteral(".rse"), Qt::CaseInsensitive) ? QStringLiteral("rse") : QStringLiteral("eng");
}

MotorFileImport readMotorFileForImport(const QString& path)
{
    MotorFileImport import;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        import.error = QStringLiteral("Could not open ") + path;
        return import;
    }
    if (file.size() > kMotorImportMaxBytes) {
        import.error = QStringLiteral("Could not import %1: the file is larger than 16 MiB, far beyond any motor file.")
                           .arg(path);
        return import;
    }
    // Read one byte past the cap, so that a file still growing cannot slip a larger text past it.
    const QByteArray bytes = file.read(kMotorImportMaxBytes + 1);
    if (bytes.size() > kMotorImportMaxBytes) {
        import.error = QStringLiteral("Could not import %1: the file is larger than 16 MiB, far beyond any motor file.")
                           .arg(path);
        return import;
    }
    QStringList problems;
    import.motors = readMotorFile(QString::fromUtf8(bytes), motorFileFormatOf(path), QFileInfo(path).fileName(), problems);
    if (import.motors.empty()) {
        if (problems.isEmpty())
            problems.append(QStringLiteral("The file holds no motor."));
        import.error = QStringLiteral("No motor read from the file:\n") + problems.join(QLatin1Char('\n'));
        return import;
    }
    import.ok = true;
    return import;
}

const MotorFileData& motorWithSummary(const std::vector<MotorFileData>& motors, const QString& chosenSummary)
{
    for (const MotorFileData& motor : motors) {
        if (motorFileSummary(motor) == chosenSummary)
            return motor;
    }
    return motors.front();
}

QString motorNotFlyableText(const MotorFileData& motor)
{
    const QStringList problems = motorFileProblems(motor);
    if (problems.isEmpty())
        return {};
    return QStringLiteral("This motor cannot be flown:\n") + problems.join(QLatin1Char('\n'));
}

QString motorImportedWarningText(const MotorFileData& motor)
{
    const QStringList warnings = motorFileWarnings(motor);
    if (warnings.isEmpty())
        return {};
    return QStringLiteral("Motor file imported: ") + warnings.join(QStringLiteral("; ")) + QLatin1Char('.');
}

}  // namespace thlm
