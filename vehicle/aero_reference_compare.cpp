/*
 * Loads the bundled data sets and puts the build-up's results beside the measured ones.
 * bundledAeroReferences keeps just the files that readAeroReference accepts. Both comparisons go
 * through rowAt, which runs the build-up on the reference's own project at a data point's Mach
 * number and the data set's unit Reynolds number, so the full table and a single look-up use the
 * same calculation.
 */
#include "vehicle/aero_reference.h"

#include "vehicle/build_up_aero.h"
#include "vehicle/vehicle_build.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include <cmath>

namespace thlm {

namespace {

// Four significant digits for messages, so 1.23456 shows as 1.235.
QString g4(double value) { return QString::number(value, 'g', 4); }

bool rowAt(const AeroReference& reference, const AeroReferencePoint& point, ReferenceRow& row, QString& error)
{
    const BuildUpAeroPoint aero = buildUpAeroAt(reference.project, point.mach, reference.unit_reynolds_per_m);
    if (!aero.ok) {
        // The vehicle is built again just to obtain the error texts, and only on this failing
        // path.
        error = QStringLiteral("the reference model does not build: ") +
                buildVehicle(reference.project).errors.join(QLatin1Char(' '));
        return false;
    }
    // Filled by position with five doubles, so a changed field order in ReferenceRow would still
    // compile and swap values. Drag without base drag is the counterpart of ca_corr, which is
    // taken at free-stream base pressure.
    row = ReferenceRow{point.mach, point.ca_corr, aero.cdWithoutBase, point.xcp_percent_length, aero.cpPercentLength};
    return true;
}

}  // namespace

std::vector<AeroReference> bundledAeroReferences(QList<QString>* problems)
{
    std::vector<AeroReference> references;
    const QDir folder(QStringLiteral(":/references"));
    const QStringList files = folder.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    for (const QString& name : files) {
        // Collected per file so that each text can be given the file name, and dropped when the
        // caller passes null.
        QList<QString> fileProblems;
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) {
            fileProblems.append(QStringLiteral("cannot be opened"));
        } else {
            QJsonParseError parse;
            const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parse);
            if (!document.isObject()) {
                fileProblems.append(QStringLiteral("not a JSON object: ") + parse.errorString());
            } else {
                AeroReference reference;
                if (readAeroReference(document.object(), reference, fileProblems))
                    references.push_back(std::move(reference));
            }
        }
        if (problems) {
            for (const QString& problem : fileProblems)
                problems->append(name + QStringLiteral(": ") + problem);
        }
    }
    return references;
}

bool compareBuildUp(const AeroReference& reference, std::vector<ReferenceRow>& rows, QString& error)
{
    rows.clear();
    for (const AeroReferencePoint& point : reference.rows) {
        ReferenceRow row;
        if (!rowAt(reference, point, row, error)) {
            // Drops the rows already computed, so a failure never leaves a partial table.
            rows.clear();
            return false;
        }
        rows.push_back(row);
    }
    return true;
}

bool compareBuildUpAt(const AeroReference& reference, double mach, ReferenceRow& row, QString& error)
{
    if (reference.rows.empty()) {
        error = QStringLiteral("the data set has no points");
        return false;
    }
    const double lo = reference.rows.front().mach;
    const double hi = reference.rows.back().mach;
    // NaN compares false with both limits, hence the separate finiteness test.
    if (!std::isfinite(mach) || mach < lo - 1e-9 || mach > hi + 1e-9) {
        error = QStringLiteral("Mach %1 is outside the data set's Mach %2 to %3").arg(g4(mach), g4(lo), g4(hi));
        return false;
    }
    for (const AeroReferencePoint& point : reference.rows) {
        // The stored point is passed on, so the row carries the data set's Mach number and not the
        // caller's nearly equal one.
        if (std::fabs(point.mach - mach) < 1e-9)
            return rowAt(reference, point, row, error);
    }
    QStringList machs;
    for (const AeroReferencePoint& point : reference.rows)
        machs << g4(point.mach);
    error = QStringLiteral("Mach %1 is not one of the data set's Mach numbers (%2): the tunnel data are not interpolated")
                .arg(g4(mach), machs.join(QStringLiteral(", ")));
    return false;
}

}  // namespace thlm
