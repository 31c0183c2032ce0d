// The families that call a reader or builder on the case's project or texts for every check.

#include "chem/oxygen_properties.h"
#include "motors/files/dxf_outline.h"
#include "motors/files/motor_file_burn.h"
#include "motors/files/motor_file_reader.h"
#include "motors/solid/port_table.h"
#include "validation/action_metrics.h"
#include "validation/metric_support.h"
#include "vehicle/build_drawing.h"
#include "vehicle/build_up_aero.h"
#include "vehicle/vehicle_build.h"

#include <QStringList>

#include <algorithm>

namespace thlm::validation {

namespace {

// 2 degrees in radians: the angular step of the DXF arc tessellation.
constexpr double kDxfArcStepRad = 0.03490658503988659;

// Numbers separated by ",", all of which must read.
bool readNumbers(const QString& text, std::vector<double>& values)
{
    // Cleared first, so a caller's old values never mix with the new ones. After a failure the
    // numbers read before the bad part remain.
    values.clear();
    // Empty parts are kept by the split and do not read as numbers, so "0.8," and an empty text
    // both fail, while "0.8,7e6" gives two values.
    for (const QString& part : text.split(QLatin1Char(','))) {
        double value = 0.0;
        if (!readNumber(part, value))
            return false;
        values.push_back(value);
    }
    return true;
}

}  // namespace

// Checks the name first, then builds the vehicle and its drawing afresh from the project for each
// metric, and reads one value from the result.
bool drawingMetric(const ValidationCaseRun& run, const QString& metric, double& actual)
{
    const QString ending = metric.mid(8);  // after "drawing."
    QString rest;
    int k = 0;
    // Two names carry an argument after the colon, which textAfter leaves in rest: a template
    // index or a text to look for. The others must match the plain list exactly.
    const bool area = textAfter(ending, u"finTemplateAreaM2:", rest);
    if (area && !readIndex(rest, k)) {
        // An index below 0 or not a number names no template.
        actual = kNaN;
        return true;
    }
    const bool label = !area && textAfter(ending, u"labelContains:", rest);
    static const QStringList plain{QStringLiteral("noseBaseRadiusM"), QStringLiteral("wrapLengthM"),
                                   QStringLiteral("finTabDepthM"),    QStringLiteral("ringOuterDiameterM"),
                                   QStringLiteral("ringInnerDiameterM"), QStringLiteral("pathCount")};
    // Has to come before the names-only exit, so that a misspelt name is reported as unknown there
    // as well.
    if (!area && !label && !plain.contains(ending))
        return false;
    if (run.namesOnly) {
        actual = kNaN;  // the name resolves; the drawing is built only for a run
        return true;
    }
    const VehicleBuild build = buildVehicle(run.project);
    const BuildDrawing drawing = vehicleBuildDrawing(run.project.flight.vehicle, build.geometry);
    // An index past the last template gives NaN through entryOrNaN, the same answer as an index
    // that does not read.
    if (area) actual = entryOrNaN(drawing.finTemplateAreaM2, k);
    else if (label)
        actual = flag(std::any_of(drawing.texts.begin(), drawing.texts.end(),
                                  [&rest](const BuildDrawingText& text) { return text.text.contains(rest); }));
    else if (ending == QLatin1String("noseBaseRadiusM")) actual = drawing.noseBaseRadiusM;
    else if (ending == QLatin1String("wrapLengthM")) actual = drawing.wrapLengthM;
    else if (ending == QLatin1String("finTabDepthM")) actual = drawing.finTabDepthM;
    else if (ending == QLatin1String("ringOuterDiameterM")) actual = drawing.ringOuterDiameterM;
    else if (ending == QLatin1String("ringInnerDiameterM")) actual = drawing.ringInnerDiameterM;
    else actual = static_cast<double>(drawing.polylines.size());
    return true;
}

// Names come in two forms: "count" and "errorCount" describe the whole text, and the rest have the
// form name:index, with an optional @time for two of them. The text is read again for each metric.
bool motorFileMetric(const ValidationCaseRun& run, const QString& metric, double& actual)
{
    const QString ending = metric.mid(10);  // after "motorfile."
    // given may refer to this object, so it has to be a named local that lives as long as the
    // function.
    const ValidationMotorFileText none;
    const ValidationMotorFileText& given = run.source ? run.source->motorFileText : none;
    QStringList problems;
    // Each call parses the text anew and hands problems to the reader, so problems is only
    // meaningful after a call. The lambda holds references and must not outlive this function.
    const auto read = [&] { return readMotorFile(given.text, given.format, QStringLiteral("validation case"), problems); };
    if (ending == QLatin1String("count")) {
        actual = static_cast<double>(read().size());
        return true;
    }
    if (ending == QLatin1String("errorCount")) {
        // The motors are dropped on purpose: the call is made for the entries it leaves in
        // problems.
        read();
        actual = static_cast<double>(problems.size());
        return true;
    }
    const qsizetype colon = ending.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return false;
    const QString name = ending.left(colon);
    QString argument = ending.mid(colon + 1);
    double t = 0.0;
    const qsizetype at = argument.indexOf(QLatin1Char('@'));
    const bool timed = name == QLatin1String("cgFromForwardM") || name == QLatin1String("remainingPropellantKg");
    if (timed && at >= 0) {
        if (!readNumber(argument.mid(at + 1), t))
            return false;
        argument = argument.left(at);
    }
    int k = 0;
    if (!readIndex(argument, k))
        return false;
    static const QStringList names{QStringLiteral("impulseNs"),        QStringLiteral("burnTimeS"),
                                   QStringLiteral("pointCount"),       QStringLiteral("diameterM"),
                                   QStringLiteral("lengthM"),          QStringLiteral("propellantMassKg"),
                                   QStringLiteral("loadedMassKg"),     QStringLiteral("massGiven"),
                                   QStringLiteral("problemCount"),     QStringLiteral("cgFromForwardM"),
                                   QStringLiteral("remainingPropellantKg")};
    if (!names.contains(name))
        return false;
    // From here the name is known, so the answer is true. An index beyond the motors that were
    // read leaves NaN, because how many there are depends on the text and not on the name.
    actual = kNaN;
    const std::vector<MotorFileData> motors = read();
    if (k >= static_cast<int>(motors.size()))
        return true;
    const MotorFileData& motor = motors[static_cast<std::size_t>(k)];
    if (name == QLatin1String("impulseNs")) actual = motorFileBurn(motor).totalImpulseVacNS;
    else if (name == QLatin1String("burnTimeS")) actual = motorFileBurn(motor).burnTimeS;
    else if (name == QLatin1String("pointCount")) actual = static_cast<double>(motor.timeS.size());
    else if (name == QLatin1String("diameterM")) actual = motor.diameterM;
    else if (name == QLatin1String("lengthM")) actual = motor.lengthM;
    else if (name == QLatin1String("propellantMassKg")) actual = motor.propellantMassKg;
    else if (name == QLatin1String("loadedMassKg")) actual = motor.loadedMassKg;
    else if (name == QLatin1String("massGiven")) actual = flag(!motor.massKg.empty());
    else if (name == QLatin1String("problemCount")) actual = static_cast<double>(motorFileProblems(motor).size());
    else if (name == QLatin1String("cgFromForwardM")) actual = motorFileCgFromForwardM(motor, t);
    else {
        // The names list was checked above, so this last branch can only be remainingPropellantKg.
        // The lookup holds the ends of the curve: a time after the last sample gives the last
        // propellant mass, and a time before the first gives the first.
        const BurnHistory burn = motorFileBurn(motor);
        actual = burn.valid ? interpolateHeld(burn.curve.timeS, burn.curve.propellantMassKg, t) : kNaN;
    }
    return true;
}

// Accepts only the fixed names, then reads the outline from the case's text again for each metric
// and either copies a field or measures the points.
bool dxfOutlineMetric(const ValidationCaseRun& run, const QString& metric, double& actual)
{
    const QString ending = metric.mid(11);  // after "dxfoutline."
    static const QStringList names{QStringLiteral("ok"),    QStringLiteral("pointCount"), QStringLiteral("loops"),
                                   QStringLiteral("unitsAssumed"), QStringLiteral("ignoredOuterDiameterM"),
                                   QStringLiteral("areaM2"), QStringLiteral("perimeterM"), QStringLiteral("xMinM"),
                                   QStringLiteral("xMaxM"), QStringLiteral("yMinM"),      QStringLiteral("yMaxM")};
    if (!names.contains(ending))
        return false;
    const DxfOutline outline = readDxfOutline(run.source ? run.source->dxfOutlineText : QString(), kDxfArcStepRad);
    const std::vector<QPointF>& p = outline.points;
    if (ending == QLatin1String("ok")) actual = flag(outline.ok);
    else if (ending == QLatin1String("pointCount")) actual = static_cast<double>(p.size());
    else if (ending == QLatin1String("loops")) actual = outline.closedOutlineCount;
    else if (ending == QLatin1String("unitsAssumed")) actual = flag(outline.unitsAssumed);
    else if (ending == QLatin1String("ignoredOuterDiameterM")) actual = outline.outerAcrossM;
    else if (ending == QLatin1String("areaM2") || ending == QLatin1String("perimeterM")) {
        // The points as a closed polygon: the first edge runs from the last point to the first.
        double shoelace = 0.0;
        // For the unit square (0,0), (1,0), (1,1), (0,1) the cross products add up to 2, so the
        // area is 1, and the four edges give a perimeter of 4.
        double perimeter = 0.0;
        for (std::size_t i = 0; i < p.size(); ++i) {
            // Adding the size before subtracting 1 keeps the unsigned index from wrapping at i =
            // 0: with four points it gives 3, the last point.
            const QPointF& a = p[(i + p.size() - 1) % p.size()];
            const QPointF& b = p[i];
            shoelace += a.x() * b.y() - a.y() * b.x();
            perimeter += std::hypot(b.x() - a.x(), b.y() - a.y());
        }
        // The sum is twice the area and its sign follows the direction in which the points run, so
        // the absolute value gives the same area for either direction.
        actual = ending == QLatin1String("areaM2") ? 0.5 * std::abs(shoelace) : perimeter;
    } else {
        // The start values lie far beyond any real coordinate, so the first point replaces all
        // four. One pass finds every bound and the name then picks one.
        double xMin = 1e300, xMax = -1e300, yMin = 1e300, yMax = -1e300;
        for (const QPointF& point : p) {
            xMin = std::min(xMin, point.x());
            xMax = std::max(xMax, point.x());
            yMin = std::min(yMin, point.y());
            yMax = std::max(yMax, point.y());
        }
        actual = ending == QLatin1String("xMinM")   ? xMin
                 : ending == QLatin1String("xMaxM") ? xMax
                 : ending == QLatin1String("yMinM") ? yMin
                                                    : yMax;
    }
    return true;
}

// Reads the column and the two flight numbers out of the name, and computes the aerodynamic point
// only once all parts of it have been accepted.
bool buildUpAeroMetric(const ValidationCaseRun& run, const QString& metric, double& actual)
{
    // "vehicle.at." column "@" Mach number "," Reynolds number per metre.
    const QStringList parts = metric.mid(11).split(QLatin1Char('@'));
    if (parts.size() != 2)
        return false;
    std::vector<double> args;
    // The order matters: args[0] is passed on as the Mach number and args[1] as the Reynolds
    // number per metre.
    if (!readNumbers(parts[1], args) || args.size() != 2)
        return false;
    const QString& column = parts[0];
    static const QStringList columns{QStringLiteral("cpPercentLength"), QStringLiteral("cnAlpha"),
                                     QStringLiteral("cdTotal"),         QStringLiteral("cdForebody"),
                                     QStringLiteral("cdBase"),          QStringLiteral("cdFriction"),
                                     QStringLiteral("cdBodyPressure"),  QStringLiteral("cdFinPressure")};
    if (!columns.contains(column))
        return false;
    // Set before both early returns, so a names-only pass and a point that could not be computed
    // each give a known metric without a value.
    actual = kNaN;
    if (run.namesOnly)
        return true;
    const BuildUpAeroPoint point = buildUpAeroAt(run.project, args[0], args[1]);
    if (!point.ok)
        return true;
    if (column == QLatin1String("cpPercentLength")) actual = point.cpPercentLength;
    else if (column == QLatin1String("cnAlpha")) actual = point.cnAlpha;
    else if (column == QLatin1String("cdTotal")) actual = point.totalCd;
    else if (column == QLatin1String("cdForebody")) actual = point.cdWithoutBase;
    else if (column == QLatin1String("cdBase")) actual = point.baseCd;
    else if (column == QLatin1String("cdFriction")) actual = point.frictionCd;
    else if (column == QLatin1String("cdBodyPressure")) actual = point.bodyPressureCd;
    else actual = point.finPressureCd;
    return true;
}

// Sorts the name into one of four groups, each with its own number of arguments, and then
// evaluates the oxygen model for that group.
bool oxygenMetric(const ValidationCaseRun& run, const QString& metric, double& actual)
{
    const QString ending = metric.mid(7);  // after "oxygen."
    const qsizetype colon = ending.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return false;
    const QString name = ending.left(colon);
    std::vector<double> args;
    if (!readNumbers(ending.mid(colon + 1), args))
        return false;
    const bool gas = name == QLatin1String("densityKgM3") || name == QLatin1String("cpJKgK") ||
                     name == QLatin1String("cvJKgK") || name == QLatin1String("soundSpeedMS");
    const bool orifice = name == QLatin1String("chokedFluxKgM2S") || name == QLatin1String("criticalPressurePa");
    const bool flux = name == QLatin1String("fluxKgM2S");
    const bool change = name == QLatin1String("enthalpyChangeJKg") || name == QLatin1String("entropyChangeJKgK");
    // A name is known only together with the right count of arguments: two for a gas property or
    // an orifice value, three for the flux, four for a change. A name in no group has all four
    // flags false and fails here as well.
    if (!((gas || orifice) && args.size() == 2) && !(flux && args.size() == 3) && !(change && args.size() == 4))
        return false;
    actual = kNaN;
    if (run.namesOnly)
        return true;
    if (gas) {
        oxygen::State state;
        // When the model gives no state for these arguments, the NaN set above stands.
        if (!oxygen::gasAt(args[0], args[1], state))
            return true;
        actual = name == QLatin1String("densityKgM3") ? state.densityKgM3
                 : name == QLatin1String("cpJKgK")    ? state.cpJKgK
                 : name == QLatin1String("cvJKgK")    ? state.cvJKgK
                                                      : state.soundSpeedMS;
    } else if (orifice) {
        const oxygen::Orifice supply(args[0], args[1]);
        if (supply.ok)
            actual = name == QLatin1String("chokedFluxKgM2S") ? supply.chokedFluxKgM2S : supply.criticalPressurePa;
    } else if (flux) {
        // The first two arguments describe the orifice, as in the branch above, and the third is
        // the one the flux is evaluated at.
        actual = oxygen::Orifice(args[0], args[1]).flux(args[2]);
    } else {
        oxygen::State a;
        oxygen::State b;
        // Both states must exist before they are subtracted. The result is the first pair's value
        // minus the second pair's, so swapping the pairs changes the sign.
        if (oxygen::gasAt(args[0], args[1], a) && oxygen::gasAt(args[2], args[3], b))
            actual = name == QLatin1String("enthalpyChangeJKg") ? a.enthalpyJKg - b.enthalpyJKg : a.entropyJKgK - b.entropyJKgK;
    }
    return true;
}

// Reads one value from the port table of a single solid segment, named by its index, at an
// optional web distance.
bool grainMetric(const ValidationCaseRun& run, const QString& metric, double& actual)
{
    const QString ending = metric.mid(6);  // after "grain."
    const qsizetype colon = ending.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return false;
    const QString name = ending.left(colon);
    QString argument = ending.mid(colon + 1);
    double web = 0.0;
    const qsizetype at = argument.indexOf(QLatin1Char('@'));
    if (at >= 0) {
        if (!readNumber(argument.mid(at + 1), web))
            return false;
        argument = argument.left(at);
    }
    int k = 0;
    // The number of segments is known from the project without building anything, so an index past
    // the last one makes the name unknown, where the motor file family gives NaN.
    if (!readIndex(argument, k) || k >= run.project.solid.segments.size())
        return false;
    static const QStringList names{QStringLiteral("perimeterM"), QStringLiteral("portAreaM2"),  QStringLiteral("endWebM"),
                                   QStringLiteral("contactWebM"), QStringLiteral("closure"),    QStringLiteral("sliverFraction"),
                                   QStringLiteral("nodeCount")};
    if (!names.contains(name))
        return false;
    actual = kNaN;
    // Leaves before the port table is requested, so checking the names does not cost a table.
    if (run.namesOnly)
        return true;
    const std::shared_ptr<const SolidPortTable> table = solidPortTable(run.project.solid.segments[k]);
    // A table that carries a message is treated like no table at all: the metric is known and its
    // value stays NaN.
    if (!table || !table->message.isEmpty())
        return true;
    if (name == QLatin1String("perimeterM")) actual = table->perimeterAt(web);
    else if (name == QLatin1String("portAreaM2")) actual = table->portAreaAt(web);
    else if (name == QLatin1String("endWebM")) actual = table->endWebM;
    else if (name == QLatin1String("contactWebM")) actual = table->contactWebM;
    else if (name == QLatin1String("closure")) actual = table->closure;
    else if (name == QLatin1String("sliverFraction")) actual = table->sliverFraction();
    else actual = static_cast<double>(table->webM.size());
    return true;
}

}  // namespace thlm::validation
