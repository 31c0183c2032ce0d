/*
 * Turns a picked point of the flow picture into a Probe: one field value in SI and display units,
 * plus the texts that describe it. makeProbe picks the wording and the source of the number by the
 * kind of pick, reads the number from the Scene and converts it only at the end, so the test for a
 * finite value works on the SI number. The text helpers read the unit setting when they are
 * called, and fieldDisplayUnit and fieldDisplayValue must agree on it. probeFinSide finds the fin
 * of a wall face by comparing azimuths with the mesh's fin presets.
 */
#include "aero3d/probe.h"

#include "project/units.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace thlm::aero3d {

namespace {

// Read anew at every call, so a finished text keeps the units it was made with. Any system other
// than Si counts as US.
bool usUnits() { return engineeringUnitSystemStorage() != EngineeringUnitSystem::Si; }

// Azimuth in [0, 360), from +y towards +z: y = 0, z = -1 gives atan2 = -90, hence 270. A point on
// the axis gives 0.
double azimuthDegOf(double y, double z)
{
    double a = std::atan2(z, y) * 180.0 / std::numbers::pi;
    if (a < 0.0)
        a += 360.0;
    // A tiny negative angle plus 360 can round to exactly 360, which has to read as 0 to stay
    // inside the range.
    return a >= 360.0 ? 0.0 : a;
}

}  // namespace

QString probeFieldLabel(FlowfieldField field)
{
    switch (field) {
    case FlowfieldField::Mach:
        return QStringLiteral("Mach number");
    case FlowfieldField::StaticPressure:
        return QStringLiteral("Static pressure");
    case FlowfieldField::StaticTemperature:
        return QStringLiteral("Static temperature");
    case FlowfieldField::Density:
        return QStringLiteral("Density");
    case FlowfieldField::Velocity:
        return QStringLiteral("Speed");
    case FlowfieldField::RadialVelocity:
        return QStringLiteral("Radial velocity");
    case FlowfieldField::ExhaustFraction:
        return QStringLiteral("Exhaust mass fraction");
    case FlowfieldField::PressureCoefficient:
        return QStringLiteral("Pressure coefficient Cp");
    default:
        return flowfieldFieldLabel(field);
    }
}

// An empty unit marks a dimensionless field; numberWithUnit then adds neither a space nor a unit.
QString fieldSiUnit(FlowfieldField field)
{
    switch (field) {
    case FlowfieldField::StaticPressure:
        return QStringLiteral("Pa");
    case FlowfieldField::StaticTemperature:
        return QStringLiteral("K");
    case FlowfieldField::Density:
        return QStringLiteral("kg/m³");
    case FlowfieldField::Velocity:
    case FlowfieldField::RadialVelocity:
        return QStringLiteral("m/s");
    default:
        return {};
    }
}

// Every case here must match the factor in fieldDisplayValue. Density stays in kg/m³ under both
// systems, so it has no case over there.
QString fieldDisplayUnit(FlowfieldField field)
{
    const bool us = usUnits();
    switch (field) {
    case FlowfieldField::StaticPressure:
        return us ? QStringLiteral("psi") : QStringLiteral("MPa");
    case FlowfieldField::StaticTemperature:
        return us ? QStringLiteral("R") : QStringLiteral("K");
    case FlowfieldField::Density:
        return QStringLiteral("kg/m³");
    case FlowfieldField::Velocity:
    case FlowfieldField::RadialVelocity:
        return us ? QStringLiteral("ft/s") : QStringLiteral("m/s");
    default:
        return {};
    }
}

// Converts from SI to the unit that fieldDisplayUnit names: 300 K becomes 540 R, and 1000000 Pa
// becomes 1 MPa or about 145.04 psi. Fields without a case pass through unchanged.
double fieldDisplayValue(FlowfieldField field, double v)
{
    const bool us = usUnits();
    switch (field) {
    case FlowfieldField::StaticPressure:
        return us ? v * 0.00014503773773021683 : v / 1000000.0;
    case FlowfieldField::StaticTemperature:
        return us ? v * 1.8 : v;
    case FlowfieldField::Velocity:
    case FlowfieldField::RadialVelocity:
        return us ? v * 3.280839895013123 : v;
    default:
        return v;
    }
}

