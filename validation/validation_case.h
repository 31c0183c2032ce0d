#pragma once

// One validation case as read from its JSON file: a project given as overrides of the reference
// project, the actions to run on it and the checks to make. Keys the format does not list are
// ignored, except inside the project object; a value of the wrong JSON type reads as the default.

#include "project/project_data.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <vector>

namespace thlm {

struct ValidationCheck {
    QString metric;
    double expected = 0.0;
    double absoluteTolerance = 0.0;  // 0 or below: not set
    double relativeTolerance = 0.0;  // a fraction; 0 or below: not set
    QString category = QStringLiteral("physics");
};

// A material-library exchange file of the case: its text as given, or an object written as
// indented JSON.
struct ValidationLibraryEntries {
    int solidPropellant = -1;  // 0-based among the solid-propellant records of the first file
    int regressionLaw = -1;    // 0-based among the regression-law records
};

struct ValidationApogeeDesign {
    double apogeeM = -1.0;  // below 0: no design
    double payloadKg = 0.0;
};

struct ValidationMotorFileText {
    QString text;
    QString format;
};

struct ValidationCase {
    QString path;
    QString name;
    QString source;
    QJsonObject projectObject;
    ProjectData project;
    bool sizeSolidFromTargets = false;
    bool sizeHybridFromTargets = false;
    double flowInstantFraction = -1.0;  // below 0: no flow instant
    bool layOutVehicle = false;
    double sizeFinsForMarginCal = -1.0;  // below 0: no fin sizing
    int sizeFinSet = 0;
    std::vector<QString> materialLibraryFiles;
    ValidationLibraryEntries useLibraryEntry;
    ValidationApogeeDesign designForApogee;
    QJsonObject portFlow;
    QJsonObject bodyFlow;
    QJsonObject aero3d;
    QJsonObject freeBody;
    ValidationMotorFileText motorFileText;
    QJsonObject motorCatalog;
    QString dxfOutlineText;
    QString openMotorText;
    std::vector<ValidationCheck> checks;
};

// Reads one case file. False with one full sentence naming the file in error when the case cannot
// be run; `into` is then partly filled and must not be run. Reads the file and nothing else.
bool loadValidationCase(const QString& path, ValidationCase& into, QString& error);

// The same from bytes already read; `path` names the file in the messages.
bool validationCaseFromBytes(const QByteArray& bytes, const QString& path, ValidationCase& into, QString& error);

// The same from a document already parsed from the bytes, for a reader that also looks at the
// document itself.
bool validationCaseFromDocument(const QJsonDocument& document, const QString& path, ValidationCase& into,
                                QString& error);

}  // namespace thlm
