/*
 * Composes the texts and file names of the curve exports and returns them as strings. ambientCase
 * settles whether thrust is taken at ambient pressure or in vacuum, and the notes, the points
 * comment and the .eng text all ask it, so they agree with each other. solidCurveNotes serves both
 * file types; solidRaspMotor adds three more comments to its notes and derives the header's sizes
 * and masses.
 */
#include "pages/solid/solid_curve_export.h"

#include "motors/files/burn_curve_csv.h"
#include "project/project_data.h"
#include "project/solve_result.h"


#include <algorithm>

namespace thlm {

namespace {

// A pressure of 0, below 0 or not-a-number counts as vacuum.
bool ambientCase(const EngineSolveResult& r) { return r.solid.operatingPoint.ambientPressurePa > 0.0; }

QString modelLine(const EngineSolveResult& r)
{
    const SolidBurnTransients& t = r.solid.grainBurn.transients;
    // The line tells what the curve holds: a computed ignition or tail-off is in it.
    return t.ignitionComputed || t.tailoffComputed
               ? QStringLiteral("KVR Thrustloom, solid motor, quasi-steady burn with 0-D ignition and tail-off")
               : QStringLiteral("KVR Thrustloom, solid motor, quasi-steady burn (no ignition transient or tail-off)");
}

} // namespace

QString solidCurveMotorName(const EngineSolveResult& r)
{
    return r.burn.motorDesignation.isEmpty() ? QStringLiteral("Motor") : r.burn.motorDesignation;
}

QStringList solidCurveNotes(const ProjectData& solved, const EngineSolveResult& r)
{
    const bool ambient = ambientCase(r);
    const double ambientPa = r.solid.operatingPoint.ambientPressurePa;
    const BurnHistory& b = r.burn;
    // A result without a propellant leaves the name empty. The impulse quoted belongs to the
    // thrust named in the line before it, ambient or vacuum. Both names of the first line go in
    // through one arg call, so a "%1" inside the motor's name is not filled in by the project
    // name.
    return {
        QStringLiteral("%1, project \"%2\"").arg(solidCurveMotorName(r), solved.projectName),
        modelLine(r),
        QStringLiteral("Propellant: %1").arg(r.solid.propellant ? r.solid.propellant->name : QString()),
        QStringLiteral("Thrust at ambient pressure %1 Pa%2")
            .arg(QString::number(ambient ? ambientPa : 0.0, 'f', 0), ambient ? QString() : QStringLiteral(" (vacuum)")),
        QStringLiteral("Solved: burn time %1 s, total impulse %2 N s, peak chamber pressure %3 MPa")
            .arg(QString::number(b.burnTimeS, 'f', 4),
                 QString::number(ambient ? b.totalImpulseAmbientNS : b.totalImpulseVacNS, 'f', 2),
                 QString::number(b.peakChamberPressurePa / 1e6, 'f', 4)),
    };
}

RaspMotor solidRaspMotor(const ProjectData& solved, const EngineSolveResult& r)
{
    RaspMotor motor;
    motor.name = solidCurveMotorName(r);
    // The widest segment sets the diameter, and the lengths add up by count: 3 grains of 0.1 m and
    // 1 of 0.05 m add 0.35 m.
    for (const SolidGrainSegment& s : solved.solid.segments) {
        motor.diameterM = std::max(motor.diameterM, s.outerDiameterM);
        motor.lengthM += s.count * s.lengthM;
    }
    motor.propellantMassKg = r.burn.propellantMassKg;
    const double hardware = solved.solid.hardwareMassKg;
    // Only a hardware mass above 0 is added, and the same test picks the comment below, so the
    // comment and the loaded mass tell the same story.
    motor.loadedMassKg = r.burn.propellantMassKg + (hardware > 0.0 ? hardware : 0.0);
    QStringList comments = solidCurveNotes(solved, r);
    comments << QStringLiteral("Diameter and length are the grain's (outer diameter, stacked length), not a casing's");
    comments << (hardware > 0.0 ? QStringLiteral("Loaded mass = propellant + hardware mass %1 kg").arg(hardware, 0, 'f', 4)
                                : QStringLiteral("No hardware mass was given: loaded mass is the propellant alone"));
    comments << raspPointsComment(r, ambientCase(r), r.solid.grainBurn.transients.tailoffComputed, QStringLiteral("burnout"));
    motor.comments = comments;
    return motor;
}

QString raspPointsComment(const EngineSolveResult& r, bool ambient, bool withTransients, const QString& end)
{
    // The limit of 32 is the one solidEngText passes to raspEngText; the two must change together
    // or the comment describes other points than the file holds.
    const std::vector<QPointF> points = raspPoints(r.burn, ambient, 32);
    const QString impulse = QString::number(raspImpulseNs(points), 'f', 2);
    if (withTransients)
        return QStringLiteral("Points: %1, chosen to keep the curve's shape including ignition and tail-off; curve "
                              "rebuilt from them has %2 N s")
            .arg(points.size())
            .arg(impulse);
    // The size fills %1 first, then the two-string arg fills %2 and %3. The percent sign in "0.2 %
    // of" is no place marker because a space follows it.
    return QStringLiteral("Points: %1; curve rebuilt from them has %2 N s; the last point is 0.2 % of the burn time "
                          "after %3")
        .arg(points.size())
        .arg(impulse, end);
}

QString solidEngText(const ProjectData& solved, const EngineSolveResult& r)
{
    return raspEngText(r.burn, ambientCase(r), solidRaspMotor(solved, r), 32);
}

QString solidCsvText(const ProjectData& solved, const EngineSolveResult& r)
{
    return burnCurveCsv(r, solidCurveNotes(solved, r));
}

QString solidCurveFileName(const EngineSolveResult& r, const QString& extension)
{
    // A slash would read as a folder separator: "A/B" with ".eng" gives "A_B.eng".
    return QString(solidCurveMotorName(r)).replace(QLatin1Char('/'), QLatin1Char('_')) + extension;
}

QString withExtension(const QString& path, const QString& extension)
{
    // Only the very end counts: for ".eng", "run.ENG" stays as it is, while "run.eng.txt" becomes
    // "run.eng.txt.eng".
    return path.endsWith(extension, Qt::CaseInsensitive) ? path : path + extension;
}

QString reportBaseName(const QString& projectName, const QString& fallback)
{
    const QString trimmed = projectName.trimmed();
    // A name of blanks only also takes the fallback, whose slashes are replaced too.
    return QString(trimmed.isEmpty() ? fallback : trimmed).replace(QLatin1Char('/'), QLatin1Char('_'));
}

} // namespace thlm
