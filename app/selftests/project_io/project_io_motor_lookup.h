#pragma once

// Small steps the project I/O self-test's window checks share: reading a project or case file,
// putting a project into the window as newly opened, choosing a catalogue motor without a user,
// saving and reading back, and the folder the report PDFs go to.

#include "pages/catalog/catalog_selftest_steps.h"
#include "project/motor_file_data.h"
#include "project/project_data.h"

#include <QString>

namespace thlm {

class MainWindow;

// A project file's body, or a validation case's "project", into `project`; false when the file
// does not open.
bool readCaseProject(const QString& path, ProjectData& project);
// The same, with the default project when the file does not open.
ProjectData projectFromCaseFile(const QString& path);

// Puts a project into the window as a newly opened one, with nothing solved.
void putProjectInWindow(MainWindow& window, const ProjectData& project);

// The same motor file, member for member, as the project file writes it.
bool sameMotorFile(const MotorFileData& a, const MotorFileData& b);

// Searches the catalogue dialog (offline, on the window's cache folder) and chooses the motor of
// this manufacturer and designation; an empty file when it is not listed or has no curve.
MotorFileData catalogueMotor(const QString& cacheFolder, const QString& search, const QString& manufacturer,
                             const QString& designation);

// A scripted answer to the catalogue dialog that chooses that motor as catalogueMotor does.
CatalogDialogAnswer chooseCatalogueAnswer(const QString& search, const QString& manufacturer, const QString& designation);

// Clicks the window's push button of this object name; false when there is none.
bool clickButton(MainWindow& window, const char* objectName);

// Writes the project as a project file and reads it back into `back`; false when either fails.
bool saveAndReadProject(const ProjectData& project, const QString& path, ProjectData& back);

// KVR_REPORT_EVIDENCE_DIR (made when missing), so the PDFs outlive the test, when it is set and
// not blank; otherwise, or when it cannot be made, `fallback`.
QString reportEvidenceFolder(const QString& fallback);

} // namespace thlm
