// The fin outline self-test's second half: an outline taken through every place that stores,
// edits, shows, builds, flies, meshes, solves or draws it, on the solid example's fin set.
#include "aero3d/aero3d_mesh.h"
#include "aero3d/flow_result.h"
#include "app/selftests/studio/fin_outline_selftest_digests.h"
#include "app/selftests/studio/fin_outline_selftest_support.h"
#include "project/memory_outcome.h"
#include "app/window/main_window.h"
#include "flight/flight_solve.h"
#include "motors/solid/solid_motor_solve.h"
#include "platform/drawing_picture.h"
#include "project/fin_outline.h"
#include "project/project_json.h"
#include "project/units.h"
#include "smallflow/body_flow.h"
#include "studio/fin_outline_editor.h"
#include "studio/studio_document.h"
#include "ui/widget_picture.h"
#include "vehicle/atmosphere.h"
#include "vehicle/build_drawing.h"
#include "vehicle/vehicle_build.h"
#include "platform/picture_file.h"
#include "platform/process_scratch.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>
#include <limits>
#include <memory>

namespace thlm::finoutline {

namespace {

// checkOutlineMesh compares fin azimuths with this for equality, so it has to stay the double
// nearest to pi; a shortened value would miss a fin lying at that azimuth.
constexpr double kPi = 3.14159265358979323846;
const studio::PartId kFinSet0{static_cast<qint32>(studio::PartKind::FinSet), 0};

using ForceTable = std::map<QString, double>;

QString joined(const QList<QString>& lines, const QString& separator = QStringLiteral(" "))
{
    return QStringList(lines.begin(), lines.end()).join(separator);
}

QString millimetres(double m, int decimals)
{
    return QString::number(m * 1000.0, 'f', decimals);
}

// Each run of characters other than a to z becomes one underscore, digits included: "Cranked
// leading edge" gives editor_cranked_leading_edge.png. Presets that differ only in digits or
// punctuation would write to the same file.
QString pictureName(const QString& preset)
{
    static const QRegularExpression kOthers(QStringLiteral("[^a-z]+"));
    return QStringLiteral("editor_") + preset.toLower().replace(kOthers, QStringLiteral("_")) + QStringLiteral(".png");
}

// Every preset of the outline editor applied in turn, as a user would pick it from the list.
std::vector<PresetOutline> editorPresets(const VehicleFinSet& set, const QString& folder)
{
    std::vector<PresetOutline> presets;
    auto editor = std::make_unique<studio::FinOutlineEditor>();
    editor->resize(360, 560);
    editor->setFinSet(set);
    std::vector<QPointF> recorded;
    bool sent = false;
    // The editor hands over an edit through this callback and does not return it from a call, so
    // the loop below reads the two captured variables straight after each pick.
    editor->onOutlineEdited = [&](const std::vector<QPointF>& points, const QString&) {
        recorded = points;
        sent = true;
    };
    const QList<QComboBox*> combos = editor->findChildren<QComboBox*>();
    // With no list or several, it is unclear which one holds the presets. The empty result then
    // fails the count of six in editorChecks.
    if (combos.size() != 1)
        return presets;
    QComboBox* list = combos.front();
    // Starts at 1, so the entry at index 0 is not applied as a preset.
    for (int item = 1; item < list->count(); ++item) {
        // Cleared on each turn; otherwise an entry that sends nothing would pass on the points of
        // the one before it.
        sent = false;
        const QString name = list->itemText(item);
        // Qt sends activated only for a choice made by the user, not when the index is set from
        // code, so the signal is emitted directly.
        emit list->activated(item);
        // An entry that sent nothing is kept under an altered name. The count of presets still
        // holds, but a lookup by the real name finds no points.
        if (sent)
            presets.push_back({name, recorded});
        else
            presets.push_back({name + QStringLiteral(" (not sent)"), {}});
        if (!folder.isEmpty()) {
            // The callback above only records the points, so the editor is given the set with its
            // new outline before its picture is taken.
            VehicleFinSet shown = set;
            shown.outline = QList<QPointF>(recorded.begin(), recorded.end());
            editor->setFinSet(shown);
            savePictureFile(neededPicture(widgetPicture(*editor)), QDir(folder).filePath(pictureName(name)));
        }
    }
    return presets;
}

QString pointsText(const std::vector<QPointF>& points)
{
    QStringList parts;
    for (const QPointF& p : points)
        parts << QStringLiteral("(%1, %2)").arg(millimetres(p.x(), 1), millimetres(p.y(), 1));
    return parts.join(QLatin1Char(' '));
}

// Checks the presets on the fixture's fin and on a pointed one, and fills the table from which the
// later checks and the pictures take their outlines. Only the fixture's presets go into the table;
// those of the pointed fin are used here and dropped.
void editorChecks(Reporter& c, const ProjectData& fixture, const QString& folder, PresetTable& table)
{
    const VehicleFinSet& set = fixture.flight.vehicle.fins.front();
    const std::vector<PresetOutline> presets = editorPresets(set, folder);
    for (const PresetOutline& p : presets)
        table[p.name] = p.points;
    const auto trapezoid = table.find(QStringLiteral("Trapezoid (no outline)"));
    // The trapezoid entry has to be present and empty, because an empty outline is how a fin set
    // says that its four sizes apply.
    bool pass = presets.size() == 6 && trapezoid != table.end() && trapezoid->second.empty();
    QStringList info;
    for (const PresetOutline& p : presets) {
        if (p.name.startsWith(QStringLiteral("Trapezoid")))
            continue;
        const QList<QPointF> outline(p.points.begin(), p.points.end());
        // Once one preset has failed, the geometry of the others is not examined, but their points
        // are still listed for the log.
        if (pass)
            pass = !outline.isEmpty() && finOutlineProblem(outline).isEmpty() && finEquivalentTrapezoid(outline).ok;
        info << p.name + QStringLiteral(": ") + pointsText(p.points) + QStringLiteral(" mm");
    }
    c.check(QStringLiteral("editor: six presets; the first resets to the trapezoid, the others send valid outlines "
                           "with a build-up trapezoid"),
            pass);
    for (const QString& line : info)
        printLine(QStringLiteral("    ") + line);

    // A pointed fin: every preset must still give an outline the reader and the build accept.
    VehicleFinSet pointed = set;
    // With tip chord 0 the trapezoid's two tip corners fall on one point, which is a degenerate
    // start for a preset that works from those corners.
    pointed.tipChordM = 0.0;
    QStringList failures;
    for (const PresetOutline& p : editorPresets(pointed, QString())) {
        if (p.name.startsWith(QStringLiteral("Trapezoid")))
            continue;
        ProjectData project = fixture;
        project.flight.vehicle.fins[0] = pointed;
        // A new document for each preset, so that neither an outline nor an undo step carries over
        // from the one before.
        studio::Document document;
        document.reset(project);
        QString refusal;
        // Emptiness is tested first because an empty outline is a valid request to setFinOutline,
        // the one that returns the set to its trapezoid.
        const bool accepted = !p.points.empty() && document.setFinOutline(kFinSet0, p.points, &refusal);
        // The reader reports what it objects to in problems, so the vehicle is written and read
        // again to put the stored outline through its rules.
        const VehicleInputs back = vehicleInputsFromJson(vehicleInputsToJson(document.vehicle()));
        if (!accepted || !back.problems.isEmpty() || !document.build.ok)
            failures << p.name + QStringLiteral(": ") + joined(document.build.errors) + joined(back.problems)
                            + refusal;
    }
    c.check(QStringLiteral("editor: on a pointed fin (tip chord 0) every preset passes the reader's rules and builds"),
            failures.isEmpty(), failures.join(QStringLiteral("; ")));
}

// The offset and root chord must come back exactly, while the outline's points are compared within
// the tolerance of sameCoordinate.
void roundTripChecks(Reporter& c, const ProjectData& fixture, const QString& name, const std::vector<QPointF>& outline)
{
    const ProjectData project = projectWithOutline(fixture, outline);
    const ProjectData back = projectFromJson(projectToJson(project));
    const VehicleFinSet& a = project.flight.vehicle.fins.front();
    const VehicleFinSet& b = back.flight.vehicle.fins.front();
    c.check(QStringLiteral("round trip: the %1 fin through project JSON comes back identical").arg(name),
            samePoints(b.outline, a.outline) && a.aftOffsetM == b.aftOffsetM && a.rootChordM == b.rootChordM
                && back.flight.vehicle.problems.isEmpty());
    // A shape key that left the outline out would give two different shapes the same key.
    c.check(QStringLiteral("round trip: the %1 fin's shape key differs from the trapezoid's").arg(name),
            vehicleShapeKey(project.flight.vehicle) != vehicleShapeKey(fixture.flight.vehicle));
}

// Gives -1 when there is no placed fin set to measure. The build has to be tested first, since its
// geometry only counts when it succeeded.
double rootLeadingEdge(const studio::Document& document)
{
    return document.build.ok && !document.build.geometry.fins.isEmpty()
               ? document.build.geometry.fins.front().rootLeadingEdgeM
               : -1.0;
}

// Takes one document through edit, undo, redo, a refused field, the property rows and the derived
// lines, then resets it for the root cut-out. The order matters: the middle checks rely on the
// notched outline that the redo put back.
void studioChecks(Reporter& c, const ProjectData& fixture, const PresetTable& presets)
{
    const std::vector<QPointF> notched = presetPoints(presets, QStringLiteral("Notched trailing edge"));
    studio::Document document;
    document.reset(fixture);
    // Station and aft offset are taken before any edit; both the undo checks and the cut-out check
    // further down compare against them.
    const double stationBefore = rootLeadingEdge(document);
    const double aftBefore = document.vehicle().fins.front().aftOffsetM;
    QString refusal;
    const bool stored = document.setFinOutline(kFinSet0, notched, &refusal);
    // Copied now, before the undo and redo below can replace the document's last message.
    const QString change = document.lastMessage;
    const bool asEntered = samePoints(document.vehicle().fins.front().outline, notched);
    document.undo();
    // A single undo has to bring back both the empty outline and the old offset, which shows that
    // the edit was stored as one step.
    const bool undone =
        document.vehicle().fins.front().outline.isEmpty() && document.vehicle().fins.front().aftOffsetM == aftBefore;
    document.redo();
    const bool redone = samePoints(document.vehicle().fins.front().outline, notched);
    c.check(QStringLiteral("studio: the outline is one undo step: stored as entered, undo gives the trapezoid, redo the "
                           "outline"),
            stored && asEntered && undone && redone, change);

    QString rootRefusal;
    // An ordinary length is offered, so the refusal can be put down to the outline; the wording of
    // the refusal is checked for the same reason.
    const bool rootTaken = document.setProperty(kFinSet0, QStringLiteral("rootChordM"), QVariant(0.2), &rootRefusal);
    c.check(QStringLiteral("studio: the root chord field is refused while the set has an outline"),
            !rootTaken && rootRefusal.contains(QStringLiteral("has an outline")), rootRefusal);

    const std::vector<studio::Property> rows = document.properties(kFinSet0);
    bool shown = !rows.empty();
    bool outlineRow = false;
    for (const studio::Property& p : rows) {
        // Takes the number of points from the outline as sent, so a row that counted a closing
        // point twice would not match.
        if (p.key == QLatin1String("outline"))
            outlineRow = p.text == QStringLiteral("polygon, %1 points").arg(notched.size());
        // One editable field among the four is enough to clear the result, and it cannot be set
        // again by a later row.
        if (p.key == QLatin1String("rootChordM") || p.key == QLatin1String("tipChordM")
            || p.key == QLatin1String("spanM") || p.key == QLatin1String("sweepM"))
            shown = shown && p.readOnly;
    }
    c.check(QStringLiteral("studio: properties show \"Outline: polygon, N points\" and the four trapezoid fields "
                           "read-only"),
            shown && outlineRow);

    const QStringList derived = document.derived(kFinSet0);
    const QString derivedText = derived.join(QLatin1Char('\n'));
    c.check(QStringLiteral("studio: derived lines give the outline's span, centroid and the build-up trapezoid"),
            derivedText.contains(QStringLiteral("Build-up trapezoid")) && derivedText.contains(QStringLiteral("area centroid")),
            derived.join(QStringLiteral(" | ")));

    // The cut-out moves the root trailing edge forward; the aft offset grows by as much, so the
    // leading edge stays where it was.
    document.reset(fixture);
    // The preset table still holds the cut-out outline as the editor sent it; the shift of the aft
    // offset is the document's own doing.
    document.setFinOutline(kFinSet0, presetPoints(presets, QStringLiteral("Root cut-out (aft)")), nullptr);
    const double stationAfter = rootLeadingEdge(document);
    const QString cutChange = document.lastMessage;
    document.undo();
    // Undo is held to the exact old offset, whereas the reset below is allowed 1e-12, as a shift
    // that is added and taken away again can leave a rounding error.
    const bool cutUndone =
        document.vehicle().fins.front().outline.isEmpty() && document.vehicle().fins.front().aftOffsetM == aftBefore;
    // Puts the cut-out back, so that the empty outline on the next line has something to remove.
    document.redo();
    document.setFinOutline(kFinSet0, {}, nullptr);
    const double aftReset = document.vehicle().fins.front().aftOffsetM;
    const double stationReset = rootLeadingEdge(document);
    c.check(QStringLiteral("studio: root cut-out keeps the root leading edge station (1e-12) and says so; undo restores "
                           "outline and aft offset exactly; reset to the trapezoid returns the aft offset and station"),
            std::fabs(stationAfter - stationBefore) < 1e-12
                && cutChange.contains(QStringLiteral("root leading edge kept at station")) && cutUndone
                && std::fabs(aftReset - aftBefore) < 1e-12 && std::fabs(stationReset - stationBefore) < 1e-12,
            QStringLiteral("%1; station %2 -> %3 m")
                .arg(cutChange, QString::number(stationBefore, 'g', 15), QString::number(stationAfter, 'g', 15)));
}

void flightPageChecks(Reporter& c, const ProjectData& fixture, const PresetTable& presets)
{
    // Declared before the window, and the window has a block of its own, so the database is closed
    // before the folder that holds it is deleted.
    QTemporaryDir temporary{scratchFolderTemplate()};
    {
        MainWindow window(temporary.path() + QStringLiteral("/fin_outline.sqlite3"));
        const struct {
            const char* name;
            const char* preset;
        } fins[] = {{"notched", "Notched trailing edge"}, {"cranked", "Cranked leading edge"}};
        for (const auto& fin : fins) {
            const ProjectData given =
                projectWithOutline(fixture, presetPoints(presets, QString::fromUtf8(fin.preset)));
            // Each outline is sent through the page in both unit systems, because US units add a
            // conversion in each direction that could disturb the values.
            for (const EngineeringUnitSystem system : {EngineeringUnitSystem::Si, EngineeringUnitSystem::UsCustomary}) {
                QList<QString> messages;
                const ProjectData back = window.testProjectAfterUiRoundTrip(given, system, messages);
                const VehicleFinSet& a = given.flight.vehicle.fins.front();
                const bool hasSet = !back.flight.vehicle.fins.isEmpty();
                // An empty set stands in when the page returned no fins, as front() on an empty
                // list is undefined; hasSet then fails the check.
                const VehicleFinSet b = hasSet ? back.flight.vehicle.fins.front() : VehicleFinSet{};
                // The four sizes must be equal to the last bit, while the aft offset may differ by
                // 1e-5 of itself. The floor of 1 mm keeps a zero offset from demanding equality:
                // 0.02 m allows 2e-7 m, and 0 allows 1e-8 m.
                const bool pass = hasSet && samePoints(b.outline, a.outline) && a.rootChordM == b.rootChordM
                                  && a.tipChordM == b.tipChordM && a.spanM == b.spanM && a.sweepM == b.sweepM
                                  && std::fabs(a.aftOffsetM - b.aftOffsetM) <= std::max(a.aftOffsetM, 0.001) * 1e-5;
                c.check(QStringLiteral("round trip: the %1 fin through the Flight page (%2) keeps its outline and four "
                                       "fields exactly")
                            .arg(QString::fromLatin1(fin.name),
                                 system == EngineeringUnitSystem::Si ? QStringLiteral("SI") : QStringLiteral("US")),
                        pass, joined(messages));
            }
        }
        // The last round trip used US units and the unit system is process-wide, so SI is set
        // again for the checks that follow.
        engineeringUnitSystemStorage() = EngineeringUnitSystem::Si;
    }
}

// Follows the outline into the build, where it is replaced by an equivalent trapezoid, and on into
// the flight result. The trapezoid is measured again here with independent formulas rather than
// with the code under test.
void buildUpChecks(Reporter& c, const ProjectData& fixture, const std::vector<QPointF>& notched)
{
    const ProjectData project = projectWithOutline(fixture, notched);
    const VehicleBuild build = buildVehicle(project);
    const FinPlanformMeasure m = measureFinPlanform(QList<QPointF>(notched.begin(), notched.end()));
    const bool placed = !build.geometry.fins.isEmpty();
    const VehicleFinPlaced f = placed ? build.geometry.fins.front() : VehicleFinPlaced{};
    // As a worked case, root 0.13, tip 0.06 and sweep 0.07 m give a centroid of (0.0169 + 0.0078 +
    // 0.0036 + 0.07 x 0.25) / (3 x 0.19) = 0.0458 / 0.57 = 0.08035 m behind the root leading edge.
    const double cr = f.rootChordM, ct = f.tipChordM, b = f.spanM, e = f.sweepM;
    // The chordwise centroid of a trapezoid of root cr, tip ct and leading-edge sweep e.
    const double centroid = (cr * cr + cr * ct + ct * ct + e * (cr + 2.0 * ct)) / (3.0 * (cr + ct));
    const double area = b * (cr + ct) / 2.0;
    const bool areaSame = std::fabs(area - m.areaM2) / std::max({std::fabs(area), std::fabs(m.areaM2), 1e-300}) < 1e-12;
    // The placed fin must also report the outline's area and centroid, the latter as a station
    // along the body, hence the root leading edge added to it.
    c.check(QStringLiteral("build-up: the notched fin's trapezoid has its span, area and chordwise centroid (1e-12)"),
            build.ok && placed && std::fabs(b - m.spanM) < 1e-12 && areaSame && std::fabs(centroid - m.centroidXM) < 1e-12
                && std::fabs(f.planformAreaM2 - m.areaM2) < 1e-15
                && std::fabs(f.planformCentroidM - (f.rootLeadingEdgeM + m.centroidXM)) < 1e-12,
            QStringLiteral("root %1, tip %2, sweep %3 mm").arg(millimetres(cr, 2), millimetres(ct, 2), millimetres(e, 2)));

    // The build may carry other warnings, so only those about outlines are gathered for the check
    // and its detail.
    QStringList warnings;
    for (const QString& w : build.warnings)
        if (w.contains(QStringLiteral("FIN OUTLINE")))
            warnings << w;
    const QString warningText = warnings.join(QLatin1Char(' '));
    c.check(QStringLiteral("build-up: the build carries the FIN OUTLINE warning"),
            warningText.contains(QStringLiteral("trapezoid of the same span, area, root chord and centroid")), warningText);

    // Root 0.13 and span 0.08, but far less area than the triangle of that root and span.
    const std::vector<QPointF> tooSmall{{0, 0}, {0.005, 0.08}, {0.015, 0.08}, {0.02, 0.005}, {0.13, 0}};
    // The outline's area is 0.0014875 m2, against 0.0052 m2 for the triangle. A trapezoid of the
    // same root, span and area would need a tip chord of 2 x 0.0014875 / 0.08 - 0.13 = -0.093 m,
    // so none exists.
    const VehicleBuild small = buildVehicle(projectWithOutline(fixture, tooSmall));
    const QString errors = joined(small.errors);
    c.check(QStringLiteral("build-up: an outline too small in area for a trapezoid of its root and span is refused "
                           "with what to change"),
            !small.ok && errors.contains(QStringLiteral("shorten the root chord or fill the outline")), errors);

    // A shear modulus is given so that the missing flutter result cannot be put down to a missing
    // material value.
    ProjectData fluttering = project;
    fluttering.flight.vehicle.fins[0].shearModulusPa = 2e9;
    fluttering.flight.vehicle.fins[0].shearModulusSource = QStringLiteral("selftest value");
    EngineSolveResult result = unlessOutOfMemory(solveSolidMotor(fluttering));
    // The flight is solved here only if the motor solve did not already leave a solved one in the
    // result.
    if (!result.flight.solved)
        solveFlight(fluttering, result);
    QStringList flutter;
    for (const QString& w : result.flight.warnings)
        if (w.contains(QStringLiteral("FLUTTER")))
            flutter << w;
    c.check(QStringLiteral("flight: flutter is not checked for an outline, and the result says so"),
            result.flight.fin_flutter.empty()
                && joined(result.flight.warnings).contains(QStringLiteral("FIN FLUTTER NOT CHECKED")),
            flutter.join(QLatin1Char(' ')));
}

// Also hands back the build, as the callers need the placed fins that belong to this very mesh.
// The settings are those of the first digest setting, so that the checks here share one
// resolution.
aero3d::Mesh meshOf(const ProjectData& project, VehicleBuild& build)
{
    build = buildVehicle(project);
    const BodyProfile profile = bodyProfileOf(build.geometry, 200);
    return aero3d::buildMesh(profile, std::vector<VehicleFinPlaced>(build.geometry.fins.begin(), build.geometry.fins.end()),
                             meshDigestSettings(0));
}

// The tolerance is in radians and takes up the rounding of atan2 on a face centre.
bool onAzimuth(double azimuth, double finAzimuth)
{
    return std::fabs(azimuth - finAzimuth) <= 1e-9;
}

// Compares the mesh with the outline in two independent ways: face by face, asking whether each
// face in a fin's plane is a wall exactly where the outline has material, and in total, comparing
// the wall area with the plate's area.
void checkOutlineMesh(Reporter& c, const ProjectData& fixture, const QString& name, const std::vector<QPointF>& outline)
{
    VehicleBuild build;
    const aero3d::Mesh mesh = meshOf(projectWithOutline(fixture, outline), build);
    const aero3d::MeshMeasures measures = aero3d::measureMesh(mesh);
    c.check(QStringLiteral("mesh: %1 fin valid, no negative volumes, closure %2")
                .arg(name, QString::number(measures.closureError, 'g', 3)),
            mesh.ok && measures.negativeVolumes == 0 && measures.closureError < 1e-9, mesh.message);
    // A mesh that was refused (for want of memory, say) has no faces: the figures of the checks
    // below are none of its, and they say why.
    const QString refused = mesh.ok ? QString() : QStringLiteral("no mesh: ") + mesh.message;

    const QList<QPointF> shape(outline.begin(), outline.end());
    // The fin's placement turns mesh positions into the outline's own coordinates further down; an
    // empty set stands in when the build has no fins.
    const VehicleFinPlaced set = build.geometry.fins.isEmpty() ? VehicleFinPlaced{} : build.geometry.fins.front();
    int planeFaces = 0, finWalls = 0, mismatched = 0;
    for (const aero3d::Mesh::Face& f : mesh.faces) {
        // Measured about the body's axis from +y towards +z, the same sense in which the fin
        // azimuths are used below.
        const double azimuth = std::atan2(f.centre.z, f.centre.y);
        // Not-a-number marks a face that lies in no fin's plane; zero could not serve, since it is
        // a valid azimuth.
        double plane = std::numeric_limits<double>::quiet_NaN();
        for (double a : mesh.finAzimuths)
            if (onAzimuth(azimuth, a))
                plane = a;
        if (std::isnan(plane))
            continue;
        // A face lying in a fin's plane has its normal around the body, with no part along the
        // axis or the radius. At azimuth 0 that means an area vector along z, and this radial part
        // is its y component. Faces that merely have their centre in the plane are dropped by the
        // test below.
        const double radial = std::fabs(f.area.y * std::cos(plane) + f.area.z * std::sin(plane));
        if (std::fabs(f.area.x) > 1e-12 * f.areaMagnitude || radial > 1e-9 * f.areaMagnitude)
            continue;
        ++planeFaces;
        // Span is counted from the body surface and x from the root leading edge, as in the
        // outline: with a body radius of 0.033 m, a centre at radius 0.073 m lies at s 0.04.
        const double s = std::hypot(f.centre.y, f.centre.z) - set.bodyRadiusM;
        const double x = f.centre.x - set.rootLeadingEdgeM;
        bool inside = false;
        // Below the body surface there is no outline to ask. Above it a station can have several
        // chords, for instance across a notch, and lying within one of them is enough.
        if (s > 0.0)
            for (const auto& chord : finChordsAt(shape, s))
                inside = inside || (x > chord.first && x < chord.second);
        const bool wall = f.kind == aero3d::FaceKind::Wall;
        const bool finTagged = f.tag == 2;
        if (wall && finTagged)
            ++finWalls;
        // A wall face has to carry the fin tag exactly when it lies inside the outline, which
        // catches fin walls outside it and other walls within it. A face that is no wall is wrong
        // only inside, where the flow would pass through the fin.
        if (wall ? inside != finTagged : inside)
            ++mismatched;
    }
    c.check(QStringLiteral("mesh: %1 fin: every fin-plane face centre inside the outline is a wall, and only those (%2 "
                           "faces, %3 walls)")
                .arg(name)
                .arg(planeFaces)
                .arg(finWalls),
            planeFaces > 0 && finWalls > 0 && mismatched == 0,
            refused.isEmpty() ? QStringLiteral("%1 mismatched").arg(mismatched) : refused);

    // A fin in the symmetry plane shows one side in the half model.
    int sides = 0;
    // The comparison is exact, so it counts only azimuths stored as precisely 0 or pi. Fins at 0
    // and 2 pi / 3, for example, give 1 + 2 = 3 sides.
    for (double a : mesh.finAzimuths)
        sides += (a == 0.0 || a == kPi) ? 1 : 2;
    // The set number -1 stays when the mesh has no fin plates, so the check below fails instead of
    // reading an empty list.
    aero3d::Mesh::FinPlate plate;
    plate.finSet = -1;
    if (!mesh.finPlates.empty())
        plate = mesh.finPlates.front();
    // The plate's area is that of one side of one fin, while the measured wall area covers all
    // sides present in the mesh.
    const double expected = plate.faceArea * sides;
    const bool wallArea = std::fabs(measures.finWallAreaM2 - expected)
                              / std::max({std::fabs(measures.finWallAreaM2), std::fabs(expected), 1e-300})
                          < 1e-9;
    // The fin is made of whole mesh faces, so its stepped edge meets the outline only roughly and
    // 5 % either way is accepted. The wall area, by contrast, adds up the same faces and is held
    // to 1e-9.
    c.check(QStringLiteral("mesh: %1 fin: meshed %2 mm2 against outline %3 mm2 (%4 %), %5 x %6 cells; wall area = %7 "
                           "sides of it")
                .arg(name, QString::number(plate.faceArea * 1e6, 'f', 1), QString::number(plate.outlineArea * 1e6, 'f', 1),
                     QString::number(plate.areaRatio * 100.0, 'f', 2))
                .arg(plate.columns)
                .arg(plate.spanRows)
                .arg(sides),
            plate.finSet == 0 && std::fabs(plate.areaRatio - 1.0) <= 0.05 && wallArea, refused);
}

void preflightChecks(Reporter& c, const ProjectData& fixture)
{
    const VehicleFinSet& f = fixture.flight.vehicle.fins.front();
    const double r = f.rootChordM, t = f.tipChordM, s = f.spanM, w = f.sweepM;
    // How far the trailing edge moves aft from root to tip, with m as its position at half span.
    // Root 0.13, tip 0.06, span 0.08 and sweep 0.07 m give k = 0 and m = 0.13, so the slot runs
    // from x 0.08 to 0.13 between s 0.036 and 0.044. Adding or taking away 0.05 k keeps the slot's
    // mouth on a slanted edge.
    const double k = w + t - r;
    const double m = r + 0.5 * k;
    // The trapezoid with a slot 0.05 m deep cut into its trailing edge between 45 % and 55 % of the span.
    const std::vector<QPointF> thinNotch{{0, 0},
                                         {w, s},
                                         {w + t, s},
                                         {m + 0.05 * k, 0.55 * s},
                                         {m - 0.05, 0.55 * s},
                                         {m - 0.05, 0.45 * s},
                                         {m - 0.05 * k, 0.45 * s},
                                         {r, 0}};
    const aero3d::MeshSettings settings = meshDigestSettings(0);
    studio::Document document;
    document.reset(fixture);
    document.setFinOutline(kFinSet0, thinNotch, nullptr);
    const studio::CfdSupport thin = document.cfdSupport(settings);
    const QString problems = thin.problems.join(QLatin1Char(' '));
    // The build itself has to succeed, which shows that the refusal comes from the mesh resolution
    // and not from the outline's geometry.
    c.check(QStringLiteral("mesh: a notch thinner than 3 cells is refused by the preflight, with the remedy"),
            document.build.ok && !thin.meshable && problems.contains(QStringLiteral("narrower than 3 mesh cells"))
                && problems.contains(QStringLiteral("use more columns along the body")),
            problems);
}

// The counterpart to the refused slot: with the same settings, the notched preset has to be
// accepted and described.
void notchedPreflightCheck(Reporter& c, const ProjectData& fixture, const std::vector<QPointF>& notched)
{
    studio::Document document;
    document.reset(fixture);
    document.setFinOutline(kFinSet0, notched, nullptr);
    const studio::CfdSupport support = document.cfdSupport(meshDigestSettings(0));
    QStringList outlineLines;
    // Only the lines about the outline go into the detail; the check itself searches the whole
    // text.
    for (const QString& line : support.modelled)
        if (line.contains(QStringLiteral("outline")))
            outlineLines << line;
    c.check(QStringLiteral("mesh: the preflight states the notched outline as stepped mesh faces with both areas"),
            support.meshable
                && support.modelled.join(QLatin1Char(' ')).contains(QStringLiteral("its outline as the mesh faces inside "
                                                                                    "it (edges stepped")),
            // A preflight that found the vehicle not meshable (its mesh refused for want of
            // memory, say) lists no outline: its own words say why.
            support.meshable              ? outlineLines.join(QLatin1Char(' '))
            : support.problems.isEmpty() ? support.summary
                                          : support.problems.join(QLatin1Char(' ')));
}

void solveFinForce(Reporter& c, ForceTable& forces, const ProjectData& project, const QString& name)
{
    VehicleBuild build;
    const aero3d::Mesh mesh = meshOf(project, build);
    // Leaves without an entry in the table, which forceOf later reads as 0 and forceText as a
    // refused mesh.
    if (!mesh.ok) {
        c.check(QStringLiteral("solve: ") + name + QStringLiteral(" mesh"), false, mesh.message);
        return;
    }
    const AtmosphereState air = standardAtmosphere(project.flight.launchAltitudeM);
    aero3d::FlowSettings flow;
    // An inviscid flow at Mach 2 and 2 degrees, or 0.0349 rad. The angle is needed because a
    // symmetric set of fins in a straight stream carries no normal force to compare.
    flow.model = aero3d::FlowModel::Inviscid;
    flow.freeStreamTurbulenceRatio = 3.0;
    flow.mach = 2.0;
    flow.alphaRad = 2.0 * kPi / 180.0;
    flow.pressurePa = air.pressurePa;
    flow.temperatureK = air.temperatureK;
    flow.pitchRateRadS = 0.0;
    flow.momentReferenceXM = 0.5 * mesh.bodyLength;
    flow.secondOrder = true;
    flow.firstOrderIterations = 50;
    // A solve that stops at this limit without converging can still pass the check below, which
    // asks only for a valid result with a finite force; the printed line says whether it
    // converged.
    flow.maxIterations = 1500;
    flow.tolerance = 1e-5;
    flow.cfl = 10.0;
    flow.sweeps = 4;
    flow.freezeLimiterBelow = 0.001;
    flow.threads = 0;
    flow.timeStepS = 0.0;
    flow.steps = 0;
    flow.innerIterations = 30;
    flow.innerTolerance = 1e-6;
    flow.innerDrop = 0.01;
    flow.frameInterval = 1;
    QElapsedTimer timer;
    timer.start();
    const aero3d::FlowResult result = aero3d::solveFlow(mesh, flow);
    const double seconds = timer.elapsed() / 1000.0;
    const bool third = result.parts.size() >= 3;
    // The third part holds the loads of the first fin set. A failed solve or a shorter list gives
    // not-a-number, so that no old or zero load is taken for a result.
    const double force = result.ok && third ? result.parts[2].normalForceN : std::numeric_limits<double>::quiet_NaN();
    // Stored before the check and even when it is not a number, so that forceText can tell a
    // failed solve from a refused mesh.
    forces[name] = force;
    printLine(solveLine(name, mesh.cells.size(), seconds, result));
    c.check(QStringLiteral("solve: ") + name + QStringLiteral(" solved with a finite fin-set force"),
            result.ok && std::isfinite(force), solveDetail(result));
}

// Gives 0 for a missing entry, a value forceText avoids printing by looking in the table itself.
double forceOf(const ForceTable& forces, const QString& name)
{
    const auto it = forces.find(name);
    return it == forces.end() ? 0.0 : it->second;
}

// The force as the comparison's detail gives it: a solve that failed (its threads or its memory
// refused, say) left no force, whose not-a-number, or a refused mesh's 0, is no result to print.
QString forceText(const ForceTable& forces, const QString& name)
{
    const auto it = forces.find(name);
    if (it == forces.end())
        return QStringLiteral("no force (its mesh was refused)");
    if (!std::isfinite(it->second))
        return QStringLiteral("no force (its solve failed)");
    return QString::number(it->second, 'f', 3) + QStringLiteral(" N");
}

}  // namespace

QString solveLine(const QString& name, size_t cells, double seconds, const aero3d::FlowResult& result)
{
    const QString head = QStringLiteral("    solve %1: %2 cells, ").arg(name).arg(cells);
    // A solve that was refused (its memory or its threads, say) has no iterations, residual or
    // loads: zeros there would read as figures of a flow.
    if (!result.ok)
        return head + QStringLiteral("not solved: ") + solveDetail(result);
    const bool third = result.parts.size() >= 3;
    const double force = third ? result.parts[2].normalForceN : std::numeric_limits<double>::quiet_NaN();
    // The fixed "valid 1" is true here, as refused results have already returned above.
    return head
           + QStringLiteral("%1 s, valid 1, converged %2, %3 iterations, update RMS %4, C_N %5, fin set 1 normal force %6 (%7)")
                 .arg(QString::number(seconds))
                 .arg(result.converged ? 1 : 0)
                 .arg(result.iterations)
                 .arg(QString::number(result.updateRms), QString::number(result.cn),
                      std::isfinite(force) ? QString::number(force) + QStringLiteral(" N") : QStringLiteral("none"),
                      third ? result.parts[2].name : QStringLiteral("-"));
}

// A refused solve is described by its own message alone. One that ran gets its convergence first,
// and then the reason why the fin force is missing, if it is.
QString solveDetail(const aero3d::FlowResult& result)
{
    if (!result.ok)
        return result.message.isEmpty() ? QStringLiteral("the solve refused and gave no reason") : result.message;
    QString detail = result.converged ? QStringLiteral("converged")
                     : result.message.isEmpty() ? QStringLiteral("not converged")
                                                : QStringLiteral("not converged: ") + result.message;
    // These two cases are the ways in which a solve that ran still leaves solveFinForce without a
    // finite force.
    if (result.parts.size() < 3)
        detail += QStringLiteral("; the solve gave the loads of %1 parts, none of fin set 1").arg(result.parts.size());
    else if (!std::isfinite(result.parts[2].normalForceN))
        detail += QStringLiteral("; fin set 1's normal force is not finite");
    return detail;
}

void outlineChecks(Reporter& c, const ProjectData& fixture, const QString& folder, PresetTable& presets)
{
    // Has to come first, because it fills the table that the outlines below are looked up in;
    // before it, each lookup would give an empty list.
    editorChecks(c, fixture, folder, presets);
    const std::vector<QPointF> notched = presetPoints(presets, QStringLiteral("Notched trailing edge"));
    const std::vector<QPointF> cranked = presetPoints(presets, QStringLiteral("Cranked leading edge"));
    roundTripChecks(c, fixture, QStringLiteral("notched"), notched);
    roundTripChecks(c, fixture, QStringLiteral("cranked"), cranked);
    studioChecks(c, fixture, presets);
    flightPageChecks(c, fixture, presets);
    buildUpChecks(c, fixture, notched);
    checkOutlineMesh(c, fixture, QStringLiteral("notched"), notched);
    checkOutlineMesh(c, fixture, QStringLiteral("cranked"), cranked);
    preflightChecks(c, fixture);
    notchedPreflightCheck(c, fixture, notched);

    // Both solves use the same mesh settings and flow, so the fin's shape is the only input that
    // differs between the two forces.
    ForceTable forces;
    solveFinForce(c, forces, projectWithOutline(fixture, notched), QStringLiteral("notched outline"));
    solveFinForce(c, forces, fixture, QStringLiteral("trapezoid"));
    const double notchedForce = forceOf(forces, QStringLiteral("notched outline"));
    const double trapezoidForce = forceOf(forces, QStringLiteral("trapezoid"));
    // Not-a-number compares unequal to everything, so the notched force also has to be finite
    // before a difference counts.
    c.check(QStringLiteral("solve: the notched fin's force differs from the trapezoid's (a stepped plate on a small "
                           "mesh: not a validated result)"),
            std::isfinite(notchedForce) && notchedForce != trapezoidForce,
            QStringLiteral("%1 against %2")
                .arg(forceText(forces, QStringLiteral("notched outline")), forceText(forces, QStringLiteral("trapezoid"))));

    // Ends with the workshop drawing, built from the same notched project. Its first fin template
    // must have the outline's area, which a template drawn from the four trapezoid sizes would
    // miss.
    const ProjectData drawn = projectWithOutline(fixture, notched);
    const VehicleBuild build = buildVehicle(drawn);
    const BuildDrawing drawing = vehicleBuildDrawing(drawn.flight.vehicle, build.geometry);
    const double area = measureFinPlanform(QList<QPointF>(notched.begin(), notched.end())).areaM2;
    c.check(QStringLiteral("drawings: the fin template is the outline (its area)"),
            !drawing.finTemplateAreaM2.empty() && std::fabs(drawing.finTemplateAreaM2.front() - area) < 1e-15);
}

}  // namespace thlm::finoutline
