/*
 * Checks a vehicle's inputs one by one and appends a sentence for each problem, so that a single
 * pass can report many of them. The list sizes come first and end the pass when one is too long.
 * After that the number checks run through two shared helpers, which skip inputs the reader has
 * already reported and hold lengths to a size bound chosen from the input's path. The path is
 * therefore more than message text: renaming one can change its bound or break the match with the
 * reader's sentence.
 */
#include "vehicle/vehicle_input_checks.h"

#include "project/fin_outline.h"

#include <algorithm>
#include <cmath>

namespace thlm {

namespace {

const QString kPrefix = QStringLiteral("flight.vehicle");

QString number(double value) { return QString::number(value, 'g', 6); }

// The reader already named an input that is not a number (and left it a NaN so that the build
// refuses it); the range check then adds nothing of its own.
bool alreadyReported(const QList<QString>& errors, const QString& path)
{
    // The closing colon makes the match exact, so a path that is only the beginning of a longer
    // one does not count as reported.
    const QString start = QStringLiteral("%1.%2:").arg(kPrefix, path);
    for (const QString& error : errors)
        if (error.startsWith(start))
            return true;
    return false;
}

// Accepts "m" and a unit with a remark such as "m (0 for a tube)", but not "kg" or "Pa". Masses
// and moduli thus get no upper bound from the helpers below.
bool isLengthUnit(const char* unit) { return unit[0] == 'm' && (unit[1] == '\0' || unit[1] == ' '); }

// A size across the vehicle (a diameter, a rail button's width or height) meets the wind with its
// area, so it is held to the smaller bound; every other size to the length bound.
double largestSizeM(const QString& path)
{
    // The suffix is matched with its capital D, which takes in bodyDiameterM, body[0].aftDiameterM
    // and motor.tankInnerDiameterM. A fin's span does not match and falls under the length bound.
    const bool across = path.endsWith(QLatin1String("DiameterM")) || path == QLatin1String("launchGuides.widthM") ||
                        path == QLatin1String("launchGuides.heightM");
    return across ? kLargestVehicleDiameterM : kLargestVehicleLengthM;
}

// Looks the bound up again from the path, so the figure in the message is the one the caller
// tested against.
void tooLarge(QList<QString>& errors, const QString& path, double value)
{
    errors.append(QStringLiteral("%1.%2: must be at most %3 m (got %4): %5")
                      .arg(kPrefix, path, number(largestSizeM(path)), number(value), vehicleSizeBoundReason()));
}

void positive(QList<QString>& errors, const QString& path, double value, const char* unit)
{
    if (alreadyReported(errors, path))
        return;
    // NaN and infinity fail here, so the size test below sees only finite values and an input gets
    // at most one sentence from this call.
    if (!(std::isfinite(value) && value > 0.0))
        errors.append(QStringLiteral("%1.%2: must be a finite number > 0 %3 (got %4)")
                          .arg(kPrefix, path, QString::fromUtf8(unit), number(value)));
    else if (isLengthUnit(unit) && value > largestSizeM(path))
        tooLarge(errors, path, value);
}

// The same as positive, except that zero passes.
void nonNegative(QList<QString>& errors, const QString& path, double value, const char* unit)
{
    if (alreadyReported(errors, path))
        return;
    if (!(std::isfinite(value) && value >= 0.0))
        errors.append(QStringLiteral("%1.%2: must be a finite number >= 0 %3 (got %4)")
                          .arg(kPrefix, path, QString::fromUtf8(unit), number(value)));
    else if (isLengthUnit(unit) && value > largestSizeM(path))
        tooLarge(errors, path, value);
}

void checkFinSet(const VehicleFinSet& f, int i, QList<QString>& errors)
{
    // The prefix ends in a dot, so the formats below join it straight to the member's name, as in
    // "fins[0].count".
    const QString p = QStringLiteral("fins[%1].").arg(i);
    if (f.count < 3 || f.count > 8)
        errors.append(QStringLiteral("%1.%2count: must be 3 to 8 fins (got %3)").arg(kPrefix, p).arg(f.count));
    positive(errors, p + QStringLiteral("rootChordM"), f.rootChordM, "m");
    nonNegative(errors, p + QStringLiteral("tipChordM"), f.tipChordM, "m");
    positive(errors, p + QStringLiteral("spanM"), f.spanM, "m");
    nonNegative(errors, p + QStringLiteral("sweepM"), f.sweepM, "m");
    nonNegative(errors, p + QStringLiteral("thicknessM"), f.thicknessM, "m");
    nonNegative(errors, p + QStringLiteral("aftOffsetM"), f.aftOffsetM, "m");
    nonNegative(errors, p + QStringLiteral("massKg"), f.massKg, "kg");
    nonNegative(errors, p + QStringLiteral("shearModulusPa"), f.shearModulusPa, "Pa");
    // A modulus of 0 asks for neither a source nor a thickness. A NaN modulus compares false and
    // also skips both demands.
    if (f.shearModulusPa > 0.0 && f.shearModulusSource.trimmed().isEmpty())
        errors.append(QStringLiteral("%1.%2shearModulusSource: the fin material's shear modulus is given without a "
                                     "source")
                          .arg(kPrefix, p));
    // A zero thickness passed the check above; it is refused only when a shear modulus is given as
    // well.
    if (f.shearModulusPa > 0.0 && !(f.thicknessM > 0.0))
        errors.append(QStringLiteral("%1.%2thicknessM: the flutter check needs the fin's thickness").arg(kPrefix, p));
    // The trapezoid sizes above are checked even when an outline is given, so an outline does not
    // excuse a bad root chord or span.
    if (f.outline.isEmpty())
        return;
    const QString problem = finOutlineProblem(f.outline);
    if (!problem.isEmpty()) {
        // The reader may have recorded the same sentence already.
        const QString sentence = QStringLiteral("%1.%2outline: %3").arg(kPrefix, p, problem);
        if (!errors.contains(sentence))
            errors.append(sentence);
        // The equivalent trapezoid is worked out only from an outline without problems, which also
        // keeps one bad outline from being reported twice.
        return;
    }
    const FinTrapezoid trapezoid = finEquivalentTrapezoid(f.outline);
    if (!trapezoid.ok)
        errors.append(QStringLiteral("%1.%2outline: %3").arg(kPrefix, p, trapezoid.problem));
}

void checkLaunchGuides(const VehicleLaunchGuides& g, QList<QString>& errors)
{
    // Without guides the count and sizes are not looked at, so values left over in them raise no
    // error.
    if (launchGuideKindToString(g.kind) == QLatin1String("none"))
        return;
    if (g.count < 1 || g.count > 100)
        errors.append(QStringLiteral("%1.launchGuides.count: must be 1 to 100 (got %2)").arg(kPrefix).arg(g.count));
    if (g.kind == LaunchGuideKind::Lug) {
        positive(errors, QStringLiteral("launchGuides.outerDiameterM"), g.outerDiameterM, "m");
        positive(errors, QStringLiteral("launchGuides.lengthM"), g.lengthM, "m");
        // The bore must be strictly smaller than the outside: 0.01 m in 0.01 m is refused. If the
        // outside diameter is NaN the comparison fails, and the bore is reported too.
        if (!alreadyReported(errors, QStringLiteral("launchGuides.innerDiameterM")) &&
            !(std::isfinite(g.innerDiameterM) && g.innerDiameterM >= 0.0 && g.innerDiameterM < g.outerDiameterM))
            errors.append(QStringLiteral("%1.launchGuides.innerDiameterM: must be from 0 to less than the outside "
                                         "diameter (got %2)")
                              .arg(kPrefix, number(g.innerDiameterM)));
    } else {
        positive(errors, QStringLiteral("launchGuides.widthM"), g.widthM, "m");
        positive(errors, QStringLiteral("launchGuides.heightM"), g.heightM, "m");
    }
}

}  // namespace

QString vehicleSizeBoundReason()
{
    return QStringLiteral("a larger size is taken for a mistake in the input");
}

// A vehicle of more parts than any flies is a mistake of the file, and each part costs the build
// (a fin set's measures alone are some 400,000 strip sums), the stability and every flight step:
// the lists are refused beyond these bounds, far above any vehicle's, before any part is looked at.
constexpr qsizetype kMaxFinSets = 1000;
constexpr qsizetype kMaxBodySections = 1000;
constexpr qsizetype kMaxMassItems = 20000;

// A count equal to the bound is still accepted. The result tells the caller whether the list may
// be walked.
bool withinCount(QList<QString>& errors, const char* list, qsizetype count, qsizetype most, const char* what)
{
    if (count <= most)
        return true;
    errors.append(QStringLiteral("%1.%2: a vehicle may have at most %3 %4 (got %5)")
                      .arg(kPrefix, QString::fromUtf8(list))
                      .arg(most)
                      .arg(QString::fromUtf8(what))
                      .arg(count));
    return false;
}

void checkVehicleInputs(const VehicleInputs& v, QList<QString>& errors)
{
    // The three results are stored before they are combined, so every list that is too long gets
    // its sentence; calling the function inside the condition would stop at the first.
    const bool sectionsWithin = withinCount(errors, "body", v.body.size(), kMaxBodySections, "body sections");
    const bool finsWithin = withinCount(errors, "fins", v.fins.size(), kMaxFinSets, "fin sets");
    const bool massesWithin = withinCount(errors, "masses", v.masses.size(), kMaxMassItems, "mass items");
    if (!sectionsWithin || !finsWithin || !massesWithin)
        return;
    positive(errors, QStringLiteral("bodyDiameterM"), v.bodyDiameterM, "m");
    positive(errors, QStringLiteral("nose.lengthM"), v.nose.lengthM, "m");
    nonNegative(errors, QStringLiteral("nose.massKg"), v.nose.massKg, "kg");
    const double cg = v.nose.cgFromTipM;
    // The upper limit is the nose length itself, so a NaN length makes this fail as well, unless
    // the reader has already reported the centre of gravity.
    if (!alreadyReported(errors, QStringLiteral("nose.cgFromTipM")) &&
        !(std::isfinite(cg) && cg >= 0.0 && cg <= v.nose.lengthM))
        errors.append(QStringLiteral("%1.nose.cgFromTipM: must be from 0 to the nose length, 0 for the centroid of "
                                     "its shell (got %2)")
                          .arg(kPrefix, number(cg)));
    const double roughness = v.surfaceRoughnessM;
    // Has its own test because the 0.005 m limit is far below the length bound nonNegative would
    // apply.
    if (!alreadyReported(errors, QStringLiteral("surfaceRoughnessM")) &&
        !(std::isfinite(roughness) && roughness >= 0.0 && roughness <= 0.005))
        errors.append(QStringLiteral("%1.surfaceRoughnessM: must be from 0 to 0.005 m (got %2)")
                          .arg(kPrefix, number(roughness)));
    if (v.body.isEmpty())
        errors.append(kPrefix + QStringLiteral(".body: the vehicle needs at least one body section aft of the nose"));
    for (qsizetype i = 0; i < v.body.size(); ++i) {
        const QString p = QStringLiteral("body[%1].").arg(i);
        positive(errors, p + QStringLiteral("lengthM"), v.body[i].lengthM, "m");
        // The remark in the unit appears in the message, and its leading "m " keeps the size bound
        // in force.
        nonNegative(errors, p + QStringLiteral("aftDiameterM"), v.body[i].aftDiameterM, "m (0 for a tube)");
        nonNegative(errors, p + QStringLiteral("massKg"), v.body[i].massKg, "kg");
    }
    // Each part within the bound can still add up to a vehicle beyond it.
    double lengthM = v.nose.lengthM;
    for (const VehicleBodySection& section : v.body)
        lengthM += section.lengthM;
    const auto withinLength = [](double m) { return m <= kLargestVehicleLengthM; };
    // Speaks up only when no single part is over the bound, since such a part already has its own
    // sentence. A nose of 40000 m and a section of 40000 m each pass, but their sum of 80000 m
    // exceeds 75000 m. A NaN length makes the sum NaN and skips this.
    if (std::isfinite(lengthM) && !withinLength(lengthM) && withinLength(v.nose.lengthM) &&
        std::all_of(v.body.begin(), v.body.end(), [&](const VehicleBodySection& s) { return withinLength(s.lengthM); }))
        errors.append(QStringLiteral("%1.body: the vehicle from the nose tip to the aft end must be at most %2 m long "
                                     "(got %3 m): %4")
                          .arg(kPrefix, number(kLargestVehicleLengthM), number(lengthM), vehicleSizeBoundReason()));
    for (qsizetype i = 0; i < v.fins.size(); ++i)
        checkFinSet(v.fins[i], int(i), errors);
    for (qsizetype i = 0; i < v.masses.size(); ++i) {
        const QString p = QStringLiteral("masses[%1].").arg(i);
        nonNegative(errors, p + QStringLiteral("massKg"), v.masses[i].massKg, "kg");
        // The station is held to the general length bound, not to the length of this vehicle.
        nonNegative(errors, p + QStringLiteral("stationM"), v.masses[i].stationM, "m");
        nonNegative(errors, p + QStringLiteral("lengthM"), v.masses[i].lengthM, "m");
    }
    const QString exitPath = QStringLiteral("motor.nozzleExitAftM");
    if (!alreadyReported(errors, exitPath)) {
        if (!std::isfinite(v.motor.nozzleExitAftM))
            errors.append(kPrefix + QStringLiteral(".motor.nozzleExitAftM: must be a finite number of metres"));
        else if (std::abs(v.motor.nozzleExitAftM) > kLargestVehicleLengthM)
            errors.append(QStringLiteral("%1.%2: must be from -%3 to %3 m (got %4): %5")
                              .arg(kPrefix, exitPath, number(kLargestVehicleLengthM), number(v.motor.nozzleExitAftM),
                                   vehicleSizeBoundReason()));
    }
    nonNegative(errors, QStringLiteral("motor.hardwareCgFromExitM"), v.motor.hardwareCgFromExitM, "m");
    nonNegative(errors, QStringLiteral("motor.tankInnerDiameterM"), v.motor.tankInnerDiameterM, "m");
    nonNegative(errors, QStringLiteral("motor.tankLengthM"), v.motor.tankLengthM, "m");
    nonNegative(errors, QStringLiteral("motor.tankToGrainM"), v.motor.tankToGrainM, "m");
    nonNegative(errors, QStringLiteral("motor.tankDryMassKg"), v.motor.tankDryMassKg, "kg");
    nonNegative(errors, QStringLiteral("tubeWallThicknessM"), v.tubeWallThicknessM, "m");
    nonNegative(errors, QStringLiteral("motorTubeOuterDiameterM"), v.motorTubeOuterDiameterM, "m");
    checkLaunchGuides(v.launchGuides, errors);
}

}  // namespace thlm