QString numberWithUnit(double value, const QString& unit)
{
    // Five significant digits; NaN and infinities become words, yet the unit still follows them.
    QString text = std::isfinite(value) ? QString::number(value, 'g', 5) : QStringLiteral("no value");
    if (!unit.isEmpty())
        text += QLatin1Char(' ') + unit;
    return text;
}

// Display value first, then the SI value in brackets: 250000 Pa reads "0.25 MPa (2.5e+05 Pa)"
// under SI.
QString valueWithUnits(FlowfieldField field, double siValue)
{
    const QString display = fieldDisplayUnit(field);
    const QString si = fieldSiUnit(field);
    const QString s = numberWithUnit(fieldDisplayValue(field, siValue), display);
    // Equal units mean an unconverted number, so the bracket would only repeat it. This covers
    // dimensionless fields, density, and kelvin and m/s under SI.
    if (display == si)
        return s;
    return s + QStringLiteral(" (") + numberWithUnit(siValue, si) + QStringLiteral(")");
}

// Scaled for a vehicle's dimensions: 0.0254 m reads "25.4 mm" or "1.000 in".
QString lengthText(double metres)
{
    if (usUnits())
        return QString::number(metres * 39.37007874015748, 'f', 3) + QStringLiteral(" in");
    return QString::number(metres * 1000.0, 'f', 1) + QStringLiteral(" mm");
}

QString angleText(double deg) { return QString::number(deg, 'f', 1) + QStringLiteral("°"); }

// Identifies the fin and the side of a wall face. An index out of range or a face that is not on a
// fin returns the default FinSide, with onFin false. For a mirrored pick the face is the solved
// one, while the returned azimuth and side describe its mirror image.
FinSide probeFinSide(const Mesh& mesh, int face, bool mirrored)
{
    FinSide side;
    if (face < 0 || face >= static_cast<int>(mesh.faces.size()))
        return side;
    const Mesh::Face& f = mesh.faces[static_cast<size_t>(face)];
    // Tags from 2 upwards number the fin sets, so tag 3 is finSet 1.
    if (f.tag < 2)
        return side;
    side.finSet = f.tag - 2;
    // The azimuthal part of the normal is nz·cos θ - ny·sin θ. At θ = 0 a normal of (ny, nz) = (0,
    // -1) gives -1: the plate lies towards decreasing azimuth, so the face looks towards
    // increasing azimuth. Mirroring z swaps the two, hence the != with mirrored.
    const double theta = std::atan2(f.centre.z, f.centre.y);
    // A face of zero area keeps a divisor of 1, which avoids dividing by zero.
    const double length = f.areaMagnitude > 0.0 ? f.areaMagnitude : 1.0;
    const double ny = f.area.y / length;
    const double nz = f.area.z / length;
    // The normal points into the plate: towards decreasing azimuth means the face looks the other way.
    side.facesIncreasing = mirrored != (nz * std::cos(theta) - ny * std::sin(theta) < 0.0);
    double a = theta * 180.0 / std::numbers::pi;
    if (a < 0.0)
        a += 360.0;
    // Mirroring z turns azimuth a into 360 - a, so 90 becomes 270. The fmod brings the 360 that
    // comes from a = 0 back to 0.
    if (mirrored)
        a = std::fmod(360.0 - a, 360.0);
    // The nearest preset of the same fin set wins, and the first one on a tie. If the set has no
    // preset, fin stays 0 and the face's own azimuth is reported.
    double best = 1e9;
    side.azimuthDeg = a;
    for (const FinPreset& p : Scene::finPresets(mesh)) {
        if (p.finSet != side.finSet)
            continue;
        // Distance around the circle: 350 and 10 differ by 340 directly but by 20 through zero,
        // and the smaller one counts.
        const double d = std::min(std::abs(p.azimuthDeg - a), 360.0 - std::abs(p.azimuthDeg - a));
        if (d < best) {
            best = d;
            side.fin = p.fin;
            side.azimuthDeg = p.azimuthDeg;
        }
    }
    side.onFin = true;
    return side;
}

