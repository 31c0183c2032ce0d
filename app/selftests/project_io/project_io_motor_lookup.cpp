/*
 * Gives the window checks their ready-made steps, so that a check gets from a file or a catalogue
 * entry to a window state with no user present. Project files and validation cases both end in
 * projectFromJson. The two catalogue helpers look the motor's id up in the bundled list and hand
 * it to the same chooser, so a motor taken directly and one taken by a scripted answer come the
 * same way.
 */
#include "app/selftests/project_io/project_io_motor_lookup.h"

#include "app/window/main_window.h"
#include "motors/catalog/catalog_bundle.h"
#include "motors/catalog/offline_catalog_transport.h"
#include "pages/catalog/catalog_selftest_steps.h"
#include "pages/catalog/motor_catalog_dialog.h"
#include "project/motor_file_json.h"
#include "project/project_file.h"
#include "project/project_json.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>

namespace thlm {

bool readCaseProject(const QString& path, ProjectData& project)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
    // The "checks" key marks a validation case, whose inputs sit one level down. Text that is not
    // JSON gives an empty object, so the return is still true.
    if (object.contains(QStringLiteral("checks")))
        object = object.value(QStringLiteral("project")).toObject();
    project = projectFromJson(object);
    return true;
}

ProjectData projectFromCaseFile(const QString& path)
{
    ProjectData project;
    readCaseProject(path, project);
    return project;
}

void putProjectInWindow(MainWindow& window, const ProjectData& project)
{
    window.project = project;
    // Emptied so that a vehicle kept for the previous project cannot turn up in this one.
    window.keptBuiltVehicle = VehicleInputs();
    ++window.projectGeneration;
    window.hasResult = false;
    window.resultsStale = false;
    window.lastResult = EngineSolveResult();
    window.solvedProject = project;
    window.applyProjectToUi();
    window.syncEngineTypeUi();
}

bool sameMotorFile(const MotorFileData& a, const MotorFileData& b)
{
    // Compared as JSON, so a member that motorFileToJson does not write cannot make two files
    // differ.
    return motorFileToJson(a) == motorFileToJson(b);
}

MotorFileData catalogueMotor(const QString& cacheFolder, const QString& search, const QString& manufacturer,
                             const QString& designation)
{
    MotorCatalogDialog dialog(cacheFolder, makeOfflineTransport(), nullptr);
    return chooseCatalogueMotor(dialog, search,
                                findCatalogueMotorId(bundledMotorCatalog().motors, manufacturer, designation));
}

CatalogDialogAnswer chooseCatalogueAnswer(const QString& search, const QString& manufacturer, const QString& designation)
{
    // Looked up now and captured by value, because the answer runs later, when these arguments may
    // be gone.
    const QString id = findCatalogueMotorId(bundledMotorCatalog().motors, manufacturer, designation);
    return [search, id](MotorCatalogDialog& dialog) {
        chooseCatalogueMotor(dialog, search, id);
        return dialog.result();
    };
}

bool clickButton(MainWindow& window, const char* objectName)
{
    QPushButton* button = window.findChild<QPushButton*>(QString::fromLatin1(objectName));
    if (!button)
        return false;
    button->click();
    return true;
}

bool saveAndReadProject(const ProjectData& project, const QString& path, ProjectData& back)
{
    ProjectDocument document;
    document.project = project;
    QString error;
    if (!writeProjectFile(path, document, QStringLiteral("test"), error))
        return false;
    ProjectDocument read;
    QList<QString> warnings;
    if (!readProjectFile(path, read, error, warnings))
        return false;
    back = read.project;
    return true;
}

QString reportEvidenceFolder(const QString& fallback)
{
    const QString named = qEnvironmentVariable("KVR_REPORT_EVIDENCE_DIR").trimmed();
    // mkpath also succeeds on a folder that already exists.
    return named.isEmpty() || !QDir().mkpath(named) ? fallback : named;
}

} // namespace thlm
