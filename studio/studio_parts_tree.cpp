// The parts tree of the studio and the read-only lines under a selected part.
#include "project/fin_outline.h"
#include "studio/studio_document.h"

namespace thlm::studio {

namespace {

QString length(double m)
{
    return formatValue(PropertyKind::Length, m);
}

// Single parts keep the default index of -1, while body sections, fin sets and masses pass their
// place in their list. An id therefore names a position and not an object: after a list part is
// removed, its old id points at the part that moved up into that place.
PartId idOf(PartKind kind, int index = -1)
{
    return {static_cast<qint32>(kind), index};
}

// The build gives radii and a start station with a length, so the diameters are doubled here and
// the aft station is the sum. A section at 0.30 m that is 0.50 m long reads as stations 0.30 m to
// 0.80 m.
QStringList sectionLines(const VehicleSection& s)
{
    return {QStringLiteral("Stations %1 to %2").arg(length(s.stationM), length(s.stationM + s.lengthM)),
            QStringLiteral("Diameter %1 to %2").arg(length(2.0 * s.foreRadiusM), length(2.0 * s.aftRadiusM)),
            QStringLiteral("Wetted area %1").arg(formatArea(s.wettedAreaM2))};
}

}  // namespace

// A name typed by the user wins once its outer spaces are trimmed. A blank one falls back to a
// name taken from the diameters, so the result can change when a section further forward is
// edited.
QString bodySectionName(const VehicleInputs& vehicle, int index)
{
    if (index < 0 || index >= vehicle.body.size())
        return QStringLiteral("Tube %1").arg(index + 1);
    const VehicleBodySection& section = vehicle.body[index];
    const QString trimmed = section.name.trimmed();
    if (!trimmed.isEmpty())
        return trimmed;
    // An aft diameter of zero or less means that the section keeps the diameter ahead of it. The
    // negated test also sends NaN this way.
    if (!(section.aftDiameterM > 0.0))
        return QStringLiteral("Tube %1").arg(index + 1);
    // The diameter entering the section is the last positive aft diameter before it, or the body
    // diameter if there is none. With a 0.10 m body and aft diameters 0, 0.08, 0 and 0.10, section
    // 1 compares 0.08 with 0.10 and is a boattail, and section 3 compares 0.10 with 0.08 and is a
    // shoulder.
    double ahead = vehicle.bodyDiameterM;
    for (int k = 0; k < index; ++k)
        if (vehicle.body[k].aftDiameterM > 0.0)
            ahead = vehicle.body[k].aftDiameterM;
    if (section.aftDiameterM < ahead)
        return QStringLiteral("Boattail");
    if (section.aftDiameterM > ahead)
        return QStringLiteral("Shoulder");
    // Reached when the aft diameter is given but equals the one ahead.
    return QStringLiteral("Transition");
}

QString finSetName(int index)
{
    return QStringLiteral("Fin set %1").arg(index + 1);
}

QString massItemName(const VehicleInputs& vehicle, int index)
{
    if (index >= 0 && index < vehicle.masses.size()) {
        const QString trimmed = vehicle.masses[index].name.trimmed();
        if (!trimmed.isEmpty())
            return trimmed;
    }
    return QStringLiteral("Mass %1").arg(index + 1);
}

// Rows come in a fixed order: vehicle, nose, body sections, fin sets, masses, motor, launch
// guides. The texts come from the inputs, and build results are used only where build.ok holds, so
// the tree can still be filled after a failed build.
std::vector<PartRow> Document::parts() const
{
    const VehicleInputs& v = vehicle();
    std::vector<PartRow> rows;
    rows.push_back({idOf(PartKind::Vehicle), QStringLiteral("Vehicle"),
                    build.ok ? QStringLiteral("%1 long, %2 diameter")
                                   .arg(length(build.geometry.lengthM), length(build.geometry.referenceDiameterM))
                             : QStringLiteral("%1 diameter").arg(length(v.bodyDiameterM))});
    rows.push_back({idOf(PartKind::Nose), QStringLiteral("Nose"),
                    QStringLiteral("%1, %2").arg(noseShapeLabel(v.nose.shape), length(v.nose.lengthM))});
    for (int k = 0; k < v.body.size(); ++k) {
        const VehicleBodySection& s = v.body[k];
        rows.push_back({idOf(PartKind::BodySection, k), bodySectionName(v, k),
                        s.aftDiameterM > 0.0 ? QStringLiteral("%1, to %2").arg(length(s.lengthM), length(s.aftDiameterM))
                                             : length(s.lengthM)});
    }
    for (int j = 0; j < v.fins.size(); ++j) {
        const VehicleFinSet& f = v.fins[j];
        rows.push_back({idOf(PartKind::FinSet, j), finSetName(j),
                        f.outline.isEmpty()
                            ? QStringLiteral("%1 fins, span %2").arg(f.count).arg(length(f.spanM))
                            : QStringLiteral("%1 fins, outline of %2 points").arg(f.count).arg(f.outline.size())});
    }
    for (int i = 0; i < v.masses.size(); ++i) {
        const VehicleMassItem& m = v.masses[i];
        rows.push_back({idOf(PartKind::Mass, i), massItemName(v, i),
                        QStringLiteral("%1 at %2").arg(formatValue(PropertyKind::Mass, m.massKg), length(m.stationM))});
    }
    rows.push_back({idOf(PartKind::Motor), QStringLiteral("Motor"),
                    build.ok && build.hasMotor ? QStringLiteral("exit at %1").arg(length(build.nozzleExitM))
                                               : QStringLiteral("the project's motor")});
    QString guides = QStringLiteral("none");
    if (v.launchGuides.kind != LaunchGuideKind::None)
        guides = QStringLiteral("%1 %2").arg(v.launchGuides.count).arg(
            v.launchGuides.kind == LaunchGuideKind::Lug ? QStringLiteral("lugs") : QStringLiteral("rail buttons"));
    rows.push_back({idOf(PartKind::LaunchGuides), QStringLiteral("Launch guides"), guides});
    // Each issue is counted on the row whose id equals its part, as an error or as a warning. An
    // issue whose part has no row is not counted here.
    for (PartRow& row : rows)
        for (const PartIssue& issue : issues)
            if (issue.part == row.id)
                ++(issue.error ? row.errors : row.warnings);
    return rows;
}

// These lines come from the last build, so a failed build gives an empty list instead of figures
// from unusable geometry.
QStringList Document::derived(const PartId& id) const
{
    if (!build.ok)
        return {};
    const VehicleGeometry& g = build.geometry;
    const VehicleInputs& v = vehicle();
    // The built sections may start with the nose, which the input body list does not hold, so the
    // two lists can be shifted by one.
    const bool firstIsNose = !g.sections.isEmpty() && g.sections.front().isNose;
    switch (static_cast<PartKind>(id.kind)) {
    case PartKind::Vehicle: {
        QStringList lines{QStringLiteral("Length %1").arg(length(g.lengthM)),
                          QStringLiteral("Largest diameter %1 (one calibre)").arg(length(g.referenceDiameterM)),
                          QStringLiteral("Fineness ratio %1").arg(formatNumber(g.finenessRatio)),
                          QStringLiteral("Wetted area: body %1, fins %2")
                              .arg(formatArea(g.bodyWettedAreaM2), formatArea(g.finWettedAreaM2))};
        // A negative station means that there is no stage joint to show.
        if (stageJointStation >= 0.0)
            lines << QStringLiteral("Stage joint at station %1").arg(length(stageJointStation));
        return lines;
    }
    case PartKind::Nose:
        return firstIsNose ? sectionLines(g.sections.front()) : QStringList{};
    case PartKind::BodySection: {
        if (id.index < 0 || id.index >= v.body.size())
            return {};
        // With the nose in front, body section 0 is built section 1. The bound on the next line
        // covers a built list that is shorter than the inputs.
        const int k = id.index + (firstIsNose ? 1 : 0);
        return k < g.sections.size() ? sectionLines(g.sections[k]) : QStringList{};
    }
    case PartKind::FinSet: {
        // The index is used in both the input fin sets and the placed ones, so it is checked
        // against each.
        if (id.index < 0 || id.index >= v.fins.size() || id.index >= g.fins.size())
            return {};
        const VehicleFinPlaced& p = g.fins[id.index];
        const VehicleFinSet& f = v.fins[id.index];
        QStringList lines;
        if (f.outline.isEmpty()) {
            lines << QStringLiteral("Outline: trapezoid");
        } else {
            // The centroid's x is relative to the root leading edge, so that station is added to
            // get one from the nose tip. Its other coordinate is a distance out from the body and
            // is shown as it is.
            const FinPlanformMeasure m = measureFinPlanform(f.outline);
            lines << QStringLiteral("Outline: polygon, %1 points").arg(f.outline.size())
                  << QStringLiteral("Outline span %1, area centroid at station %2, %3 out from the body")
                         .arg(length(m.spanM), length(p.rootLeadingEdgeM + m.centroidXM), length(m.centroidSM))
                  << QStringLiteral("Build-up trapezoid (same span, area, root chord and centroid): root %1, tip "
                                    "%2, sweep %3")
                         .arg(length(p.rootChordM), length(p.tipChordM), length(p.sweepM));
        }
        // Spans start at the body surface, so tip to tip needs the body radius too: a 0.05 m
        // radius with a 0.10 m span gives 2 * 0.15 = 0.30 m.
        lines << QStringLiteral("Root leading edge at station %1").arg(length(p.rootLeadingEdgeM))
              << QStringLiteral("Root trailing edge at station %1").arg(length(p.rootLeadingEdgeM + p.rootChordM))
              << QStringLiteral("Body diameter at the root %1").arg(length(2.0 * p.bodyRadiusM))
              << QStringLiteral("Planform area, one fin %1").arg(formatArea(p.planformAreaM2))
              << QStringLiteral("Tip to tip %1").arg(length(2.0 * (p.bodyRadiusM + p.spanM)));
        return lines;
    }
    case PartKind::Motor: {
        if (!build.hasMotor)
            return {};
        // Without separate grain pieces the grain runs from the motor's forward end to grainAftM.
        // With pieces, the start of the first and the end of the last are used, which relies on
        // the list running from fore to aft.
        double grainFore = build.motorForwardM;
        double grainAft = build.grainAftM;
        if (!build.grainPieces.isEmpty()) {
            grainFore = build.grainPieces.front().startM;
            grainAft = build.grainPieces.back().endM;
        }
        QStringList lines{
            QStringLiteral("Grain from station %1 to %2").arg(length(grainFore), length(grainAft)),
            QStringLiteral("Nozzle exit at station %1, diameter %2")
                .arg(length(build.nozzleExitM), length(2.0 * build.exitRadiusM)),
            QStringLiteral("Case diameter %1").arg(length(2.0 * build.motorRadiusM))};
        if (build.hasTank)
            lines << QStringLiteral("Oxidizer tank from station %1 to %2")
                         .arg(length(build.tankForwardM), length(build.tankAftM));
        return lines;
    }
    // Launch guides end here, as they have no derived lines.
    default:
        return {};
    }
}

}  // namespace thlm::studio
