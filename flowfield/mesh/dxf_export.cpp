/*
 * Draws a solved nozzle, and for a solid or hybrid motor its case and grain, as an R12 DXF file.
 * The export builds a profile, gathers warnings where it disagrees with the solve, and opens the
 * output before drawing. DxfWriter then collects the text in memory, converts lengths from metres
 * and counts entities straight into the returned report. Sections go out in the order header,
 * tables, entities, and the layer list has to be settled before the tables are written. The file
 * is committed only after the full text has been accepted.
 */
#include "flowfield/mesh/dxf_export.h"

#include "engine/engine_profile.h"
#include "motors/files/motor_section_drawing.h"
#include "motors/solid/port_shape.h"
#include "platform/atomic_file.h"
#include "project/project_data.h"
#include "project/solve_result.h"

#include <QByteArray>

#include <cmath>
#include <utility>

namespace thlm {
namespace {

constexpr double kInchesPerMetre = 39.37007874015748;
constexpr double kPortOutlineStepRad = 0.008726646259971648;  // 0.5 degrees

// The layer table and the entities both take their names from these constants, so an entity's
// layer matches its table entry exactly.
const char* const kUpper = "ENGINE_UPPER";
const char* const kLower = "ENGINE_LOWER";
const char* const kCenterline = "CENTERLINE";
const char* const kConstruction = "CONSTRUCTION";
const char* const kGrain = "GRAIN";
const char* const kCase = "CASE";
const char* const kPort = "PORT";

// R12 readers decode text by code page, so notes are reduced to 7-bit ASCII.
QByteArray asciiText(const QString& text)
{
    // Works on UTF-16 units, so a character outside the basic plane becomes two question marks.
    QString plain;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80)
            plain += c;
        else if (u == 0x2014 || u == 0x2013 || u == 0x2212)
            plain += QStringLiteral(" - ");
        else if (u == 0x2264)
            plain += QStringLiteral("<=");
        else if (u == 0x2265)
            plain += QStringLiteral(">=");
        else if (u == 0x00B0)
            plain += QStringLiteral(" deg");
        else if (u == 0x00D7)
            plain += QLatin1Char('x');
        else if (u == 0x03B5)
            plain += QLatin1Char('e');
        else
            plain += QLatin1Char('?');
    }
    // simplified() merges the doubled spaces that a replaced dash leaves, so a spaced dash ends up
    // as one spaced hyphen. It also turns line breaks into spaces, which matters because a DXF
    // value must stay on one line.
    return plain.simplified().toLatin1();
}

QByteArray number(double value)
{
    // Fixed notation with six decimals avoids exponents, and QByteArray::number uses a decimal
    // point whatever the system locale.
    return QByteArray::number(value, 'f', 6);
}

// Recognises an adjusted geometry by the wording of the profile's messages. A message reworded
// without either term would no longer set geometryAdjusted in the report.
bool containsAdjustment(const QString& message)
{
    return message.contains(QLatin1String("reduced"), Qt::CaseInsensitive)
           || message.contains(QLatin1String("clamp"), Qt::CaseInsensitive);
}

double normalisedDegrees(double angle)
{
    // fmod keeps the sign of its input, so -30 stays -30 here and becomes 330 below.
    double a = std::fmod(angle, 360.0);
    if (a < 0.0)
        a += 360.0;
    // Adding 360 to a tiny negative angle can round to exactly 360, which this brings back to 0.
    if (a >= 360.0)
        a -= 360.0;
    return a;
}

struct Point {
    double x;
    double y;
};

// Builds the DXF text entity by entity. Callers pass metres, and the scale is applied only in
// coordinate(). The counts are kept by reference, so the report must outlive the writer and is up
// to date after each entity.
class DxfWriter {
public:
    DxfWriter(double scale, DxfExportResult& counts) : scale_(scale), counts_(counts) {}

    // A DXF file is a run of pairs, a numeric code on one line and its value on the next, so each
    // value must be free of line breaks.
    void group(int code, const QByteArray& value)
    {
        text_ += QByteArray::number(code);
        text_ += '\n';
        text_ += value;
        text_ += '\n';
    }
    void group(int code, const char* value) { group(code, QByteArray(value)); }
    void coordinate(int code, double metres) { group(code, number(metres * scale_)); }

    void line(const char* layer, Point a, Point b)
    {
        group(0, "LINE");
        group(8, layer);
        coordinate(10, a.x);
        coordinate(20, a.y);
        group(30, "0.0");
        coordinate(11, b.x);
        coordinate(21, b.y);
        group(31, "0.0");
        ++counts_.lineCount;
    }

