#pragma once

// Measured aerodynamic data of reference vehicles, format "kvr-aero-reference-1": where the data
// come from, what was measured (axial coefficient and centre of pressure against Mach number), how
// far it can be trusted, and the tested vehicle itself in the "flight.vehicle" form. The build-up is
// compared with the data only at the data set's own Mach numbers: tunnel data are never
// interpolated.

#include "project/project_data.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <vector>

namespace thlm {

// A Mach number where reading the report's figure leaves a range instead of one value.
struct ImpreciseReading {
    double mach = 0.0;
    double ca_low = 0.0;
    double ca_high = 0.0;
    double xcp_low_percent = 0.0;
    double xcp_high_percent = 0.0;
};

struct AeroReferencePoint {
    double mach = 0.0;
    double ca_corr = 0.0;             // axial coefficient at free-stream base pressure, on the body's cross-section
    double xcp_percent_length = 0.0;  // centre of pressure in percent of the length from the nose tip
};

struct AeroReference {
    QString id;
    QString category;  // the key
    QString short_name;
    QString title;
    QList<QString> authors;
    QString publication;
    QString source_url;
    QString original_file;
    QString original_sha256;
    QString redistribution_status;
    QString redistribution_basis;
    QString geometry_configuration;
    QString geometry_source;
    QString geometry_app_model;
    QString ca_corr_description;
    QString xcp_percent_length_description;
    QString reference_area_length;
    double ca_absolute = 0.0;
    double mach_absolute = 0.0;
    double alpha_deg_absolute = 0.0;
    QString measurement_limits_source;
    QString digitization;
    std::vector<ImpreciseReading> imprecise_readings;
    QString regression_bands;
    QList<QString> limitations;
    double unit_reynolds_per_m = 0.0;
    QJsonObject vehicle;  // as read
    ProjectData project;  // a solid project that flies `vehicle`
    std::vector<AeroReferencePoint> rows;
};

// One comparison at a data set's Mach number.
struct ReferenceRow {
    double mach = 0.0;
    double caTunnel = 0.0;
    double caBuildUp = 0.0;  // the build-up's drag without base drag
    double xcpTunnelPercent = 0.0;
    double xcpBuildUpPercent = 0.0;
};

// "Physical experiment", "Analytical or numerical reference" or "Comparison with other software";
// empty for any other key.
QString referenceCategoryLabel(const QString& key);

// Strict: resets the record, reads everything it can and appends every problem to problems. True
// when it added none.
bool readAeroReference(const QJsonObject& object, AeroReference& reference, QList<QString>& problems);

// Every "*.json" of the resource folder ":/references" that reads without problems, in file-name
// order; the others are left out with their problems, each after its file name.
std::vector<AeroReference> bundledAeroReferences(QList<QString>* problems);

// Whether the vehicle has the reference model's outer shape; never for an empty vehicle.
bool isReferenceVehicle(const AeroReference& reference, const VehicleInputs& vehicle);

// One row per data point, or none and the first failure in error.
bool compareBuildUp(const AeroReference& reference, std::vector<ReferenceRow>& rows, QString& error);

// The row at one of the data set's Mach numbers (within 1e-9); any other Mach number is refused.
bool compareBuildUpAt(const AeroReference& reference, double mach, ReferenceRow& row, QString& error);

}  // namespace thlm
