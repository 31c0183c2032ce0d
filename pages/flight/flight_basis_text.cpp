/*
 * Composes one sentence by working down from the richest source of aerodynamics to the plainest.
 * Projects with nothing to describe leave early: liquid, three-number, empty and unbuildable
 * vehicles, in that order, so the vehicle is built just once those cases are ruled out. After that
 * the geometry's 3-D table and body drag table are tested separately, because each can be present
 * without the other, and the phrase names what takes over outside their ranges.
 */
#include "pages/flight/flight_basis_text.h"

#include "project/project_data.h"
#include "vehicle/vehicle_build.h"

namespace thlm {

namespace {

const QString kHead = QStringLiteral("Flight setup uses: ");
const QString kTail = QStringLiteral("Single solves and kept solves are for inspection; they are never flown.");

QString two(double value)
{
    return QString::number(value, 'f', 2);
}

QString one(double value)
{
    return QString::number(value, 'f', 1);
}

// The value lists hold one entry per Mach and angle pair: 5 Mach numbers and 3 angles need 15
// entries in both cn and xcpM. A single Mach number spans no range and does not count as a table.
bool tableInUse(const VehicleAeroTable& t)
{
    const size_t cells = t.mach.size() * t.alphaDeg.size();
    return t.mach.size() >= 2 && !t.alphaDeg.empty() && t.cn.size() == cells && t.xcpM.size() == cells;
}

}  // namespace

QString machRangeText(const std::vector<double>& mach)
{
    // The body phrase is composed before its table is known to exist, so an empty list has to be
    // answered here; front() on an empty vector is undefined.
    if (mach.empty())
        return QString();
    return QStringLiteral("Mach %1 to %2").arg(two(mach.front()), two(mach.back()));
}

QString flightFliesTextFor(const ProjectData& project, bool built)
{
    if (project.engineType == EngineType::Liquid)
        return QString();
    if (!built)
        return kHead + QStringLiteral("three numbers (mass, diameter and drag coefficient); no CFD table. ") + kTail;
    if (vehicleIsEmpty(project.flight.vehicle))
        return kHead + QStringLiteral("no vehicle yet. ") + kTail;
    const VehicleBuild build = buildVehicle(project);
    if (!build.ok)
        return kHead + QStringLiteral("nothing until the vehicle builds. ") + kTail;

    const VehicleGeometry& g = build.geometry;
    const QString buildUp = QStringLiteral("the build-up's nose and transition terms");
    const bool bodyTable = g.pressureDragMach.size() >= 2;
    const QString bodyPhrase =
        QStringLiteral("the body's axisymmetric CFD pressure-drag table within %1").arg(machRangeText(g.pressureDragMach));
    const VehicleAeroTable& t = g.aeroTable;
    QString phrase;
    if (tableInUse(t)) {
        // First and last entries stand for lowest and highest, so both axes must ascend. With Mach
        // 0.3 to 2 and angles 2 to 10, %3 is 10.0, %4 is 0.30, %5 is 2.0 and %6 is 2.00.
        phrase = QStringLiteral("the %1 3-D CFD table for normal force and centre of pressure, %2 and angles of attack up "
                                "to %3° (below Mach %4 its values at Mach %4; below %5° the normal force in proportion "
                                "to the angle and the centre of pressure held; above Mach %6 or beyond %3° the build-up)")
                     .arg(t.viscous ? QStringLiteral("viscous") : QStringLiteral("inviscid"), machRangeText(t.mach),
                          one(t.alphaDeg.back()), two(t.mach.front()), one(t.alphaDeg.front()), two(t.mach.back()));
        // tableInUse does not look at the axial values, so their count is checked here before drag
        // is credited to the table.
        if (t.viscous && t.caBody.size() == t.cn.size())
            phrase += QStringLiteral("; the body and fins' pressure drag from that table within its Mach and angle range "
                                     "(not below its lowest Mach number), else %1")
                          .arg(bodyTable ? bodyPhrase + QStringLiteral(", else ") + buildUp : buildUp);
        else if (!bodyTable)
            phrase += QStringLiteral("; the build-up for drag");
        else
            phrase += QStringLiteral("; ") + bodyPhrase + QStringLiteral(" for the body's pressure drag, ") + buildUp +
                      QStringLiteral(" outside it");
    } else if (bodyTable) {
        phrase = QStringLiteral("the build-up for normal force and centre of pressure; ") + bodyPhrase +
                 QStringLiteral(" for the body's pressure drag, ") + buildUp + QStringLiteral(" outside it");
    } else {
        phrase = QStringLiteral("the build-up (no CFD table in use)");
    }
    QString text = kHead + phrase + QStringLiteral(".");
    // Warnings are picked by their opening words and added whole; rewording them where they are
    // made would silently drop them from this text.
    for (const QString& warning : build.warnings)
        if (warning.startsWith(QLatin1String("VEHICLE CHANGED SINCE ITS 3-D CFD")) ||
            warning.startsWith(QLatin1String("BODY CHANGED SINCE ITS CFD")))
            text += QLatin1Char(' ') + warning;
    return text + QLatin1Char(' ') + kTail;
}

}  // namespace thlm