    // DXF arcs run counter-clockwise from the start to the end angle, so exchanging the two would
    // draw the rest of the circle. The radius is scaled like a coordinate, but the angles are
    // written in degrees as given.
    void arc(const char* layer, Point centre, double radius, double startDeg, double endDeg)
    {
        group(0, "ARC");
        group(8, layer);
        coordinate(10, centre.x);
        coordinate(20, centre.y);
        group(30, "0.0");
        coordinate(40, radius);
        group(50, number(startDeg));
        group(51, number(endDeg));
        ++counts_.arcCount;
    }

    void point(const char* layer, Point p)
    {
        group(0, "POINT");
        group(8, layer);
        coordinate(10, p.x);
        coordinate(20, p.y);
        group(30, "0.0");
        ++counts_.pointCount;
    }

    // In R12 a polyline is a header entity followed by one VERTEX entity per point and a closing
    // SEQEND. Code 66 announces the vertices, and the 0 under code 70 leaves the curve open.
    void polyline(const char* layer, const std::vector<Point>& points)
    {
        group(0, "POLYLINE");
        group(8, layer);
        group(66, "1");
        group(70, "0");
        for (const Point& p : points) {
            group(0, "VERTEX");
            group(8, layer);
            coordinate(10, p.x);
            coordinate(20, p.y);
            group(30, "0.0");
        }
        group(0, "SEQEND");
        group(8, layer);
        ++counts_.polylineCount;
        counts_.vertexCount += static_cast<int>(points.size());
    }

    // Written as four separate lines, so each rectangle adds four to the line count.
    void rectangle(const char* layer, double x0, double x1, double r0, double r1)
    {
        line(layer, {x0, r0}, {x1, r0});
        line(layer, {x1, r0}, {x1, r1});
        line(layer, {x1, r1}, {x0, r1});
        line(layer, {x0, r1}, {x0, r0});
    }

    const QByteArray& text() const { return text_; }

private:
    double scale_;
    DxfExportResult& counts_;
    QByteArray text_;
};

// One entry of the layer table; the colour is an AutoCAD colour index, written under code 62.
struct Layer {
    const char* name;
    int colour;
};

// The grain segments to draw: a solid motor's own, or the one fuel grain of a hybrid whose port is
// narrower than its grain.
QList<SolidGrainSegment> grainSections(const ProjectData& project)
{
    if (project.engineType == EngineType::Solid)
        return project.solid.segments;
    if (project.engineType == EngineType::Hybrid) {
        const HybridMotorInputs& h = project.hybrid;
        if (h.grainLengthM > 0.0 && h.portDiameterM > 0.0 && h.portDiameterM < h.grainOuterDiameterM)
            return hybridMotorSection(h).segments;
    }
    // An empty list also drops the grain and case layers and leaves the head of the drawing at x =
    // 0.
    return {};
}

// Samples a segment into points; a sign of -1 mirrors them below the axis.
std::vector<Point> sampled(const ProfileSegment& segment, double sign, double tolerance, double stepDeg)
{
    std::vector<Point> points;
    for (const ContourPoint& p : sampleSegment(segment, tolerance, stepDeg))
        points.push_back({p.first, sign * p.second});
    return points;
}

void writeContour(DxfWriter& dxf, const EngineProfile& profile, const DxfExportOptions& options, const char* layer,
                  double sign)
{
    // Millimetres become metres, with a floor of 1e-6 m: a tolerance of 0.0001 mm would be 1e-7 m
    // and is raised, which also covers zero and negative settings.
    const double tolerance = std::max(options.chordToleranceMm / 1000.0, 1e-6);
    const double stepDeg = options.maxAngleStepDeg;
    if (options.entityMode == DxfEntityMode::PolylineCompatibility) {
        std::vector<Point> all;
        for (size_t k = 0; k < profile.segments.size(); ++k) {
            const std::vector<Point> part = sampled(profile.segments[k], sign, tolerance, stepDeg);
            // Each segment after the first starts where the previous one ended, so its first point
            // is skipped to avoid a doubled vertex: segments of 5 and 4 points give 8. The empty
            // test keeps the iterator from stepping past the end.
            all.insert(all.end(), part.begin() + (k == 0 || part.empty() ? 0 : 1), part.end());
        }
        dxf.polyline(layer, all);
        return;
    }
    for (const ProfileSegment& segment : profile.segments) {
        switch (segment.kind) {
        case ProfileSegmentKind::Line:
            dxf.line(layer, {segment.startX, sign * segment.startR}, {segment.endX, sign * segment.endR});
            break;
        case ProfileSegmentKind::Arc:
            // Mirroring about the axis negates the angles and reverses the sweep, so start and end
            // change places. An arc from 225 to 270 degrees is written below the axis as 90 to
            // 135.
            if (sign > 0.0)
                dxf.arc(layer, {segment.centerX, segment.centerR}, segment.radius, segment.angleFromDeg,
                        segment.angleToDeg);
            else
                dxf.arc(layer, {segment.centerX, -segment.centerR}, segment.radius,
                        normalisedDegrees(-segment.angleToDeg), normalisedDegrees(-segment.angleFromDeg));
            break;
        // Any other kind of curve is approximated by its sampled points, even in the per-segment
        // modes.
        default:
            dxf.polyline(layer, sampled(segment, sign, tolerance, stepDeg));
            break;
        }
    }
}

