// The studio self-test's document group: the solid example loaded into a bare document, its part
// tree, edits and their undo steps, refused and invalid values, fin sets, advanced values, body
// sections and the wind-tunnel mesh check; then the two-stage example and the display units.
#include "app/selftests/studio/studio_selftest_groups.h"

#include "project/units.h"
#include "studio/studio_document.h"
#include "studio/studio_tunnel.h"
#include "studio/studio_units.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>
#include <limits>

namespace thlm::studioselftest {

using namespace studio;

// The counts come from withTunnelCounts, and the two flags are set after it, so nothing it fills
// in can override them. The caller picks whether a fin lies in the pitch plane; the sting is not
// optional here.
aero3d::MeshSettings preflightMeshSettings(bool finInPitchPlane)
{
    aero3d::MeshSettings s = withTunnelCounts(aero3d::MeshSettings{});
    s.finInPitchPlane = finInPitchPlane;
    s.sting = true;
    return s;
}

namespace {

// The first number is the part's kind, the second its place within that kind, with -1 for parts
// that have no place in a list. The place is a position and not an identity: after a removal or a
// move, kFins1 or kTube names whatever now stands at position 0.
constexpr PartId kVehicle{0, -1};
constexpr PartId kNose{1, -1};
constexpr PartId kTube{2, 0};
constexpr PartId kFins1{3, 0};
constexpr PartId kFins2{3, 1};
constexpr PartId kMotor{5, -1};

// The comparison is strict and a NaN difference compares false, so a result that is not a number
// fails its check instead of slipping through.
bool within(double value, double expected, double tolerance) { return std::fabs(value - expected) < tolerance; }

bool vehicleIsDefined(const VehicleInputs& v)
{
    // One non-zero dimension or one non-empty list is enough. This tells that a vehicle was read,
    // not that it can be built; doc.build.ok answers that.
    return v.bodyDiameterM != 0.0 || v.nose.lengthM != 0.0 || !v.body.isEmpty() || !v.fins.isEmpty()
           || !v.masses.isEmpty();
}

// Keeps the order of doc.parts(), so comparing the list tests the order of the tree as well as its
// names.
QStringList partLabels(const Document& doc)
{
    QStringList labels;
    for (const PartRow& row : doc.parts())
        labels << row.label;
    return labels;
}

// Compares every fin value the JSON writer emits in one go, instead of field by field. If the
// "fins" key is absent, the text is that of an empty array.
QByteArray finSetsText(const Document& doc)
{
    return QJsonDocument(vehicleInputsToJson(doc.vehicle()).value(QStringLiteral("fins")).toArray())
        .toJson(QJsonDocument::Indented);
}

// The cursor is the index of the present step. With three steps and the cursor at 2, 3 >= 3 holds
// and nothing can be redone; after one undo the cursor is 1 and 2 >= 3 fails. The cast keeps the
// comparison signed.
bool noStepAfterPresent(const Document& doc) { return doc.cursor + 1 >= static_cast<int>(doc.steps.size()); }

// The part, the error flag and the text must all match on one and the same issue. A warning on the
// part, or an error on another part, does not count. The text match is case sensitive.
bool errorOn(const Document& doc, const PartId& part, const QString& text)
{
    for (const PartIssue& issue : doc.issues)
        if (issue.part == part && issue.error && issue.message.contains(text))
            return true;
    return false;
}

// Checks 2 to 24 on the solid example.
void solidDocumentChecks(Checks& c, const ProjectData& fixture)
{
    // One document serves all the checks in this function, so their order matters. Edits are
    // undone before the next comparison with the loaded state, except the second fin set and the
    // transition, which stay in place for the mesh checks at the end.
    Document doc;
    doc.reset(fixture);
    QString error;

    c.check(QStringLiteral("document: a project loaded is not changed (the vehicle's JSON is identical), builds, and "
                           "is unmodified"),
            vehicleJsonText(doc.vehicle()) == vehicleJsonText(fixture.flight.vehicle) && doc.build.ok
                && doc.revision == 0 && doc.cursor < 1);
    printLine(QStringLiteral("    parts: ") + partLabels(doc).join(QStringLiteral(" | ")));

    c.check(QStringLiteral("document: the tree lists the vehicle nose to tail, then its fins, masses, motor and guides"),
            partLabels(doc)
                == QStringList{QStringLiteral("Vehicle"), QStringLiteral("Nose"), QStringLiteral("Tube 1"),
                               QStringLiteral("Fin set 1"), QStringLiteral("Payload and electronics"),
                               QStringLiteral("Recovery gear"), QStringLiteral("Motor"), QStringLiteral("Launch guides")});
    // These are the baselines for what follows: s0 is the whole vehicle as text, which shows
    // whether an undo is exact, l0 the built length, and f0 the fin values. They must be taken
    // before the first edit.
    const QByteArray s0 = vehicleJsonText(doc.vehicle());
    const double l0 = doc.build.geometry.lengthM;
    const QByteArray f0 = finSetsText(doc);

    // The stored length is compared with ==, because it must be the very value entered. The built
    // length is a sum, so it gets a tolerance.
    const bool lengthSet = doc.setProperty(kTube, QStringLiteral("lengthM"), 1.0, &error);
    c.check(QStringLiteral("edit: the body tube from 0.9 m to 1.0 m is stored as entered and the vehicle is 0.1 m "
                           "longer"),
            lengthSet && !doc.vehicle().body.isEmpty() && doc.vehicle().body[0].lengthM == 1.0
                && within(doc.build.geometry.lengthM, l0 + 0.1, 1e-12) && doc.revision != 0);

    c.check(QStringLiteral("edit: the fin set's own values are untouched by a body edit"), finSetsText(doc) == f0);

    // This edits the field that was just set to 1.0, so the two edits must merge into one step: a
    // single undo then returns to the loaded length and not to 1.0. The undo text is read first,
    // while that step is still the one to be undone.
    const bool again = doc.setProperty(kTube, QStringLiteral("lengthM"), 1.1, nullptr);
    const bool named = doc.undoText().contains(QStringLiteral("length"));
    const bool undone = doc.undo();
    c.check(QStringLiteral("edit: the same field edited again is one step to undo"),
            again && named && undone && doc.cursor < 1 && vehicleJsonText(doc.vehicle()) == s0);

    // The merged step must come back at its last value, 1.1, without stopping at 1.0.
    const bool redone = doc.redo() && !doc.vehicle().body.isEmpty() && doc.vehicle().body[0].lengthM == 1.1;
    const bool undoneAgain = doc.undo();
    // At this point the undone tube edit could still be redone. The nose edit must drop it, so the
    // step list is examined straight after the edit, before another undo moves the cursor back.
    const bool noseEdit = doc.setProperty(kNose, QStringLiteral("lengthM"), 0.3, nullptr) && noStepAfterPresent(doc);
    const bool noseUndone = doc.undo();
    c.check(QStringLiteral("undo and redo: redo brings the edit back exactly; a new edit after an undo ends redo"),
            redone && undoneAgain && noseEdit && noseUndone && vehicleJsonText(doc.vehicle()) == s0);

    // setProperty accepts the zero and returns true; the build is what judges it. The issue is
    // looked up by the property's name inside its message.
    const bool zeroStored = doc.setProperty(kTube, QStringLiteral("lengthM"), 0.0, nullptr);
    c.check(QStringLiteral("invalid: a length of 0 is stored, the vehicle then does not build, and the error is on "
                           "that part"),
            zeroStored && !doc.build.ok && errorOn(doc, kTube, QStringLiteral("lengthM")));

    const bool recovered = doc.undo();
    c.check(QStringLiteral("invalid: undo recovers the vehicle that built"),
            recovered && doc.build.ok && vehicleJsonText(doc.vehicle()) == s0);

    // The revision is noted after the undo above, so an equal value later proves that the refused
    // edits did not advance it. The error text is cleared because old text would satisfy the test
    // for a reason.
    const qint32 sequence = doc.revision;
    error.clear();
    const bool nanRefused = !doc.setProperty(kTube, QStringLiteral("lengthM"),
                                             QVariant(std::numeric_limits<double>::quiet_NaN()), &error)
                            && !error.isEmpty();
    // The infinity is passed as a float and the NaN above as a double, so the refusal is tried
    // with both variant types.
    const bool infinityRefused = !doc.setProperty(kNose, QStringLiteral("massKg"),
                                                  QVariant(std::numeric_limits<float>::infinity()), &error);
    c.check(QStringLiteral("invalid: not-a-number and infinity are refused with a reason and change nothing"),
            nanRefused && infinityRefused && doc.revision == sequence && vehicleJsonText(doc.vehicle()) == s0);

    // Unlike NaN, a negative span is a finite number, so it is stored and left for the build to
    // reject. The build state is read before the undo that ends the check's condition.
    const bool spanStored = doc.setProperty(kFins1, QStringLiteral("spanM"), -0.05, nullptr)
                            && !doc.vehicle().fins.isEmpty() && doc.vehicle().fins[0].spanM == -0.05;
    const bool spanRefused = !doc.build.ok;
    c.check(QStringLiteral("invalid: a negative span is stored and reported, not corrected"),
            spanStored && spanRefused && doc.undo());

    // Two lies just below the build's lower limit of 3. The count must still read 2 afterwards,
    // which shows that it was not raised to fit.
    const bool countStored = doc.setProperty(kFins1, QStringLiteral("count"), QVariant(int(2)), nullptr)
                             && !doc.vehicle().fins.isEmpty() && doc.vehicle().fins[0].count == 2;
    const bool countRefused = !doc.build.ok;
    c.check(QStringLiteral("invalid: two fins in a set is refused by the build (3 to 8), with the count as entered"),
            countStored && countRefused && doc.undo());

    // kVehicle can never be the answer here, so finding kFins2 in it afterwards proves that
    // addFinSet wrote the new part's id.
    PartId added = kVehicle;
    const bool finsAdded = doc.addFinSet(&added, nullptr);
    c.check(QStringLiteral("fins: a second set is added, smaller and ahead of the first, and the vehicle builds"),
            finsAdded && added == kFins2 && doc.vehicle().fins.size() == 2 && doc.build.ok);
    // This copy of the first set is the reference for the next two checks. value(0) yields a
    // default set if the list is empty, where indexing would run out of range.
    const VehicleFinSet f1 = doc.vehicle().fins.value(0);

    const bool secondEdited = doc.setProperty(kFins2, QStringLiteral("spanM"), 0.05, nullptr)
                              && doc.setProperty(kFins2, QStringLiteral("count"), QVariant(int(4)), nullptr);
    const VehicleFinSet second = doc.vehicle().fins.value(1);
    const VehicleFinSet first = doc.vehicle().fins.value(0);
    c.check(QStringLiteral("fins: editing the second set's span and count leaves the first set as it was"),
            secondEdited && doc.vehicle().fins.size() == 2 && second.spanM == 0.05 && second.count == 4
                && first.spanM == f1.spanM && first.count == f1.count && first.rootChordM == f1.rootChordM);

    // Removing position 0 moves the second set down to it, which is why its count of 4 is looked
    // for at index 0. After the undo the same 4 must be back at index 1.
    const bool removed = doc.remove(kFins1, nullptr);
    const bool oneLeft = doc.vehicle().fins.size() == 1 && doc.vehicle().fins[0].count == 4;
    const bool bothBack = doc.undo() && doc.vehicle().fins.size() == 2 && doc.vehicle().fins[0].count == f1.count
                          && doc.vehicle().fins[1].count == 4;
    c.check(QStringLiteral("fins: removing the first set keeps the second's values; undo brings both back in order"),
            removed && oneLeft && bothBack);

    {
        // Length and chord are taken before the edit because the expected offset is worked out
        // from them. For example, a 1.5 m vehicle with a 0.12 m root chord would need an offset of
        // 1.5 - 0.9 - 0.12 = 0.48 m.
        const double length = doc.build.geometry.lengthM;
        const double chord = doc.vehicle().fins.value(0).rootChordM;
        const bool set = doc.setProperty(kFins1, QStringLiteral("rootLeadingEdgeStationM"), 0.9, nullptr);
        const bool offset = !doc.vehicle().fins.isEmpty()
                            && within(doc.vehicle().fins[0].aftOffsetM, (length - 0.9) - chord, 1e-12);
        // This is the way back: the build derives the station from the stored offset, so it must
        // arrive at 0.9 m again.
        const bool built = doc.build.ok && !doc.build.geometry.fins.isEmpty()
                           && within(doc.build.geometry.fins[0].rootLeadingEdgeM, 0.9, 1e-12);
        c.check(QStringLiteral("fins: a root leading edge station of 0.9 m sets the offset from the aft end to length "
                               "- 0.9 m - root chord, and the build agrees"),
                set && offset && built && doc.undo());
    }

    {
        // Three different fields make three steps, hence the three undos and three redos below.
        // The values carry many digits and are compared with ==, so rounding on the way through
        // the step list would show.
        const bool edits = doc.setProperty(kFins1, QStringLiteral("shearModulusPa"), 4123456789.0123, nullptr)
                           && doc.setProperty(kFins1, QStringLiteral("shearModulusSource"),
                                              QVariant(QStringLiteral("test laminate, measured")), nullptr)
                           && doc.setProperty(kNose, QStringLiteral("cgFromTipM"), 0.123456789012345, nullptr);
        const bool undone3 = doc.undo() && doc.undo() && doc.undo();
        // Relies on the example having no shear modulus of its own: once the edits are undone the
        // field must be back at 0.
        const bool cleared = doc.vehicle().fins.value(0).shearModulusPa == 0.0;
        const bool redone3 = doc.redo() && doc.redo() && doc.redo();
        const VehicleFinSet set = doc.vehicle().fins.value(0);
        const bool kept = set.shearModulusPa == 4123456789.0123
                          && set.shearModulusSource == QLatin1String("test laminate, measured")
                          && doc.vehicle().nose.cgFromTipM == 0.123456789012345 && doc.build.ok;
        const bool undoneAgain3 = doc.undo() && doc.undo() && doc.undo();
        c.check(QStringLiteral("advanced: a shear modulus with its source and a nose centre of gravity survive undo and "
                               "redo to the last digit"),
                edits && undone3 && cleared && redone3 && kept && undoneAgain3);
    }

    // Still holds the id of the added fin set, so it is reset before the next call fills it.
    added = kVehicle;
    const bool transitionAdded = doc.addBodySection(1, true, &added, nullptr);
    // The example has one body section, so the new one sits at index 1. The fma rounds only once,
    // so the stored diameter is compared with the unrounded product: for a 0.066 m body, 0.8 x
    // 0.066 = 0.0528 m, and what remains is the rounding of the stored value, far below 1e-15.
    const bool boattail = doc.vehicle().body.size() == 2
                          && std::fabs(std::fma(0.8, doc.vehicle().bodyDiameterM, -doc.vehicle().body[1].aftDiameterM))
                                 < 1e-15;
    c.check(QStringLiteral("body: a transition added at the aft end starts as a boattail to 80 % of the diameter ahead"),
            transitionAdded && boattail);

    c.check(QStringLiteral("body: the unnamed narrowing section is listed as Boattail, as the Flight page and the "
                           "analysis name it"),
            partLabels(doc).contains(QStringLiteral("Boattail")));

    PartId moved = kVehicle;
    // A move changes the section's position and with it its id. The transition goes from index 1
    // to 0, so the id handed back must equal kTube, although it is no longer the tube that stands
    // there.
    const bool movedForward = doc.move(added, -1, &moved, nullptr) && moved == kTube;
    const bool transitionFirst = !doc.vehicle().body.isEmpty() && doc.vehicle().body[0].aftDiameterM > 0.0;
    // Asked with the new id while the transition is still foremost. The undo in the check then
    // puts the boattail back at the aft end for the mesh checks.
    const bool stops = !doc.canMove(moved, -1);
    c.check(QStringLiteral("body: sections reorder one place at a time, and not past the ends"),
            movedForward && transitionFirst && stops && doc.undo());

    // The motor's removal is really attempted and must give a reason, so earlier error text is
    // cleared first.
    error.clear();
    const bool motorKept = !doc.remove(kMotor, &error) && !error.isEmpty();
    c.check(QStringLiteral("body: the nose, the motor and the vehicle itself cannot be removed"),
            !doc.canRemove(kNose) && !doc.canRemove(kVehicle) && motorKept);

    // This works on the vehicle as the steps above left it, with two fin sets and a boattail. The
    // wording about thickness is searched in the joined lines, so it may stand in any of them.
    const aero3d::MeshSettings preflight = preflightMeshSettings(true);
    const CfdSupport support = doc.cfdSupport(preflight);
    printLine(QStringLiteral("    preflight: ") + support.summary);
    c.check(QStringLiteral("wind tunnel preflight: the vehicle with two fin sets and a boattail meshes, and the report "
                           "says fins are thin plates"),
            support.meshable && support.cells > 1000
                && support.modelled.join(QLatin1Char(' ')).contains(QStringLiteral("no thickness"))
                && !support.leftOut.isEmpty());

    // Gives the second set the first one's offset. The vehicle must still build, so that the
    // refusal which follows can only come from the mesh builder.
    const bool sameStations =
        doc.setProperty(kFins2, QStringLiteral("aftOffsetM"), doc.vehicle().fins.value(0).aftOffsetM, nullptr);
    const bool builds = doc.build.ok;
    const bool refused = !doc.cfdSupport(preflight).meshable;
    const bool reasoned = !doc.cfdSupport(preflight).problems.isEmpty();
    c.check(QStringLiteral("wind tunnel preflight: fin sets sharing the same stations are refused by the mesh builder, "
                           "with its reason"),
            sameStations && builds && refused && reasoned);
    printLine(QStringLiteral("    refused: ") + doc.cfdSupport(preflight).problems.join(QLatin1Char(' ')));

    // Neither this edit nor the one before it is undone: no later check reads this document.
    const bool zeroLength = doc.setProperty(kTube, QStringLiteral("lengthM"), 0.0, nullptr);
    c.check(QStringLiteral("wind tunnel preflight: a vehicle that does not build is not meshed"),
            zeroLength && !doc.cfdSupport(preflight).meshable);
}

// Checks 25 to 27 on the two-stage example.
void twoStageDocumentChecks(Checks& c)
{
    const ProjectData example = studioselftest::readProjectFixture(QStringLiteral("examples/two_stage_rocket.json"));
    Document doc;
    doc.reset(example);
    // Count and joint are noted before any edit, since doc changes below while example stays as it
    // was read.
    const qint32 sustainer = example.flight.stage2.sustainerBodySections;
    const double joint = doc.stageJointStation;

    c.check(QStringLiteral("two stages: the example reads, builds and has a joint"),
            example.flight.stage2.enabled && joint > 0.0 && doc.build.ok && sustainer >= 1);

    PartId added = kVehicle;
    // Index 0 lies within the sustainer's sections, so the count must rise by one. The new tube is
    // two body diameters long: with a 0.1 m body, the joint would move aft by 0.2 m.
    const bool tubeAdded = doc.addBodySection(0, false, &added, nullptr);
    c.check(QStringLiteral("two stages: a tube added in the sustainer's part belongs to the sustainer, and the joint "
                           "moves aft by its length"),
            tubeAdded && doc.project.flight.stage2.sustainerBodySections == sustainer + 1
                && within(doc.stageJointStation, joint + 2.0 * example.flight.vehicle.bodyDiameterM, 1e-9));

    const bool undone = doc.undo();
    c.check(QStringLiteral("two stages: undo restores the count and the joint; the sustainer's motor file is untouched "
                           "throughout"),
            example.flight.stage2.enabled && undone && doc.project.flight.stage2.sustainerBodySections == sustainer
                && within(doc.stageJointStation, joint, 1e-12)
                && doc.project.flight.stage2.motor.thrustN.empty() == example.flight.stage2.motor.thrustN.empty());
}

void unitChecks(Checks& c)
{
    // The unit system is one setting shared by the whole process, and the conversions take no unit
    // argument. It therefore has to be switched before they are called: 10 x 0.0254 = 0.254 m and
    // 2 x 0.45359237 = 0.90718474 kg.
    engineeringUnitSystemStorage() = EngineeringUnitSystem::UsCustomary;
    const double a = fromDisplay(PropertyKind::Length, 10.0);
    const double b = fromDisplay(PropertyKind::Mass, 2.0);
    c.check(QStringLiteral("units: US fields are inches and pounds (10 in = 0.254 m, 2 lb = 0.90718474 kg), and "
                           "convert back"),
            within(a, 0.254, 1e-15) && within(b, 0.90718474, 1e-12) && within(toDisplay(PropertyKind::Length, a), 10.0, 1e-12)
                && unitLabel(PropertyKind::Length) == QLatin1String("in")
                && unitLabel(PropertyKind::Mass) == QLatin1String("lb"));
    // Must be switched back even apart from the next check, because later groups type lengths as
    // text in millimetres.
    engineeringUnitSystemStorage() = EngineeringUnitSystem::Si;
    c.check(QStringLiteral("units: SI fields are millimetres and kilograms"),
            within(fromDisplay(PropertyKind::Length, 66.0), 0.066, 1e-15)
                && unitLabel(PropertyKind::Length) == QLatin1String("mm")
                && unitLabel(PropertyKind::Mass) == QLatin1String("kg"));
}

}  // namespace

void documentChecks(Checks& c, const ProjectData& fixture)
{
    const VehicleInputs& vehicle = fixture.flight.vehicle;
    // Checked first, so that a fixture that was not read is reported ahead of the failures it
    // causes. The groups below run either way; they test list sizes before indexing.
    c.check(QStringLiteral("fixture: the solid example with its vehicle reads (run from the build or source folder)"),
            fixture.engineType == EngineType::Solid && vehicleIsDefined(vehicle) && vehicle.problems.isEmpty());
    solidDocumentChecks(c, fixture);
    twoStageDocumentChecks(c);
    unitChecks(c);
}

}  // namespace thlm::studioselftest
