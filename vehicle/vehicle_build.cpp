/*
 * Turns the vehicle inputs of a project into a built vehicle: sections laid end to end from the
 * nose tip, fins placed from the aft end, and a list of lumped masses. buildVehicle runs the steps
 * on one shared VehicleBuild, and their order matters: the sections give the lengths, radii and
 * reference area that the fins and masses read, and the placed fins give the centroids of their
 * own masses. Input errors stop the work before any geometry is made, while errors found later are
 * gathered and clear the ok flag at the end. CFD tables solved for another shape only raise
 * warnings.
 */
#include "vehicle/vehicle_build.h"

#include "project/fin_outline.h"
#include "vehicle/motor_placement.h"
#include "vehicle/vehicle_input_checks.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>
#include <numbers>

namespace thlm {

namespace {

constexpr double kPi = std::numbers::pi;
const QString kPrefix = QStringLiteral("flight.vehicle");

// Six significant digits for messages: 1.2345678 becomes 1.23457.
QString number(double value) { return QString::number(value, 'g', 6); }

double launchGuideArea(const VehicleLaunchGuides& g)
{
    // A lug shorter than its diameter counts for more than its ring: at l/d = 0.5 the factor is
    // 1.15 and only half of the bore is taken off. From l/d = 1 on the factor stays at 1 and the
    // bore term is 0, so the full outer disc counts.
    const double n = g.count;
    if (g.kind == LaunchGuideKind::Lug) {
        const double d = g.outerDiameterM;
        const double di = g.innerDiameterM;
        const double l = g.lengthM;
        return n * std::max(1.3 - 0.3 * l / d, 1.0) * (kPi / 4.0) * (d * d - di * di * std::max(1.0 - l / d, 0.0));
    }
    if (g.kind == LaunchGuideKind::Button)
        return g.widthM * n * g.heightM;
    return 0.0;
}

void layOutSections(const VehicleInputs& in, VehicleGeometry& g)
{
    VehicleSection nose;
    nose.name = QStringLiteral("Nose (%1)").arg(noseShapeLabel(in.nose.shape).toLower());
    nose.isNose = true;
    nose.noseShape = in.nose.shape;
    nose.lengthM = in.nose.lengthM;
    nose.aftRadiusM = in.bodyDiameterM / 2.0;
    measureSection(nose);
    g.sections.append(nose);
    int tubes = 0;
    for (const VehicleBodySection& s : in.body) {
        // A reference into the list being grown, so it must not be used after the append at the
        // end of the loop body.
        const VehicleSection& ahead = g.sections.back();
        VehicleSection section;
        section.stationM = ahead.stationM + ahead.lengthM;
        section.lengthM = s.lengthM;
        section.foreRadiusM = ahead.aftRadiusM;
        // An aft diameter of 0 means "same as ahead", which makes the section a tube. The radius
        // is copied, not recomputed, so the exact comparison below holds.
        section.aftRadiusM = s.aftDiameterM > 0.0 ? s.aftDiameterM / 2.0 : section.foreRadiusM;
        const bool tube = section.aftRadiusM == section.foreRadiusM;
        // Tubes with a name of their own are counted too, so an unnamed tube after two named ones
        // becomes "Body tube 3".
        if (tube)
            ++tubes;
        section.name = s.name.trimmed();
        if (section.name.isEmpty()) {
            if (tube)
                section.name = QStringLiteral("Body tube %1").arg(tubes);
            else if (section.foreRadiusM > section.aftRadiusM)
                section.name = QStringLiteral("Boattail");
            else
                section.name = QStringLiteral("Shoulder");
        }
        measureSection(section);
        g.sections.append(section);
    }
    const VehicleSection& last = g.sections.back();
    g.lengthM = last.stationM + last.lengthM;
    // Aft radii are enough for the maximum, because every fore radius is the aft radius of the
    // section ahead, and the nose starts from a point.
    double largest = in.bodyDiameterM / 2.0;
    for (const VehicleSection& s : g.sections)
        largest = std::max(largest, s.aftRadiusM);
    g.referenceDiameterM = 2.0 * largest;
    g.referenceAreaM2 = kPi * largest * largest;
    g.baseRadiusM = last.aftRadiusM;
    g.finenessRatio = g.lengthM / g.referenceDiameterM;
    g.surfaceRoughnessM = in.surfaceRoughnessM;
    g.launchGuideAreaM2 = launchGuideArea(in.launchGuides);
}

// The CFD tables count only for the shape they were solved for.
void acceptTables(const VehicleInputs& in, VehicleBuild& build)
{
    // Needs the laid-out sections for the wetted area summed at the end. A rejected table leaves
    // its geometry fields empty, which is how the drag code knows to use its build-up instead.
    VehicleGeometry& g = build.geometry;
    if (!in.aeroTable.isEmpty()) {
        if (in.aeroTable.shapeKey == vehicleShapeKey(in))
            g.aeroTable = in.aeroTable;
        else
            build.warnings.append(QStringLiteral(
                "VEHICLE CHANGED SINCE ITS 3-D CFD — the aerodynamic table from the 3-D CFD was solved for another "
                "body or fin shape and is not used; the build-up is. Run the 3-D sweep again to fly with the CFD."));
    }
    // Interpolation needs two Mach numbers, so a shorter table is passed over without a warning.
    // This table is matched on the body alone, so a change of fins does not reject it by itself,
    // unlike the table above, whose warning names the fin shape too.
    if (in.bodyPressureDrag.mach.size() >= 2) {
        if (in.bodyPressureDrag.bodyKey == vehicleBodyKey(in)) {
            g.pressureDragMach = in.bodyPressureDrag.mach;
            g.pressureDragCd = in.bodyPressureDrag.cd;
        } else {
            build.warnings.append(QStringLiteral(
                "BODY CHANGED SINCE ITS CFD — the pressure-drag table from the CFD was solved for another body shape "
                "and is not used; the drag build-up's nose and transition terms are. Solve the aerodynamics again to "
                "fly with the CFD."));
        }
    }
    for (const VehicleSection& s : g.sections)
        g.bodyWettedAreaM2 += s.wettedAreaM2;
}

QString finSetName(qsizetype sets, qsizetype index)
{
    // The count is that of the input sets, not of the placed ones, so a name keeps the number the
    // user sees: index 1 gives "Fins, set 2".
    return sets == 1 ? QStringLiteral("Fins") : QStringLiteral("Fins, set %1").arg(index + 1);
}

// Overlapping pairs are named one warning each up to this many; a list of thousands helps nobody.
constexpr int kMaxOverlapWarnings = 50;

// The pairs i < j of sets whose roots share part of the body's length, in the order of i then j, at
// most `most` of them: one pass over the sets sorted by their leading edge, so that sets strung
// along the body cost no comparison of every pair.
std::vector<std::pair<qsizetype, qsizetype>> overlappingFinSets(const QList<VehicleFinPlaced>& fins, int most)
{
    std::vector<qsizetype> order(size_t(fins.size()));
    for (size_t k = 0; k < order.size(); ++k)
        order[k] = qsizetype(k);
    // A leading edge that is not a number (a body too long to add up) sorts last and overlaps nothing.
    const auto key = [&fins](qsizetype k) {
        const double lead = fins[k].rootLeadingEdgeM;
        return std::isnan(lead) ? std::numeric_limits<double>::infinity() : lead;
    };
    // The stable sort keeps sets with equal leading edges in input order.
    std::stable_sort(order.begin(), order.end(), [&key](qsizetype a, qsizetype b) { return key(a) < key(b); });
    std::vector<std::pair<qsizetype, qsizetype>> pairs;
    // Sets that start ahead of the current one and may still reach it, by where their roots end.
    std::vector<qsizetype> open;
    for (const qsizetype j : order) {
        const double lead = fins[j].rootLeadingEdgeM;
        // Drops the sets whose roots end at or ahead of this leading edge; they cannot reach later
        // ones either, since the leads only grow. With roots at 1.0–1.2, 1.1–1.3 and 1.25–1.4 m,
        // the first is dropped at the third, leaving the pairs (0, 1) and (1, 2). The negated test
        // also drops a set whose end is not a number.
        std::erase_if(open, [&](qsizetype i) { return !(fins[i].rootLeadingEdgeM + fins[i].rootChordM > lead); });
        for (const qsizetype i : open) {
            // The test of the pair as written: each root starts ahead of the other's end.
            const VehicleFinPlaced& a = fins[i];
            const VehicleFinPlaced& b = fins[j];
            if (a.rootLeadingEdgeM < b.rootLeadingEdgeM + b.rootChordM && b.rootLeadingEdgeM < a.rootLeadingEdgeM + a.rootChordM)
                pairs.emplace_back(std::min(i, j), std::max(i, j));
        }
        // Far more pairs than can be named: the rest need not be found.
        if (pairs.size() > size_t(most) * 64)
            break;
        open.push_back(j);
    }
    // The sweep finds pairs in order of station, so they are sorted back to input order before the
    // list is cut to length.
    std::sort(pairs.begin(), pairs.end());
    if (pairs.size() > size_t(most))
        pairs.resize(size_t(most));
    return pairs;
}

// Needs layOutSections to have run: the stations count back from the vehicle's aft end, and the
// radii come from the sections. A set that cannot be placed is skipped, so g.fins may be shorter
// than the input.
void placeFins(const VehicleInputs& in, VehicleBuild& build)
{
    VehicleGeometry& g = build.geometry;
    const double noseLength = g.sections.front().lengthM;
    QList<QString> placedNames;
    for (qsizetype i = 0; i < in.fins.size(); ++i) {
        const VehicleFinSet& f = in.fins[i];
        VehicleFinPlaced placed;
        placed.count = f.count;
        placed.rootChordM = f.rootChordM;
        placed.tipChordM = f.tipChordM;
        placed.spanM = f.spanM;
        placed.sweepM = f.sweepM;
        if (!f.outline.isEmpty()) {
            const FinTrapezoid t = finEquivalentTrapezoid(f.outline);
            if (!t.ok)
                continue;
            // From here on the equivalent trapezoid stands for the outline, and its root chord
            // also sets the station below.
            placed.rootChordM = t.rootChordM;
            placed.tipChordM = t.tipChordM;
            placed.spanM = t.spanM;
            placed.sweepM = t.sweepM;
            placed.outline = f.outline;
            build.warnings.append(
                QStringLiteral("FIN OUTLINE — the stability and drag build-up take fin set %1 as the trapezoid of the "
                               "same span, area, root chord and centroid (root %2 mm, tip %3 mm, sweep %4 mm); the "
                               "mass, the drawings and the 3-D CFD use the outline itself.")
                    .arg(i + 1)
                    .arg(t.rootChordM * 1000.0, 0, 'f', 1)
                    .arg(t.tipChordM * 1000.0, 0, 'f', 1)
                    .arg(t.sweepM * 1000.0, 0, 'f', 1));
        }
        placed.thicknessM = f.thicknessM;
        placed.edge = f.edge;
        // The offset is measured forward from the aft end to the root's trailing edge: a 2.0 m
        // vehicle with a 0.05 m offset and a 0.2 m chord has its leading edge at 1.75 m.
        placed.rootLeadingEdgeM = g.lengthM - f.aftOffsetM - placed.rootChordM;
        if (placed.rootLeadingEdgeM < noseLength) {
            build.errors.append(QStringLiteral("%1.fins[%2]: the root chord does not fit on the body aft of the nose "
                                               "(root leading edge at station %3 m)")
                                    .arg(kPrefix)
                                    .arg(i)
                                    .arg(number(placed.rootLeadingEdgeM)));
            continue;
        }
        const double leading = vehicleRadiusAt(g, placed.rootLeadingEdgeM);
        const double trailing = vehicleRadiusAt(g, placed.rootLeadingEdgeM + placed.rootChordM);
        const double middle = vehicleRadiusAt(g, placed.rootLeadingEdgeM + placed.rootChordM / 2.0);
        placed.bodyRadiusM = middle;
        const QString name = finSetName(in.fins.size(), i).toLower();
        // The tolerance is 1 % of the middle radius: at 50 mm, a difference of more than 0.5 mm
        // between the two ends of the root raises the warning. Only the ends are compared.
        if (std::fabs(leading - trailing) > 0.01 * middle)
            build.warnings.append(QStringLiteral("FINS ON A TAPERING BODY — the body diameter changes along the root "
                                                 "of %1; the fin relations assume a cylinder there and use the radius "
                                                 "at the middle of the root chord.")
                                      .arg(name));
        measureFins(placed, g.referenceAreaM2);
        g.fins.append(placed);
        // Grows in step with g.fins, because the overlap pairs below are indices into the placed
        // sets, not into the input.
        placedNames.append(name);
        g.finWettedAreaM2 += 2.0 * placed.count * placed.planformAreaM2;
    }
    if (g.fins.size() < 2)
        return;
    build.warnings.append(QStringLiteral(
        "SEVERAL FIN SETS — the stability adds the normal force of each set as if it were alone; the downwash of a "
        "set on the sets aft of it is not modelled, so treat the stability margin as approximate. A forward set, "
        "such as canards, can change it a lot."));
    // Asks for one pair more than will be named, so that a 51st entry shows there are more without
    // counting them.
    const std::vector<std::pair<qsizetype, qsizetype>> pairs = overlappingFinSets(g.fins, kMaxOverlapWarnings + 1);
    for (size_t k = 0; k < pairs.size() && k < size_t(kMaxOverlapWarnings); ++k)
        build.warnings.append(QStringLiteral("FIN SETS OVERLAP — %1 and %2 share part of the body's length. "
                                             "Where each set's fins sit around the body is not modelled, so "
                                             "their fins may meet.")
                                  .arg(placedNames[pairs[k].first], placedNames[pairs[k].second]));
    if (pairs.size() > size_t(kMaxOverlapWarnings))
        build.warnings.append(QStringLiteral("FIN SETS OVERLAP — more pairs of fin sets than the %1 named above share "
                                             "part of the body's length.")
                                  .arg(kMaxOverlapWarnings));
}

void listStructureMasses(const VehicleInputs& in, VehicleBuild& build)
{
    const VehicleGeometry& g = build.geometry;
    const VehicleSection& nose = g.sections.front();
    // A centre of gravity of 0 means none was given; the centroid of the wetted surface stands in
    // for it. The inertia still refers to that centroid, so a given value adds the shift between
    // the two.
    const double noseCg = in.nose.cgFromTipM > 0.0 ? in.nose.cgFromTipM : nose.wettedCentroidM;
    appendMassPoint(build, QStringLiteral("Nose"), in.nose.massKg, noseCg, nose.shellGyrationM2, nose.wettedCentroidM);
    for (qsizetype i = 1; i < g.sections.size(); ++i) {
        const VehicleSection& s = g.sections[i];
        // Section 0 is the nose, so section i comes from body input i − 1. A section without mass
        // adds no point, hence point indices do not follow section indices.
        appendMassPoint(build, s.name, in.body[i - 1].massKg, s.wettedCentroidM, s.shellGyrationM2, s.wettedCentroidM);
    }
    // A fin set left out has reported an error, so placed sets keep their input indices.
    for (qsizetype i = 0; i < g.fins.size(); ++i) {
        const VehicleFinPlaced& f = g.fins[i];
        appendMassPoint(build, finSetName(in.fins.size(), i), in.fins[i].massKg, f.planformCentroidM, f.gyrationM2,
                        f.planformCentroidM);
    }
    build.massPoints.reserve(build.massPoints.size() + in.masses.size());
    build.massPointInertiasKgM2.reserve(build.massPointInertiasKgM2.size() + size_t(in.masses.size()));
    for (qsizetype j = 0; j < in.masses.size(); ++j) {
        const VehicleMassItem& item = in.masses[j];
        // The item is still listed after the error, so that the remaining items are checked and
        // reported in the same run.
        if (item.stationM > g.lengthM)
            build.errors.append(QStringLiteral("%1.masses[%2].stationM: %3 m is aft of the vehicle's aft end (%4 m)")
                                    .arg(kPrefix)
                                    .arg(j)
                                    .arg(number(item.stationM), number(g.lengthM)));
        QString name = item.name.trimmed();
        if (name.isEmpty())
            name = QStringLiteral("Mass item %1").arg(j + 1);
        // A mass item is a point: k² of 0 gives it no pitch inertia of its own.
        appendMassPoint(build, name, item.massKg, item.stationM, 0.0, item.stationM);
    }
}

}  // namespace

void appendMassPoint(VehicleBuild& build, const QString& name, double massKg, double stationM, double k2,
                     double referenceM)
{
    // The negated test turns away a mass that is not a number as well as 0 and negative ones. The
    // two lists below must grow together, since an inertia is matched to its mass by index.
    if (!(massKg > 0.0))
        return;
    build.massPoints.append(MassPoint{name, massKg, stationM});
    const double d = referenceM - stationM;
    // The parallel-axis shift from the reference point to the station: 2 kg with k² = 0.01 m² and
    // stations 0.1 m apart gives 2 × (0.01 + 0.01) = 0.04 kg m².
    build.massPointInertiasKgM2.push_back(k2 > 0.0 ? massKg * (k2 + d * d) : massKg * k2);
}

QString stageMassName(const QString& stageLabel, const QString& baseName)
{
    // "Booster" and "Motor case" give "Booster motor case"; without a stage label the base name
    // keeps its capital.
    if (stageLabel.isEmpty() || baseName.isEmpty())
        return baseName;
    return stageLabel + QLatin1Char(' ') + baseName.left(1).toLower() + baseName.mid(1);
}

VehicleBuild buildVehicle(const ProjectData& project)
{
    const VehicleInputs& in = project.flight.vehicle;
    VehicleBuild build;
    build.errors = in.problems;
    checkVehicleInputs(in, build.errors);
    // The steps below rely on checked inputs, so nothing is laid out once an error stands.
    if (!build.errors.isEmpty())
        return build;

    layOutSections(in, build.geometry);
    build.launchGuides = in.launchGuides;
    acceptTables(in, build);
    placeFins(in, build);
    listStructureMasses(in, build);
    // Set ahead of placeMotor, which receives the build with the label already in it.
    build.stageLabel = project.flight.stageLabel;
    placeMotor(project, build);
    // Judged last, because the steps above may have added errors of their own.
    build.ok = build.errors.isEmpty();
    return build;
}

double vehicleRadiusAt(const VehicleGeometry& geometry, double stationM)
{
    const QList<VehicleSection>& sections = geometry.sections;
    if (sections.isEmpty())
        return 0.0;
    const VehicleSection* section = &sections.back();
    for (const VehicleSection& s : sections) {
        // A station exactly on a joint belongs to the section ahead of it. A station beyond the
        // tail matches none and keeps the last section.
        if (s.stationM + s.lengthM >= stationM) {
            section = &s;
            break;
        }
    }
    // Clamping gives the tip radius ahead of the nose and the last aft radius beyond the tail. The
    // inner max keeps the upper bound from falling below the lower one, which std::clamp requires.
    const double local = std::clamp(stationM - section->stationM, 0.0, std::max(section->lengthM, 0.0));
    if (section->isNose)
        return noseRadius(section->noseShape, section->lengthM, section->aftRadiusM, local);
    const double fraction = section->lengthM > 0.0 ? local / section->lengthM : 0.0;
    // A taper from 50 to 40 mm over 0.2 m has a radius of 47.5 mm 0.05 m along.
    return section->foreRadiusM + (section->aftRadiusM - section->foreRadiusM) * fraction;
}

}  // namespace thlm