// The radial stretches of propellant along one ray: the gaps between the port's stretches.
std::vector<std::pair<double, double>> grainAlongRay(const SolidGrainSegment& segment, double angleRad)
{
    const double outer = 0.5 * segment.outerDiameterM;
    std::vector<std::pair<double, double>> grain;
    // Marks how far out the ray has been accounted for. With an outer radius of 50 mm and port
    // stretches of 0 to 15 and 20 to 25 mm, the grain is 15 to 20 and 25 to 50 mm.
    double from = 0.0;
    for (const auto& [start, end] : solidPortAlongRay(segment, angleRad)) {
        if (start > from)
            grain.push_back({from, std::min(start, outer)});
        // Taking the maximum keeps a stretch nested inside an earlier one from moving the mark
        // back towards the axis.
        from = std::max(from, end);
        if (from >= outer)
            break;
    }
    if (from < outer)
        grain.push_back({from, outer});
    return grain;
}

// Draws the case and the grain stack from headX up to x = 0, then an end view of each non-circular
// port to the left of the head. headX must be minus the total stack length, or the last grain will
// not end at x = 0.
void writeMotor(DxfWriter& dxf, const EngineProfile& profile, const QList<SolidGrainSegment>& segments,
                const DxfExportOptions& options, double headX)
{
    const double rc = profile.chamberRadiusM;
    const std::vector<double> sides = options.halfProfile ? std::vector<double>{1.0} : std::vector<double>{1.0, -1.0};
    for (double s : sides)
        dxf.line(kCase, {headX, s * rc}, {0.0, s * rc});
    // The head closure spans the full chamber diameter, or ends at the axis in a half profile.
    dxf.line(kCase, {headX, rc}, {headX, options.halfProfile ? 0.0 : -rc});

    double x = headX;
    for (const SolidGrainSegment& segment : segments) {
        const double outer = 0.5 * segment.outerDiameterM;
        // A negative count draws nothing. The caller's sum for headX applies the same limit, and
        // the two must agree.
        for (qint32 copy = 0; copy < std::max(segment.count, 0); ++copy) {
            const double next = x + segment.lengthM;
            for (double s : sides) {
                if (segment.port == SolidPortKind::Circular) {
                    const double core = 0.5 * segment.coreDiameterM;
                    if (core > 0.0) {
                        dxf.rectangle(kGrain, x, next, s * core, s * outer);
                    } else if (s > 0.0) {
                        // A grain without a core is one block across the axis, so it is drawn only
                        // in the upper pass to avoid a second copy.
                        dxf.rectangle(kGrain, x, next, options.halfProfile ? 0.0 : -outer, outer);
                    }
                    continue;
                }
                // The upper half is cut along angle 0 and the lower half along the opposite ray,
                // so a port that is not symmetric shows a different section on each side.
                for (const auto& [r0, r1] : grainAlongRay(segment, s > 0.0 ? 0.0 : M_PI))
                    dxf.rectangle(kGrain, x, next, s * r0, s * r1);
            }
            x = next;
        }
    }

    // The running sum spaces the end views out: two grains of 0.1 m diameter get centres 0.15 and
    // 0.30 m left of the head, 0.05 m apart at their edges. Each segment gets one view, whatever
    // its count.
    double diameters = 0.0;
    for (const SolidGrainSegment& segment : segments) {
        if (segment.port == SolidPortKind::Circular)
            continue;
        diameters += segment.outerDiameterM;
        const double xc = headX - 1.5 * diameters;
        const double radius = 0.5 * segment.outerDiameterM;
        // The grain's outer circle is drawn as 180 chords of 2 degrees each.
        for (int k = 0; k < 180; ++k) {
            const double a0 = 2.0 * M_PI * k / 180.0;
            const double a1 = 2.0 * M_PI * (k + 1) / 180.0;
            dxf.line(kPort, {xc + radius * std::cos(a0), radius * std::sin(a0)},
                     {xc + radius * std::cos(a1), radius * std::sin(a1)});
        }
        const PortOutline outline = solidPortOutline(segment, kPortOutlineStepRad);
        for (qsizetype k = 0; k < outline.size(); ++k) {
            const QPointF& a = outline[k];
            const QPointF& b = outline[(k + 1) % outline.size()];
            // The modulo index joins the last point back to the first. If the outline already
            // repeats its first point at the end, that closing line would have no length and is
            // left out.
            if (k + 1 == outline.size() && a == b)
                break;
            dxf.line(kPort, {xc + a.x(), a.y()}, {xc + b.x(), b.y()});
        }
    }
}