// Builds the probe without tying it to the scene's lifetime: probe.scene stays empty here, and the
// shared_ptr overload fills it in.
Probe makeProbe(const Scene& scene, const PickItem& pick, const Vec3& point, const ViewOptions& options)
{
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    Probe probe;
    probe.point = point;
    probe.onSlice = pick.kind == PickItem::SliceQuad;
    probe.mirrored = pick.mirrored;
    probe.pick = pick;
    const FlowfieldField f = options.field;
    probe.fieldLabel = probeFieldLabel(f);
    probe.unit = fieldDisplayUnit(f);
    probe.siUnit = fieldSiUnit(f);

    const double a = azimuthDegOf(point.y, point.z);
    // The three-argument arg() replaces its markers in one pass, so the inserted texts are not
    // searched for markers again.
    const QString location = QStringLiteral("x %1 from the nose tip, r %2, azimuth %3")
                                 .arg(lengthText(point.x), lengthText(std::hypot(point.y, point.z)), angleText(a));
    QString where;
    QString how;
    bool valued = false;
    // Picks without a field value leave si at NaN and valued false, which the code after the
    // switch relies on.
    double si = kNaN;
    switch (pick.kind) {
    case PickItem::WallFace: {
        // The face index is checked before the tag is read; kTagNone stands in when there is no
        // such face.
        const int tag = scene.mesh && pick.face >= 0 && pick.face < static_cast<int>(scene.mesh->faces.size())
                            ? scene.mesh->faces[static_cast<size_t>(pick.face)].tag
                            : kTagNone;
        if (tag == kTagBase) {
            where = QStringLiteral("Base");
        } else if (tag == kTagBody) {
            where = QStringLiteral("Body");
        } else {
            // The set number is shown counting from 1, while the fin number appears as the preset
            // gives it.
            const FinSide s = scene.mesh ? probeFinSide(*scene.mesh, pick.face, pick.mirrored) : FinSide{};
            where = QStringLiteral("Fin set %1, fin %2 (%3), side facing %4 azimuth")
                        .arg(s.finSet + 1)
                        .arg(s.fin)
                        .arg(angleText(s.azimuthDeg), s.facesIncreasing ? QStringLiteral("increasing") : QStringLiteral("decreasing"));
        }
        how = QStringLiteral("Wall face: its own solved values (Cp and pressure the wall pressure sample; the other fields "
                             "the first cell off the wall)");
        // Read by wall sample rather than by face index, because the scene numbers its samples
        // separately from the mesh faces.
        si = scene.wallSampleValue(pick.wallSample, f);
        valued = true;
        break;
    }
    case PickItem::SupportFace:
        where = QStringLiteral("Support (sting)");
        how = QStringLiteral("The support has no field value: it is a boundary of the inviscid solve, drawn grey");
        break;
    case PickItem::NozzleExitFace:
        where = QStringLiteral("Nozzle exit");
        how = QStringLiteral("The nozzle exit has no field value here: the jet's inflow boundary, drawn grey");
        break;
    case PickItem::SliceQuad: {
        // The sampling is derived again from the view options, so these must be the options the
        // picture was drawn with for the layer and azimuth texts to fit the picked cell.
        const SliceSampling sampling = scene.sliceSampling(options);
        SliceSampling::Half half;
        // If no half applies, these values print as "layer 0 of 0", since the layer is shown
        // counting from 1.
        half.layer = -1;
        half.layerCount = 0;
        if (sampling.ok && (pick.half == 0 || pick.half == 1))
            half = pick.half == 0 ? sampling.first : sampling.second;
        where = QStringLiteral("Slice, half at %1").arg(angleText(half.azimuthDeg));
        how = QStringLiteral("Slice: the cell's own value (layer %1 of %2), from the solved cells at %3%4")
                  .arg(half.layer + 1)
                  .arg(half.layerCount)
                  .arg(angleText(half.solvedAzimuthDeg), half.mirrored ? QStringLiteral(", mirrored") : QString());
        si = scene.cellFieldValue(pick.cell, f);
        valued = true;
        break;
    }
    case PickItem::CrossSectionQuad:
        where = QStringLiteral("Cross-section at x %1").arg(lengthText(options.crossSectionX));
        how = QStringLiteral("Cross-section: the cell's own value");
        si = scene.cellFieldValue(pick.cell, f);
        valued = true;
        break;
    default:
        break;
    }
    if (pick.mirrored)
        where += QStringLiteral(", mirror of the solved half");
    // A pick of a valued kind can still yield NaN, for example from an invalid cell index; it is
    // then treated like a pick without a value.
    if (valued && !std::isfinite(si))
        valued = false;
    probe.hasValue = valued;
    probe.siValue = valued ? si : kNaN;
    probe.value = valued ? fieldDisplayValue(f, si) : kNaN;
    probe.title = where + QStringLiteral(": ") + location;

    QStringList lines;
    lines << QStringLiteral("%1: %2").arg(probe.fieldLabel, valued ? valueWithUnits(f, si) : QStringLiteral("no field value"));
    lines << where;
    lines << QStringLiteral("Location: ") + location + QStringLiteral(" (whole vehicle; azimuth from +y towards +z)");
    // The location above is that of the drawn point. This line adds the solved one: a drawn
    // azimuth of 270 comes from 90.
    if (pick.mirrored)
        lines << QStringLiteral("Mirror of the solved half: the solved point is at azimuth %1 (z -> -z).")
                     .arg(angleText(std::fmod(360.0 - a, 360.0)));
    lines << how + QStringLiteral(".");
    if (valued && options.smoothShown)
        lines << QStringLiteral("Smooth display: the colour is interpolated; the value is the cell value (the cell's or face's own).");
    // Lists the scene's available fields from the same sample or cell as the main value. A single
    // field that is not finite reads "no value" without affecting the others.
    if (valued) {
        QStringList items;
        for (FlowfieldField g : scene.availableFields()) {
            const double v = pick.kind == PickItem::WallFace ? scene.wallSampleValue(pick.wallSample, g)
                                                             : scene.cellFieldValue(pick.cell, g);
            items << QStringLiteral("%1 %2").arg(probeFieldLabel(g), valueWithUnits(g, v));
        }
        lines << QStringLiteral("At this point: ") + items.join(QStringLiteral("; ")) + QStringLiteral(".");
    }
    probe.detail = lines.join(QLatin1Char('\n'));
    return probe;
}

// Stores the shared pointer in the probe, so the scene lives at least as long as the probe does.
Probe makeProbe(const std::shared_ptr<const Scene>& scene, const PickItem& pick, const Vec3& point, const ViewOptions& options)
{
    if (!scene) {
        // A scene without a mesh is never ok and returns NaN for every field, so the usual path
        // yields a probe without a value. It is a local object, so probe.scene must stay empty.
        const Scene none(nullptr, FlowResult{});
        return makeProbe(none, pick, point, options);
    }
    Probe probe = makeProbe(*scene, pick, point, options);
    probe.scene = scene;
    return probe;
}

QString Probe::valueText() const
{
    if (!hasValue)
        return QStringLiteral("no field value");
    // Cp has no unit to tell it apart, so its name goes in front. The test compares with the text
    // from probeFieldLabel, so both must change together.
    if (fieldLabel == QStringLiteral("Pressure coefficient Cp"))
        return QStringLiteral("Cp ") + (std::isfinite(value) ? QString::number(value, 'g', 5) : QStringLiteral("no value"));
    return numberWithUnit(value, unit);
}

}  // namespace thlm::aero3d
