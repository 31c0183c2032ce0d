// The studio self-test's view and reference groups: the solid example drawn as the studio's 3-D
// scene and held to its build (parts, stations, skin radius, fin angles of the 3-D flow mesh,
// picking through the skin and the cutaway, the side view), then the bundled aerodynamic
// reference record held to its validation case, the build-up comparison and the record reader.
#include "app/selftests/studio/studio_selftest_groups.h"

#include "aero3d/aero3d_mesh.h"
#include "platform/drawing_picture.h"
#include "project/validation_project_reader.h"
#include "smallflow/body_flow.h"
#include "studio/scene_mesh.h"
#include "studio/studio_document.h"
#include "studio/viewport.h"
#include "ui/widget_picture.h"
#include "vehicle/aero_reference.h"
#include "vehicle/build_up_aero.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <numbers>

namespace thlm::studioselftest {

using namespace studio;

namespace {

// The second number is the part's index within its kind, and -1 marks the nose and the motor,
// which have none. The fixture must hold at least these six parts, or the first check fails.
constexpr PartId kNose{1, -1};
constexpr PartId kTube{2, 0};
constexpr PartId kFins1{3, 0};
constexpr PartId kMass1{4, 0};
constexpr PartId kMass2{4, 1};
constexpr PartId kMotor{5, -1};

// The comparison is strict, and a NaN on either side gives false, so an uncomputed value fails its
// check.
bool within(double value, double expected, double tolerance) { return std::fabs(value - expected) < tolerance; }

// A file that cannot be opened and text that is not a JSON object both give an empty object, so
// callers tell failure by isEmpty().
QJsonObject readJsonObject(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// The fins of the scene stand where the 3-D flow mesh puts them: every angle of the mesh's half
// model is one of the scene's first set, or its mirror about the pitch plane.
bool finsAtMeshAngles(const Document& doc, int roll, bool finInPitchPlane)
{
    // The roll number given to the scene and the flag given to the mesh settings must describe the
    // same setting. The callers pair 1 with true and 0 with false.
    const SceneMesh scene = buildSceneMesh(doc.build, doc.vehicle(), SceneOptions{72, roll, false});
    const BodyProfile profile = bodyProfileOf(doc.build.geometry, 200);
    const std::vector<VehicleFinPlaced> fins(doc.build.geometry.fins.begin(), doc.build.geometry.fins.end());
    const aero3d::Mesh mesh = aero3d::buildMesh(profile, fins, preflightMeshSettings(finInPitchPlane));
    // Without a fin set there is no front() to read below, so an empty scene fails here along with
    // a mesh that could not be built.
    if (scene.finAngles.empty() || !mesh.ok)
        return false;
    for (double a : mesh.finAzimuths) {
        bool found = false;
        // Angles are in radians and are not wrapped before comparing. A mesh angle of 0.785 is
        // matched by a scene angle of 0.785 or by 2 pi - 0.785 = 5.498. The search runs from the
        // mesh to the scene, since the half model holds fewer fins than the full drawing.
        for (double b : scene.finAngles.front())
            found = found || std::fabs(b - a) < 1e-9 || std::fabs(b - (2.0 * std::numbers::pi - a)) < 1e-9;
        if (!found)
            return false;
    }
    return true;
}

}  // namespace

// Builds the scene directly from the document first and checks its numbers, then hands the same
// mesh to a viewport and checks what can be picked from the rendered picture. The viewport checks
// therefore rest on a mesh already held to the build.
void viewChecks(Checks& c, const ProjectData& fixture)
{
    Document doc;
    doc.reset(fixture);
    // This is a reference into doc, not a copy, so resetting the document further down would
    // change the expected stations under the checks.
    const VehicleGeometry& geometry = doc.build.geometry;
    // The last option is the cutaway: false here for the closed skin, true for the second scene
    // below. The mesh is shared because the viewport takes it as well.
    auto mesh = std::make_shared<const SceneMesh>(buildSceneMesh(doc.build, doc.vehicle(), SceneOptions{72, 1, false}));

    // A negative index means the scene has no such part, so one missing part or a failed mesh is
    // enough to fail the check.
    bool allParts = mesh->ok;
    for (const PartId& part : {kNose, kTube, kFins1, kMass1, kMass2, kMotor})
        allParts = allParts && mesh->partIndex(part) >= 0;
    c.check(QStringLiteral("view: the nose, the tube, the fin set, both masses and the motor are drawn as parts"), allParts);

    const int nose = mesh->partIndex(kNose);
    const int tube = mesh->partIndex(kTube);
    const int fins = mesh->partIndex(kFins1);
    // The order of the tests matters: the indices and the two lists are tested first, because
    // partMin, partMax, sections[0] and fins[0] are read with them afterwards. Stations count from
    // the nose tip at x = 0, so the tube must end at the whole body length, not at its own length.
    const bool stations = nose >= 0 && tube >= 0 && fins >= 0 && !geometry.sections.isEmpty()
                          && !geometry.fins.isEmpty() && within(mesh->partMin[nose].x, 0.0, 1e-12)
                          && within(mesh->partMax[nose].x, geometry.sections[0].lengthM, 1e-12)
                          && within(mesh->partMax[tube].x, geometry.lengthM, 1e-12)
                          && within(mesh->partMin[fins].x, geometry.fins[0].rootLeadingEdgeM, 1e-12);
    c.check(QStringLiteral("view: each part's extent along the body is the build's stations"), stations);

    double worst = 0.0;
    for (const SceneTriangle& t : mesh->triangles) {
        // Only the nose and the tube form the body's skin; fins stand outside the body radius and
        // the masses and motor lie within it.
        if (t.part != nose && t.part != tube)
            continue;
        for (const Vec3& p : {t.a, t.b, t.c}) {
            if (within(p.x, geometry.lengthM, 1e-12))
                continue;  // the aft face and its rim
            // The distance from the axis is the hypotenuse of y and z: a point at y = 0.03, z =
            // 0.04 lies at 0.05 m and is compared with the build's radius at the same x. The
            // largest error is kept so that the check can print it.
            worst = std::max(worst, std::fabs(std::hypot(p.y, p.z) - vehicleRadiusAt(geometry, p.x)));
        }
    }
    c.check(QStringLiteral("view: every point of the skin is on the build's radius at its station (worst %1 m)")
                .arg(QString::number(worst, 'g', 3)),
            worst < 1e-9);

    // Both settings are worked out before the check, each with its own pair of scene and mesh.
    const bool betweenFins = finsAtMeshAngles(doc, 1, true);
    const bool finInPlane = finsAtMeshAngles(doc, 0, false);
    c.check(QStringLiteral("view: the fins are drawn at the angles of the 3-D mesh, for either roll setting"),
            betweenFins && finInPlane);

    std::set<QString> keys;
    // The order of calls counts: the mesh must be set before the picture is drawn, and the picture
    // drawn before the parts are picked, because picking reads what the last render left.
    auto view = std::make_unique<Viewport>();
    view->resize(1100, 620);
    view->setMesh(mesh, QString());
    view->fit();
    neededPicture(widgetPicture(*view));  // the render fills the part buffer that partAt reads
    pickedPartKeys(keys, *view);
    // The absence of mass:0 matters as much as the three parts found: it shows that picking goes
    // by the visible surface and not by every part along the line of sight.
    c.check(QStringLiteral("view: a click finds the nose, the tube and the fins in the picture, and nothing hidden "
                           "inside the skin"),
            keys.count(QStringLiteral("nose")) && keys.count(QStringLiteral("body:0")) && keys.count(QStringLiteral("fins:0"))
                && !keys.count(QStringLiteral("mass:0")));

    view->setMesh(std::make_shared<const SceneMesh>(buildSceneMesh(doc.build, doc.vehicle(), SceneOptions{72, 1, true})),
                  QString());
    // The buffer still holds the closed skin's parts until the new mesh is rendered, so the
    // picture is drawn again before picking.
    neededPicture(widgetPicture(*view));
    pickedPartKeys(keys, *view);
    c.check(QStringLiteral("view: with the cutaway the masses and the motor inside can be clicked"),
            keys.count(QStringLiteral("mass:0")) && keys.count(QStringLiteral("mass:1")) && keys.count(QStringLiteral("motor")));

    view->setStandardView(standardViews().at(1));
    const double length = geometry.lengthM;
    QPointF tip, tail, middle;
    // Each call writes its point through the last argument, and the chain stops at the first
    // failure, so the points mean something only when projected is true. The check tests it first
    // for that reason.
    const bool projected = view->project({0.0, 0.0, 0.0}, view->size(), tip)
                           && view->project({length, 0.0, 0.0}, view->size(), tail)
                           && view->project({length / 2.0, 0.0, 0.0}, view->size(), middle);
    // With the tip at 100 px and the tail at 1000 px, the half-length station must fall at 550 px.
    // The last condition also fixes the direction: nose to the left, tail to the right.
    c.check(QStringLiteral("view: in the side view the axis is level and stations are evenly spaced (orthographic)"),
            projected && std::fabs(tip.y() - tail.y()) < 1e-6 && std::fabs(middle.x() - (tip.x() + tail.x()) / 2.0) < 1e-6
                && tail.x() > tip.x());
}

void referenceChecks(Checks& c)
{
    QList<QString> problems;
    const std::vector<AeroReference> records = bundledAeroReferences(&problems);
    // Points into records, which must stay unchanged while it is used. It is null when nothing was
    // read, so each later use tests it first and a missing record fails the checks instead of
    // stopping the run.
    const AeroReference* record = records.empty() ? nullptr : &records.front();
    c.check(QStringLiteral("reference: the bundled record reads with no problems and is a physical experiment"),
            records.size() == 1 && problems.isEmpty() && record->category == QLatin1String("physical_experiment")
                && referenceCategoryLabel(record->category) == QLatin1String("Physical experiment"));

    // Validation case 159: its project and its expected C_A,corr and x_cp by Mach number. A
    // quantity the case does not give stays NaN, which equals nothing.
    struct Expected {
        double ca = std::numeric_limits<double>::quiet_NaN();
        double xcp = std::numeric_limits<double>::quiet_NaN();
    };
    // The Mach number is looked up by exact value, so the text in a metric's name must parse to
    // the very double the record holds.
    std::map<double, Expected> expected;
    // The path is relative, so the run must start from the folder that holds validation_cases.
    // Otherwise the object is empty, read159 stays false and the checks that need the case fail.
    const QJsonObject case159 =
        readJsonObject(QStringLiteral("validation_cases/159_vehicle_aero_against_wind_tunnel_arcas_robin.json"));
    ProjectData project159;
    bool read159 = false;
    if (!case159.isEmpty()) {
        QString error;
        read159 = validationProjectFromJson(case159.value(QStringLiteral("project")).toObject(), project159, error);
    }
    for (const QJsonValue& value : case159.value(QStringLiteral("checks")).toArray()) {
        const QJsonObject check = value.toObject();
        const QString metric = check.value(QStringLiteral("metric")).toString();
        const qsizetype at = metric.indexOf(QLatin1Char('@'));
        if (at < 0)
            continue;
        const qsizetype comma = metric.indexOf(QLatin1Char(','), at + 1);
        const double mach = metric.mid(at + 1, comma < 0 ? -1 : comma - at - 1).toDouble();
        const double number = check.value(QStringLiteral("expected")).toDouble();
        // The two metrics at one Mach number fill the two halves of one entry, whichever comes
        // first. Other metrics with an @ are ignored and create no entry.
        if (metric.startsWith(QLatin1String("vehicle.at.cdForebody@")))
            expected[mach].ca = number;
        else if (metric.startsWith(QLatin1String("vehicle.at.cpPercentLength@")))
            expected[mach].xcp = number;
    }

    bool rowsMatch = read159 && record && expected.size() == 6 && record->rows.size() == 6;
    // The loop ends at the first row that differs. The values are compared exactly, since both
    // sides are meant to be the same written numbers and not results of a calculation.
    for (size_t i = 0; rowsMatch && i < record->rows.size(); ++i) {
        const AeroReferencePoint& row = record->rows[i];
        const auto found = expected.find(row.mach);
        rowsMatch = found != expected.end() && found->second.ca == row.ca_corr && found->second.xcp == row.xcp_percent_length;
    }
    c.check(QStringLiteral("reference: its six rows (Mach, C_A,corr, x_cp) are exactly case 159's expected values"),
            rowsMatch);

    c.check(QStringLiteral("reference: its model is case 159's vehicle (identical JSON, one shape key) at case 159's "
                           "9.8e6 per metre"),
            read159 && record && vehicleJsonText(record->project.flight.vehicle) == vehicleJsonText(project159.flight.vehicle)
                && isReferenceVehicle(*record, project159.flight.vehicle) && record->unit_reynolds_per_m == 9.8e6);

    // These rows are used three times: against the validation metric, against QA's numbers, and
    // for the single point at Mach 0.95. They stay empty without a record.
    std::vector<ReferenceRow> rows;
    QString compareError;
    bool compared = false;
    if (record)
        compared = compareBuildUp(*record, rows, compareError);
    bool buildUpMatches = record && compared && rows.size() == 6;
    const auto g6 = [](double x) { return QString::number(x, 'g', 6); };
    for (const ReferenceRow& row : rows) {
        // Worked out from case 159's project and not from the record's, so that equality to the
        // bit shows that both routes reach the same build-up.
        const BuildUpAeroPoint point = buildUpAeroAt(project159, row.mach, 9.8e6);
        printLine(QStringLiteral("    Mach %1: C_A tunnel %2, build-up %3; x_cp tunnel %4 %, build-up %5 %")
                      .arg(g6(row.mach), g6(row.caTunnel), g6(row.caBuildUp), g6(row.xcpTunnelPercent),
                           g6(row.xcpBuildUpPercent)));
        // The verdict is carried along while each row is still printed, so a mismatch at one Mach
        // number does not hide the others.
        buildUpMatches = buildUpMatches && point.ok && point.cdWithoutBase == row.caBuildUp
                         && point.cpPercentLength == row.xcpBuildUpPercent;
    }
    c.check(QStringLiteral("reference: the comparison's build-up numbers are the validation metric's for case 159, to "
                           "the bit"),
            buildUpMatches);

    // The QA group's own comparison lives beside the source tree, not in it.
    QFile derived(QStringLiteral(
        "../../research/kvr-next-2026-11-15/reference-library/derived/kvr-03bdf309-arcas-build-up-comparison.json"));
    // The absence of this file is not a failure: a line is printed and no check is added, so the
    // number of checks depends on where the run takes place.
    if (!derived.open(QIODevice::ReadOnly)) {
        printLine(QStringLiteral("    QA's derived comparison not found beside the source: compared with the validation "
                                 "metric only"));
    } else {
        bool agrees = record && compared;
        int matches = 0;
        for (const QJsonValue& value : QJsonDocument::fromJson(derived.readAll()).object().value(QStringLiteral("rows")).toArray()) {
            const QJsonObject entry = value.toObject();
            for (const ReferenceRow& row : rows) {
                if (std::fabs(entry.value(QStringLiteral("mach")).toDouble() - row.mach) > 1e-9)
                    continue;
                // Counts pairs of an entry and a row at the same Mach number. Six Mach numbers
                // with two quantities each make 12, so a missing entry is caught even if all the
                // others agree.
                ++matches;
                const bool axial = entry.value(QStringLiteral("quantity")).toString() == QLatin1String("CA_corrected");
                const double buildUp = axial ? row.caBuildUp : row.xcpBuildUpPercent;
                const double tunnel = axial ? row.caTunnel : row.xcpTunnelPercent;
                // Written as a negation so that a NaN, for which each comparison is false, counts
                // as disagreement. The computed value has a tolerance, but the tunnel value must
                // be identical.
                if (!(std::fabs(buildUp - entry.value(QStringLiteral("computed")).toDouble()) < 1e-6
                      && tunnel == entry.value(QStringLiteral("digitized_reference")).toDouble()))
                    agrees = false;
            }
        }
        c.check(QStringLiteral("reference: the build-up reproduces QA's derived numbers (e.g. Mach 0.6: C_A 0.28829727, "
                               "x_cp 76.872034 %) to 1e-6, all 12"),
                matches == 12 && agrees);
    }

    // Stays false without a record, so the check below fails then too.
    bool single = false;
    if (record) {
        ReferenceRow row;
        QString outside, between, error;
        // The wording is tested along with the refusal, so a refusal for some other reason does
        // not pass.
        const bool far = !compareBuildUpAt(*record, 2.0, row, outside)
                         && outside.contains(QStringLiteral("outside the data set's Mach 0.6 to 1.2"));
        const bool mid = !compareBuildUpAt(*record, 0.7, row, between) && between.contains(QStringLiteral("not interpolated"));
        // Index 3 is the fourth row, expected to be Mach 0.95. The size is tested first because
        // the comparison may have given fewer rows.
        const bool at = compareBuildUpAt(*record, 0.95, row, error) && rows.size() >= 4 && row.caBuildUp == rows[3].caBuildUp;
        single = far && mid && at;
    }
    c.check(QStringLiteral("reference: Mach 2.0 is refused, outside the data set's Mach 0.6 to 1.2; Mach 0.7 is "
                           "refused, not interpolated; 0.95 is given"),
            single);

    QJsonObject object = readJsonObject(QStringLiteral(":/references/nasa_tn_d4013_arcas_robin.json"));
    // Must be noted before the insert below, which would make even an unread, empty object
    // non-empty.
    const bool haveObject = !object.isEmpty();
    object.insert(QStringLiteral("category"), QStringLiteral("wind_tunnel"));
    AeroReference reread;
    QList<QString> readProblems;
    const bool categoryRead = readAeroReference(object, reread, readProblems);
    c.check(QStringLiteral("reference: a record whose category is changed to an unknown word is rejected, with the "
                           "reason"),
            haveObject && !categoryRead && readProblems.join(QLatin1Char(' ')).contains(QStringLiteral("category")));

    // The category is put back so that the missing checksum is the only change left, and the old
    // messages are cleared so that the search sees this read's reasons alone.
    object.insert(QStringLiteral("category"), QStringLiteral("physical_experiment"));
    object.remove(QStringLiteral("original_sha256"));
    readProblems.clear();
    const bool checksumRead = readAeroReference(object, reread, readProblems);
    c.check(QStringLiteral("reference: a record without its original file's SHA-256 is rejected as missing it"),
            !checksumRead && readProblems.join(QLatin1Char(' ')).contains(QStringLiteral("original_sha256: missing")));
}

}  // namespace thlm::studioselftest
