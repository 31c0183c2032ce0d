// The families read from the kept results of a case's actions.

#include "flight/flight_dispersion.h"
#include "flight/launch_positions.h"
#include "project/memory_outcome.h"
#include "validation/action_metrics.h"
#include "validation/metric_support.h"
#include "vehicle/atmosphere.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include <numbers>

namespace thlm::validation {

namespace {

using RunReader = MetricReader<ValidationCaseRun>;

// A negative index in the source is raised to 0, and a run without a source reads the first set
// too. There is no upper bound here, so callers compare the index with the list, as sizedFins
// does.
int sizedFinSet(const ValidationCaseRun& run) { return run.source ? std::max(run.source->sizeFinSet, 0) : 0; }

// Null where the index lies past the list, which covers a vehicle without fins. The pointer leads
// into the run's own list and holds only while that list isn't changed.
const VehicleFinSet* sizedFins(const ValidationCaseRun& run)
{
    const auto& fins = run.project.flight.vehicle.fins;
    const int k = sizedFinSet(run);
    return k < fins.size() ? &fins[k] : nullptr;
}

// Takes a pointer to member, so that the table's fin entries share one guard against a missing
// set. NaN marks that case, where a zero could pass for a real size.
double finValue(const ValidationCaseRun& run, double VehicleFinSet::*member)
{
    const VehicleFinSet* fins = sizedFins(run);
    return fins ? fins->*member : kNaN;
}

// Compares exactly, with no tolerance, because an untouched set still holds the same stored
// numbers. Only the fields named here are seen, so a field added to the struct has to be added
// here too, or its change goes unnoticed.
bool sameFinSet(const VehicleFinSet& a, const VehicleFinSet& b)
{
    return a.count == b.count && a.rootChordM == b.rootChordM && a.tipChordM == b.tipChordM && a.spanM == b.spanM &&
           a.sweepM == b.sweepM && a.thicknessM == b.thicknessM && a.edge == b.edge && a.aftOffsetM == b.aftOffsetM &&
           a.massKg == b.massKg && a.shearModulusPa == b.shearModulusPa &&
           a.shearModulusSource == b.shearModulusSource && a.outline == b.outline;
}

// The static's initialiser fills the table once, at the first call, and later calls get the same
// table. The readers take the run as an argument and capture nothing, so one table serves
// different runs.
const QHash<QString, RunReader>& sizingTable()
{
    static const QHash<QString, RunReader> table = [] {
        QHash<QString, RunReader> t;
        t.insert(QStringLiteral("ok"), [](const ValidationCaseRun& r) {
            // The run holds a result for both sizings, so the source's flag decides whose outcome
            // counts; without a source the solid one is read.
            const bool hybrid = r.source && r.source->sizeHybridFromTargets;
            return flag(hybrid ? r.hybridSizing.ok : r.solidSizing.ok);
        });
        t.insert(QStringLiteral("designPressurePa"), [](const ValidationCaseRun& r) { return r.solidSizing.designPressurePa; });
        t.insert(QStringLiteral("ceilingPressurePa"), [](const ValidationCaseRun& r) { return r.solidSizing.ceilingPressurePa; });
        t.insert(QStringLiteral("belowCeiling"), [](const ValidationCaseRun& r) { return flag(r.solidSizing.belowCeiling); });
        t.insert(QStringLiteral("peakChamberPressurePa"),
                 [](const ValidationCaseRun& r) { return r.solidSizing.peakChamberPressurePa; });
        // The ceiling the sizing was given: the project's own pressure limit.
        t.insert(QStringLiteral("inputCeilingPa"),
                 [](const ValidationCaseRun& r) { return r.project.solid.sizing.maxChamberPressurePa; });
        t.insert(QStringLiteral("design.ok"), [](const ValidationCaseRun& r) { return flag(r.apogeeDesign.ok); });
        t.insert(QStringLiteral("design.apogeeM"), [](const ValidationCaseRun& r) { return r.apogeeDesign.apogeeM; });
        t.insert(QStringLiteral("design.impulseNs"), [](const ValidationCaseRun& r) { return r.apogeeDesign.impulseNs; });
        t.insert(QStringLiteral("design.payloadKg"), [](const ValidationCaseRun& r) {
            // The payload is the first mass item, so the order of the list matters; the test keeps
            // front() off an empty list.
            const auto& masses = r.project.flight.vehicle.masses;
            return masses.isEmpty() ? kNaN : masses.front().massKg;
        });
        t.insert(QStringLiteral("vehicle.layoutOk"), [](const ValidationCaseRun& r) { return flag(r.layout.ok); });
        t.insert(QStringLiteral("vehicle.finsOk"), [](const ValidationCaseRun& r) { return flag(r.finSizing.ok); });
        t.insert(QStringLiteral("vehicle.finsMarginCal"), [](const ValidationCaseRun& r) { return r.finSizing.marginCal; });
        t.insert(QStringLiteral("vehicle.otherFinSetsUnchanged"), [](const ValidationCaseRun& r) {
            const auto& now = r.project.flight.vehicle.fins;
            const auto& before = r.vehicleBeforeFinSizing.fins;
            // A changed number of sets is a change in itself, and the test keeps the loop below
            // from indexing past the shorter list.
            if (now.size() != before.size())
                return 0.0;
            const int sized = sizedFinSet(r);
            // The sized set is skipped, since its sizing is meant to alter it. With three sets and
            // index 1, sets 0 and 2 are compared; with a single set at index 0 nothing is left to
            // compare and the value is 1.
            for (qsizetype i = 0; i < now.size(); ++i)
                if (i != sized && !sameFinSet(now[i], before[i]))
                    return 0.0;
            return 1.0;
        });
        t.insert(QStringLiteral("vehicle.bodyDiameterM"),
                 [](const ValidationCaseRun& r) { return r.project.flight.vehicle.bodyDiameterM; });
        t.insert(QStringLiteral("vehicle.noseLengthM"),
                 [](const ValidationCaseRun& r) { return r.project.flight.vehicle.nose.lengthM; });
        t.insert(QStringLiteral("vehicle.noseMassKg"), [](const ValidationCaseRun& r) { return r.project.flight.vehicle.nose.massKg; });
        t.insert(QStringLiteral("vehicle.tankInnerDiameterM"),
                 [](const ValidationCaseRun& r) { return r.project.flight.vehicle.motor.tankInnerDiameterM; });
        t.insert(QStringLiteral("vehicle.tubeLengthM"), [](const ValidationCaseRun& r) {
            // Only the first body part is read, here and for the mass below. An empty body reads
            // 0, unlike an absent fin set, which reads NaN.
            const auto& body = r.project.flight.vehicle.body;
            return body.isEmpty() ? 0.0 : body.front().lengthM;
        });
        t.insert(QStringLiteral("vehicle.tubeMassKg"), [](const ValidationCaseRun& r) {
            const auto& body = r.project.flight.vehicle.body;
            return body.isEmpty() ? 0.0 : body.front().massKg;
        });
        t.insert(QStringLiteral("vehicle.finRootChordM"),
                 [](const ValidationCaseRun& r) { return finValue(r, &VehicleFinSet::rootChordM); });
        t.insert(QStringLiteral("vehicle.finTipChordM"),
                 [](const ValidationCaseRun& r) { return finValue(r, &VehicleFinSet::tipChordM); });
        t.insert(QStringLiteral("vehicle.finSpanM"), [](const ValidationCaseRun& r) { return finValue(r, &VehicleFinSet::spanM); });
        t.insert(QStringLiteral("vehicle.finSweepM"), [](const ValidationCaseRun& r) { return finValue(r, &VehicleFinSet::sweepM); });
        t.insert(QStringLiteral("vehicle.finThicknessM"),
                 [](const ValidationCaseRun& r) { return finValue(r, &VehicleFinSet::thicknessM); });
        t.insert(QStringLiteral("vehicle.finMassKg"), [](const ValidationCaseRun& r) { return finValue(r, &VehicleFinSet::massKg); });
        t.insert(QStringLiteral("vehicle.massItemsKg"), [](const ValidationCaseRun& r) {
            double sum = 0.0;
            for (const VehicleMassItem& item : r.project.flight.vehicle.masses)
                sum += item.massKg;
            return sum;
        });
        t.insert(QStringLiteral("hybrid.oxidizerMassFlowKgS"),
                 [](const ValidationCaseRun& r) { return r.project.hybrid.oxidizerMassFlowKgS; });
        t.insert(QStringLiteral("hybrid.portDiameterM"), [](const ValidationCaseRun& r) { return r.project.hybrid.portDiameterM; });
        t.insert(QStringLiteral("hybrid.grainLengthM"), [](const ValidationCaseRun& r) { return r.project.hybrid.grainLengthM; });
        t.insert(QStringLiteral("hybrid.throatDiameterM"), [](const ValidationCaseRun& r) { return r.project.hybrid.throatDiameterM; });
        t.insert(QStringLiteral("hybrid.expansionRatio"), [](const ValidationCaseRun& r) { return r.project.hybrid.expansionRatio; });
        t.insert(QStringLiteral("hybrid.solves"), [](const ValidationCaseRun& r) { return static_cast<double>(r.hybridSizing.burnSolves); });
        t.insert(QStringLiteral("hybrid.liquidReserveFraction"), [](const ValidationCaseRun& r) {
            // The last liquid mass over the first: 12 kg at the start and 0.6 kg at the end read
            // 0.05. An empty column reads NaN before front() and back() are reached.
            const auto& liquid = r.result.hybrid.feed.curve.tankLiquidMassKg;
            return liquid.empty() ? kNaN : liquid.back() / liquid.front();
        });
        t.insert(QStringLiteral("segmentCount"), [](const ValidationCaseRun& r) {
            const auto& segments = r.project.solid.segments;
            return segments.isEmpty() ? 0.0 : static_cast<double>(segments.front().count);
        });
        t.insert(QStringLiteral("coreDiameterM"), [](const ValidationCaseRun& r) {
            const auto& segments = r.project.solid.segments;
            return segments.isEmpty() ? 0.0 : segments.front().coreDiameterM;
        });
        t.insert(QStringLiteral("throatDiameterM"), [](const ValidationCaseRun& r) { return r.project.solid.throatDiameterM; });
        t.insert(QStringLiteral("expansionRatio"), [](const ValidationCaseRun& r) { return r.project.solid.expansionRatio; });
        return t;
    }();
    return table;
}

}  // namespace

// Cuts the seven characters of the prefix, so the caller must pass a name that begins with it:
// "sizing.design.apogeeM" looks up "design.apogeeM". The table is tried first, then the search in
// the solid sizing's message. Every path returns true, so an unlisted ending shows as NaN and not
// as an unknown name.
bool sizingMetric(const ValidationCaseRun& run, const QString& metric, double& actual)
{
    const QString name = metric.mid(7);  // after "sizing."
    if (readFromTable(sizingTable(), run, name, actual))
        return true;
    QString rest;
    if (textAfter(name, u"messageContains:", rest)) {
        actual = flag(run.solidSizing.message.contains(rest));
        return true;
    }
    actual = kNaN;  // this family reads NaN for an ending it does not list
    return true;
}

// Expects exactly three parts, as in "sensitivity.key.apogeeM", where the middle one picks the
// study's row and the last the value in it. A key that itself holds a dot splits into more parts
// and is refused.
bool sensitivityMetric(ValidationCaseRun& run, const QString& metric, double& actual)
{
    const QStringList parts = metric.split(QLatin1Char('.'));
    if (parts.size() != 3)
        return false;
    // The result stays in the run, so later checks find it and don't solve again. With namesOnly
    // set the study isn't started, and names can be tested without its cost.
    if (!run.sensitivity && !run.namesOnly)
        run.sensitivity = flightSensitivity(run.project, run.result);
    // Points into the rows kept in the run. The loop doesn't stop at a match, so of two rows with
    // the same key the later one counts.
    const FlightSensitivityRow* row = nullptr;
    if (run.sensitivity)
        for (const FlightSensitivityRow& candidate : run.sensitivity->rows)
            if (candidate.key == parts[1])
                row = &candidate;
    const QString& ending = parts[2];
    const bool listed = ending == QLatin1String("apogeeM") || ending == QLatin1String("maxVelocityMS") ||
                        ending == QLatin1String("landingDistanceM") || ending == QLatin1String("solved");
    if (!row) {
        actual = kNaN;
        return true;
    }
    if (!listed)
        return false;
    // The study reports each parameter's change of the flight against the baseline.
    if (ending == QLatin1String("apogeeM")) actual = row->apogeeChangeM;
    else if (ending == QLatin1String("maxVelocityMS")) actual = row->maxVelocityChangeMS;
    else if (ending == QLatin1String("landingDistanceM")) actual = row->landingDistanceChangeM;
    else actual = flag(row->solved);
    return true;
}

// The tests are ordered by cost. An ending outside the table is refused first, a names-only run
// then gets NaN, and only a listed ending in a full run starts the study, which the run keeps for
// the checks after it.
bool dispersionMetric(ValidationCaseRun& run, const QString& metric, double& actual)
{
    static const QHash<QString, MetricReader<FlightDispersionResult>> table = [] {
        QHash<QString, MetricReader<FlightDispersionResult>> t;
        t.insert(QStringLiteral("ok"), [](const FlightDispersionResult& d) { return flag(d.ok); });
        t.insert(QStringLiteral("solved"), [](const FlightDispersionResult& d) { return static_cast<double>(d.solvedCount); });
        t.insert(QStringLiteral("apogeeMeanM"), [](const FlightDispersionResult& d) { return d.apogeeMeanM; });
        t.insert(QStringLiteral("apogeeStdM"), [](const FlightDispersionResult& d) { return d.apogeeStdM; });
        t.insert(QStringLiteral("apogeeMinM"), [](const FlightDispersionResult& d) { return d.apogeeMinM; });
        t.insert(QStringLiteral("apogeeMaxM"), [](const FlightDispersionResult& d) { return d.apogeeMaxM; });
        t.insert(QStringLiteral("landingMeanEastM"), [](const FlightDispersionResult& d) { return d.landingMeanEastM; });
        t.insert(QStringLiteral("landingMeanNorthM"), [](const FlightDispersionResult& d) { return d.landingMeanNorthM; });
        t.insert(QStringLiteral("ellipseMajorM"), [](const FlightDispersionResult& d) { return d.ellipseMajorM; });
        t.insert(QStringLiteral("ellipseMinorM"), [](const FlightDispersionResult& d) { return d.ellipseMinorM; });
        t.insert(QStringLiteral("ellipseMajorBearingDeg"), [](const FlightDispersionResult& d) { return d.ellipseMajorBearingDeg; });
        t.insert(QStringLiteral("farthestLandingM"), [](const FlightDispersionResult& d) { return d.farthestLandingM; });
        return t;
    }();
    const QString ending = metric.mid(11);  // after "dispersion."
    if (!table.contains(ending))
        return false;
    if (run.namesOnly) {
        actual = kNaN;
        return true;
    }
    if (!run.dispersion) {
        run.dispersion = flightDispersion(run.project, run.result);
        // A run whose memory ran out is no finding of the case: the suite ends as memory.
        endWhereMemoryRanOut(*run.dispersion);
    }
    return readFromTable(table, *run.dispersion, ending, actual);
}

// A number before the first dot picks the file, counted from 0, and is cut off:
// "library.2.solidCount" reads the third file's solids, while "library.ok" has no number and reads
// the first file.
bool libraryMetric(const ValidationCaseRun& run, const QString& metric, double& actual)
{
    QString ending = metric.mid(8);  // after "library."
    int file = 0;
    const qsizetype dot = ending.indexOf(QLatin1Char('.'));
    if (dot > 0) {
        bool isIndex = false;
        const int k = ending.left(dot).toInt(&isIndex);
        if (isIndex) {
            file = k;
            ending = ending.mid(dot + 1);
        }
    }
    QString rest;
    const bool contains = textAfter(ending, u"problemContains:", rest);
    const bool listed = contains || ending == QLatin1String("ok") || ending == QLatin1String("solidCount") ||
                        ending == QLatin1String("lawCount") || ending == QLatin1String("roundTrip") ||
                        ending == QLatin1String("problemCount");
    if (!listed)
        return false;
    // The name is known to be listed from here on, so a file index that is negative or past the
    // list still returns true, with NaN as its value.
    actual = kNaN;
    if (file < 0 || file >= static_cast<int>(run.libraryFiles.size()))
        return true;
    const ValidationLibraryFile& f = run.libraryFiles[static_cast<std::size_t>(file)];
    // Records are split in two by their kind, and whatever isn't a solid propellant counts as a
    // law: five records with two solids read 2 and 3.
    qsizetype solids = 0;
    for (const MaterialRecord& record : f.records)
        solids += isSolidPropellantKind(record.kind) ? 1 : 0;
    // The line breaks between the joined problems keep a search text from matching across the end
    // of one problem and the start of the next.
    if (contains) actual = flag(QStringList(f.problems).join(QLatin1Char('\n')).contains(rest));
    else if (ending == QLatin1String("ok")) actual = flag(f.ok);
    else if (ending == QLatin1String("solidCount")) actual = static_cast<double>(solids);
    else if (ending == QLatin1String("lawCount")) actual = static_cast<double>(static_cast<qsizetype>(f.records.size()) - solids);
    else if (ending == QLatin1String("roundTrip")) actual = flag(f.roundTrip);
    else actual = static_cast<double>(f.problems.size());
    return true;
}

bool openMotorMetric(const ValidationCaseRun& run, const QString& metric, double& actual)
{
    const OpenMotorImport& import = run.openMotor;
    const QString ending = metric.mid(10);  // after "openmotor."
    QString rest;
    if (ending == QLatin1String("ok")) actual = flag(import.ok);
    else if (ending == QLatin1String("rows")) actual = static_cast<double>(import.motor.segments.size());
    else if (ending == QLatin1String("segments")) {
        // Adds up the counts, where "rows" only counts the entries: rows with counts of 3 and 2
        // read 2 there and 5 here.
        double sum = 0.0;
        for (const SolidGrainSegment& segment : import.motor.segments)
            sum += segment.count;
        actual = sum;
    } else if (ending == QLatin1String("rangeCount"))
        actual = static_cast<double>(import.motor.propellant.burnRateRanges.size());
    else if (ending == QLatin1String("nozzleEfficiency")) actual = import.motor.nozzleEfficiency;
    else if (textAfter(ending, u"errorContains:", rest)) actual = flag(import.error.contains(rest));
    else if (textAfter(ending, u"noteContains:", rest)) actual = flag(import.notes.join(QLatin1Char('\n')).contains(rest));
    else return false;
    return true;
}

// The ending is checked before the positions are worked out, so an unknown name costs nothing. The
// positions aren't kept in the run but derived from its result at each listed check, and read NaN
// where they aren't valid.
bool launchMetric(const ValidationCaseRun& run, const QString& metric, double& actual)
{
    const QString ending = metric.mid(7);  // after "launch."
    const bool listed = ending == QLatin1String("landsFromPadM") || ending == QLatin1String("landingInPlaneM") ||
                        ending == QLatin1String("apogeeInPlaneM") || ending == QLatin1String("landingLabelM");
    if (!listed)
        return false;
    const LaunchPositions positions = launchPositionsFor(run.result);
    actual = kNaN;
    if (!positions.valid)
        return true;
    if (ending == QLatin1String("landsFromPadM")) actual = positions.landsFromPadM;
    else if (ending == QLatin1String("landingInPlaneM")) actual = positions.landingInPlaneM;
    else if (ending == QLatin1String("apogeeInPlaneM")) actual = positions.apogeeInPlaneM;
    else {
        // The distance is read back from the label's own text, so the check covers the wording,
        // the unit and the rounding shown. The pattern is anchored at both ends; a label of
        // another form, such as one with a thousands separator, doesn't match and leaves NaN.
        static const QRegularExpression form(QStringLiteral("^Lands ([0-9.]+) (km|m|ft) from the pad$"));
        const QRegularExpressionMatch match = form.match(launchLandingLabel(positions));
        if (match.hasMatch()) {
            const QString unit = match.captured(2);
            // Brings the label's unit to metres: "Lands 1.5 km from the pad" gives 1500, and 500
            // ft give 152.4.
            const double scale = unit == QLatin1String("km") ? 1000.0 : unit == QLatin1String("ft") ? 0.3048 : 1.0;
            actual = match.captured(1).toDouble() * scale;
        }
    }
    return true;
}

// Compares whole names instead of cutting a prefix, since the inputs come under several. The
// values are read straight from the project, except for the parachute diameter, which is computed
// from the flight result and the air at the site.
bool projectInputMetric(const ValidationCaseRun& run, const QString& metric, double& actual)
{
    const FlightInputs& flight = run.project.flight;
    const Stage2Inputs& stage2 = flight.stage2;
    if (metric == QLatin1String("stage2.boosterDrogueDiameterM")) actual = stage2.boosterDrogueDiameterM;
    else if (metric == QLatin1String("stage2.boosterParachuteDiameterM")) actual = stage2.boosterParachuteDiameterM;
    else if (metric == QLatin1String("stage2.boosterMainDeployAltitudeM")) actual = stage2.boosterMainDeployAltitudeM;
    else if (metric == QLatin1String("flight.drogueDiameterM")) actual = flight.drogueDiameterM;
    else if (metric == QLatin1String("flight.parachuteDiameterM")) actual = flight.parachuteDiameterM;
    else if (metric == QLatin1String("flight.mainDeployAltitudeM")) actual = flight.mainDeployAltitudeM;
    else if (metric == QLatin1String("parachute.diameterM")) {
        // The main canopy that brings the vehicle's mass after the burn down at 5 m/s at the launch
        // site: √(8·m·g / (π·ρ·C_D·v²)).
        const FlightResult& f = run.result.flight;
        // The mass at burnout. An unsolved flight gives NaN, which the formula below carries
        // through to the value.
        const double mass = f.solved ? interpolateHeld(f.curve.time_s, f.curve.mass_kg, f.burnout_time_s) : kNaN;
        const double cd = flight.parachuteDragCoefficient;
        const double v = 5.0;
        const AtmosphereState air = standardAtmosphere(flight.launchAltitudeM);
        // Sets the canopy's drag, ½·ρ·v²·C_D·π·D²/4, equal to the weight m·g and solves for D.
        // With 10 kg, g = 9.81, ρ = 1.225 and C_D = 0.8, 784.8 over 76.97 is 10.2, whose root is
        // 3.19 m. The test on the drag coefficient keeps zero out of the divisor and a negative
        // value out of the root.
        actual = cd > 0.0 ? std::sqrt(8.0 * mass * gravityAt(flight.launchAltitudeM) /
                                      (std::numbers::pi * air.densityKgM3 * cd * v * v))
                          : kNaN;
    } else
        return false;
    return true;
}

}  // namespace thlm::validation