// Takes the report by value and returns it as failed, so warnings gathered before the refusal
// still reach the caller.
DxfExportResult refusal(DxfExportResult result, const QString& error)
{
    result.ok = false;
    result.error = error;
    return result;
}

}  // namespace

DxfExportResult exportGeometryDxf(const QString& path, const ProjectData& project, const EngineSolveResult& result,
                                  const DxfExportOptions& options)
{
    DxfExportResult report;
    if (project.projectPurpose == ProjectPurpose::VehicleFlight)
        return refusal(report, QStringLiteral("This export describes a designed motor; this project has none (a vehicle "
                                              "flown on a motor file)."));
    const EngineProfile profile = buildEngineProfile(project, result);
    for (const QString& message : profile.messages) {
        report.warnings.push_back(message);
        if (containsAdjustment(message))
            report.geometryAdjusted = true;
    }
    if (!profile.valid || profile.segments.empty())
        return refusal(report, profile.messages.empty()
                                   ? QStringLiteral("Geometry is invalid; DXF export aborted.")
                                   : QStringLiteral("Geometry is invalid; DXF export aborted: %1").arg(profile.messages.front()));
    // Differences from the solve, here beyond 0.1 mm, only add warnings; the export goes on with
    // the profile's geometry.
    if (std::fabs(profile.segments.front().startR - profile.chamberRadiusM) > 1e-4)
        report.warnings.push_back(QStringLiteral("Exported chamber radius differs from the solved geometry."));
    if (std::fabs(profile.segments.back().endR - profile.exitRadiusM) > 1e-4)
        report.warnings.push_back(QStringLiteral("Exported exit radius differs from the solved geometry."));
    // The area ratio is the radius ratio squared, and the floor on the throat radius avoids a
    // division by zero. The allowance is 2 percent: a solved ratio of 10 may differ by 0.2 before
    // the warning appears.
    const double areaRatio = std::pow(profile.exitRadiusM / std::max(profile.throatRadiusM, 1e-9), 2.0);
    const double solvedRatio = result.geometry.expansionRatio;
    if (std::fabs(areaRatio - solvedRatio) > 0.02 * std::max(solvedRatio, 1.0))
        report.warnings.push_back(QStringLiteral("Exported expansion ratio differs from the solved geometry."));

    // The drawing is made in memory and written whole at the end, so a failure never leaves part of
    // it over an earlier file.
    AtomicFileWriter file(path);
    QString writeError;
    // Opening before drawing means a path that cannot be written is reported without building the
    // text first.
    if (!file.open(writeError))
        return refusal(report, QStringLiteral("Unable to open DXF file for writing. ") + file.failureReason().left(1).toUpper() +
                                   file.failureReason().mid(1) + QLatin1Char('.'));
    if (options.entityMode == DxfEntityMode::NativeCurves)
        report.warnings.push_back(QStringLiteral("Native SPLINE export is disabled pending a validated R2000 writer; the "
                                                 "divergent contour was exported as a POLYLINE so the file imports "
                                                 "reliably."));

    const bool inches = options.units == DxfUnits::Inches;
    // The model is in metres, so a radius of 0.05 m is written as 50.000000 in millimetres or
    // 1.968504 in inches.
    DxfWriter dxf(inches ? kInchesPerMetre : 1000.0, report);
    dxf.group(999, "KVR Thrustloom - Nozzle Geometry Export");
    dxf.group(999, "Format: DXF R12 (AC1009) - LINE / ARC / POLYLINE (max compatibility)");
    dxf.group(999, QByteArray("Units: ") + (inches ? "INCHES" : "MILLIMETRES")
                       + " (coordinates are in these units; set on import)");
    // Both diameters are quoted in millimetres even when the drawing itself is in inches.
    dxf.group(999, "Throat diameter: " + number(result.geometry.throatDiameterM * 1000.0) + " mm");
    dxf.group(999, "Exit diameter: " + number(result.geometry.exitDiameterM * 1000.0) + " mm");
    dxf.group(999, "Expansion ratio: " + number(solvedRatio));
    for (const QString& message : profile.messages)
        dxf.group(999, "GEOMETRY NOTE: " + asciiText(message));

    dxf.group(0, "SECTION");
    dxf.group(2, "HEADER");
    dxf.group(9, "$ACADVER");
    dxf.group(1, "AC1009");
    dxf.group(0, "ENDSEC");

    const QList<SolidGrainSegment> segments = grainSections(project);
    bool anyPort = false;
    for (const SolidGrainSegment& segment : segments)
        anyPort = anyPort || segment.port != SolidPortKind::Circular;
    // The table lists these four layers for each export, including the lower contour's layer when
    // only a half profile is drawn.
    std::vector<Layer> layers = {{kUpper, 5}, {kLower, 5}, {kCenterline, 8}, {kConstruction, 1}};
    if (!segments.isEmpty()) {
        layers.push_back({kGrain, 30});
        layers.push_back({kCase, 8});
    }
    // Matches writeMotor, which puts entities on this layer only for non-circular ports.
    if (anyPort)
        layers.push_back({kPort, 30});

    dxf.group(0, "SECTION");
    dxf.group(2, "TABLES");
    dxf.group(0, "TABLE");
    // The line type is defined ahead of the layers because each layer record refers to it by name.
    dxf.group(2, "LTYPE");
    dxf.group(70, "1");
    dxf.group(0, "LTYPE");
    dxf.group(2, "CONTINUOUS");
    dxf.group(70, "0");
    dxf.group(3, "Solid line");
    dxf.group(72, "65");
    dxf.group(73, "0");
    dxf.group(40, "0.0");
    dxf.group(0, "ENDTAB");
    dxf.group(0, "TABLE");
    dxf.group(2, "LAYER");
    // Taken from the list itself so that the declared count follows the optional layers.
    dxf.group(70, QByteArray::number(static_cast<int>(layers.size())));
    for (const Layer& layer : layers) {
        dxf.group(0, "LAYER");
        dxf.group(2, layer.name);
        dxf.group(70, "0");
        dxf.group(62, QByteArray::number(layer.colour));
        dxf.group(6, "CONTINUOUS");
    }
    dxf.group(0, "ENDTAB");
    dxf.group(0, "ENDSEC");

    dxf.group(0, "SECTION");
    dxf.group(2, "ENTITIES");
    writeContour(dxf, profile, options, kUpper, 1.0);
    if (!options.halfProfile)
        writeContour(dxf, profile, options, kLower, -1.0);
    double headX = 0.0;
    if (!segments.isEmpty()) {
        // Moves the head back by the whole stack: two grains of 0.1 m and one of 0.15 m put it at
        // x = -0.35.
        for (const SolidGrainSegment& segment : segments)
            headX -= std::max(segment.count, 0) * segment.lengthM;
        writeMotor(dxf, profile, segments, options, headX);
    }
    // Runs from the motor's head, or from x = 0 when there is no grain, to the nozzle exit.
    if (options.exportCenterline)
        dxf.line(kCenterline, {headX, 0.0}, {profile.exitXM, 0.0});
    if (options.exportConstructionPoints) {
        dxf.point(kConstruction, {profile.throatXM, profile.throatRadiusM});
        dxf.point(kConstruction, {profile.exitXM, profile.exitRadiusM});
        // Marks the joints between segments; the last segment's end is left out because the exit
        // already has its own point.
        for (size_t k = 0; k + 1 < profile.segments.size(); ++k)
            dxf.point(kConstruction, {profile.segments[k].endX, profile.segments[k].endR});
    }
    dxf.group(0, "ENDSEC");
    dxf.group(0, "EOF");

    // A short write counts as failure. The device's error text is read at once, and the condition
    // below then skips commit(), so the new content does not replace an earlier file.
    const bool written = file.device().write(dxf.text()) == dxf.text().size();
    const QString shortWrite = written ? QString() : file.device().errorString();
    if (!written || !file.commit(writeError))
        return refusal(report, QStringLiteral("Unable to write the DXF file completely (%1); any earlier file at that "
                                              "path was kept unchanged.")
                                   .arg(written ? file.failureReason() : shortWrite));
    // Set only after the commit has succeeded, so ok means that the complete file is in place.
    report.ok = true;
    return report;
}

}  // namespace thlm
